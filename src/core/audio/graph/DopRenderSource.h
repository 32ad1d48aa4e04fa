#pragma once

#include "core/audio/file/DopEncoder.h"
#include "core/audio/file/DsdRawReader.h"
#include "core/audio/graph/AudioRingBuffer.h"
#include "core/audio/output/AudioRenderSource.h"
#include "core/audio/output/AudioStreamFormat.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Plays DSD files as DSD over PCM, one after the other without a gap: a reading thread of its own fills
// a lock-free ring with the files' byte pairs, and render() packs them into DoP words (as floats of
// 24-bit samples, which every integer output format of 24 bits or more carries exactly). Once the files
// are used up, and whenever the ring runs dry, render() sends DSD silence, so the markers never break
// and the DAC stays in DSD mode. Every file must have the first one's rate and channel count.
//
// Threads: construct, start() and destroy on the controlling thread; render() on the output's thread.
// The output must carry the words untouched: no volume, no equaliser, no resampling.
class DopRenderSource final : public AudioRenderSource {
public:
    // Opens the first file; throws AudioFile::OpenError when it is not DSD. The others are opened as
    // their turn comes; one that cannot be, or differs in rate or channels, ends the stream there.
    explicit DopRenderSource(std::vector<ZorvFilePath> paths);
    ~DopRenderSource() override;
    DopRenderSource(const DopRenderSource&) = delete;
    DopRenderSource& operator=(const DopRenderSource&) = delete;

    // The PCM stream that carries it: 176.4 kHz for DSD64, 352.8 kHz for DSD128, 24 bits.
    AudioStreamFormat format() const;
    double dsdRate() const { return m_dsdRate; }

    // Starts reading the files and returns once a quarter of a second is read ahead (or all of them),
    // so that the output's first pieces are not cut by silence. Call before starting the output.
    void start();
    // Every frame of every file has been rendered.
    bool isFinished() const { return m_readerDone.load() && m_ring.readableFrames() == 0; }
    // Frames of the files rendered so far, all files together.
    std::int64_t fileFramesRendered() const { return m_fileFramesRendered.load(); }
    // How many files have been rendered to their end (any thread): the reading thread notes where each
    // ends, and the frames rendered tell which of those ends have gone out.
    std::size_t filesRendered() const;

    void render(float* interleaved, std::size_t frameCount) noexcept override;

private:
    void readLoop() noexcept;

    std::vector<ZorvFilePath> m_paths;
    std::unique_ptr<DsdRawReader> m_reader; // the reading thread's alone once started
    double m_dsdRate;
    int m_channels;
    AudioRingBuffer m_ring; // one frame: each channel's byte pair as a number 0…65535
    DopEncoder m_encoder;   // render thread
    std::vector<std::uint8_t> m_pairs;  // render thread scratch
    std::vector<std::int32_t> m_words;  // render thread scratch
    std::vector<float> m_ringFrames;    // render thread scratch
    std::thread m_readerThread;
    std::atomic<bool> m_stop {false};
    std::atomic<bool> m_readerDone {false};
    std::atomic<std::int64_t> m_fileFramesRendered {0};
    mutable std::mutex m_endsMutex;      // never taken by render()
    std::vector<std::int64_t> m_fileEnds; // frames, all files together, at which each file read so far ends
};
