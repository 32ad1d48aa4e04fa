#pragma once

#include "core/audio/file/DopEncoder.h"
#include "core/audio/file/DsdRawReader.h"
#include "core/audio/graph/AudioRingBuffer.h"
#include "core/audio/output/AudioRenderSource.h"
#include "core/audio/output/AudioStreamFormat.h"

#include <atomic>
#include <thread>
#include <vector>

// Plays a DSD file as DSD over PCM: a reading thread of its own fills a lock-free ring with the file's
// byte pairs, and render() packs them into DoP words (as floats of 24-bit samples, which every integer
// output format of 24 bits or more carries exactly). Once the file is used up, and whenever the ring
// runs dry, render() sends DSD silence, so the markers never break and the DAC stays in DSD mode.
//
// Threads: construct, start() and destroy on the controlling thread; render() on the output's thread.
// The output must carry the words untouched: no volume, no equaliser, no resampling.
class DopRenderSource final : public AudioRenderSource {
public:
    // Throws AudioFile::OpenError for files that are not DSD.
    explicit DopRenderSource(const ZorvFilePath& path);
    ~DopRenderSource() override;
    DopRenderSource(const DopRenderSource&) = delete;
    DopRenderSource& operator=(const DopRenderSource&) = delete;

    // The PCM stream that carries it: 176.4 kHz for DSD64, 352.8 kHz for DSD128, 24 bits.
    AudioStreamFormat format() const;
    double dsdRate() const { return m_dsdRate; }

    // Starts reading the file.
    void start();
    // Every frame of the file has been rendered.
    bool isFinished() const { return m_readerDone.load() && m_ring.readableFrames() == 0; }
    std::int64_t fileFramesRendered() const { return m_fileFramesRendered.load(); }

    void render(float* interleaved, std::size_t frameCount) noexcept override;

private:
    void readLoop() noexcept;

    DsdRawReader m_reader; // the reading thread's alone once started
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
};
