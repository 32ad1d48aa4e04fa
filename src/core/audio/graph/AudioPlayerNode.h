#pragma once

#include "core/audio/graph/AudioRingBuffer.h"
#include "core/audio/graph/RealtimeQueue.h"
#include "core/audio/graph/RenderGate.h"
#include "kit/files/ZorvFilePath.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// The source of the graph: plays files and segments of files back to back without a gap.
//
// A decoding thread of its own works through the schedule ahead of time into a lock-free ring; the
// real-time render only copies from the ring. Each segment's completion is called exactly once: when
// its last frame has been heard (rendered, and the output's latency passed), or at once when the node
// is stopped before that. Completions are called on the decoding thread or on the thread calling
// stop(); they must only hand work on.
//
// The sample clock counts the frames heard since the first segment scheduled after the last stop(), across
// segments.
//
// schedule…, play, pause, stop, prepare: one control thread. render: the real-time thread.
class AudioPlayerNode {
public:
    // Receives the clock's frame at which the segment ended when it was heard; none when it was stopped.
    using Completion = std::function<void(std::optional<std::int64_t> endSampleTime)>;

    explicit AudioPlayerNode(RenderGate& gate);
    ~AudioPlayerNode();
    AudioPlayerNode(const AudioPlayerNode&) = delete;
    AudioPlayerNode& operator=(const AudioPlayerNode&) = delete;

    // Stops (completing everything scheduled) and sets the format the ring carries.
    void prepare(double sampleRate, int channelCount);
    // Frames still to come from the output, for completions and the clock. Called on the decoding thread.
    void setLatencySource(std::function<std::int64_t()> latencyFrames);

    // `frameCount` none: to the end of the file. A file that cannot be decoded completes as an empty
    // segment.
    void scheduleSegment(const ZorvFilePath& path, std::int64_t startFrame, std::optional<std::int64_t> frameCount,
        Completion completion);
    void scheduleFile(const ZorvFilePath& path, Completion completion) { scheduleSegment(path, 0, std::nullopt, std::move(completion)); }

    void play();
    void pause();
    // Drops everything scheduled, calls the pending completions and resets the clock.
    void stop();
    bool isPlaying() const { return m_playing.load(); }

    // Frames heard since the clock started; none before the first frame after a stop() was rendered.
    std::optional<std::int64_t> sampleTime() const;

    // Real-time thread, inside the gate: fills `frameCount` frames (silence where nothing is ready).
    void render(float* interleaved, std::size_t frameCount) noexcept;
    // Real-time thread: frames that went out while the gate was closed.
    void advanceOutputClock(std::size_t frameCount) noexcept { m_outputFrames.fetch_add(frameCount); }

    // Blocks until `frameCount` frames are decoded or nothing more is scheduled (offline rendering).
    void waitForAudio(std::size_t frameCount);

private:
    struct Segment {
        std::uint64_t id = 0;
        ZorvFilePath path;
        std::int64_t startFrame = 0;
        std::optional<std::int64_t> frameCount;
        Completion completion;
        std::int64_t endSampleTime = 0; // set once decoded to its end
    };
    struct Due {
        Completion completion;
        std::optional<std::int64_t> endSampleTime;
    };
    struct Boundary {
        std::uint64_t id = 0;
        std::int64_t endFrame = 0;    // in frames of the clock (consumed from the ring)
        std::int64_t outputFrame = 0; // set when crossed: output frame at which that frame went out
    };
    class ActiveDecode;

    void decodeLoop();
    bool produce(std::unique_lock<std::mutex>& lock);
    void collectHeard(std::vector<Due>& due);
    void finishActive();
    std::vector<Due> takeAllCompletions();
    static void call(std::vector<Due>& due);
    std::int64_t latency() const;

    RenderGate& m_gate;

    // Guards the schedule, the producer side of the ring and boundaries, and the consumer side of the
    // crossings. Never taken by the real-time thread.
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Segment> m_queue;
    std::shared_ptr<ActiveDecode> m_active;
    std::deque<Segment> m_awaitingHeard; // decoded to the end; completion due once heard
    std::vector<Boundary> m_crossed;
    std::uint64_t m_nextSegmentId = 1;
    std::uint64_t m_epoch = 0;          // advanced by stop(): decoded audio of an older epoch is dropped
    std::int64_t m_producedFrames = 0;  // clock frames written into the ring this epoch
    std::function<std::int64_t()> m_latencyFrames;
    bool m_quit = false;
    std::thread m_thread;

    AudioRingBuffer m_ring;
    RealtimeQueue<Boundary, 64> m_boundaries; // decoder → render: segment ends not yet played
    RealtimeQueue<Boundary, 64> m_crossings;  // render → decoder: segment ends that went out
    std::atomic<bool> m_playing {false};
    std::atomic<std::int64_t> m_consumedFrames {0}; // written by the render (or under the gate)
    std::atomic<bool> m_hasRendered {false};
    std::atomic<std::int64_t> m_outputFrames {0};   // every frame ever handed to the output
};
