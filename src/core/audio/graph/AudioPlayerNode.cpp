#include "core/audio/graph/AudioPlayerNode.h"

#include "core/audio/file/AudioFileDecoder.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

// Decoding ahead: about 0.7 s of audio in the ring, written in blocks of this many frames.
constexpr double ringSeconds = 0.5;
constexpr std::size_t decodeBlockFrames = 4096;
// How often the decoding thread looks for heard segment ends when it has nothing else to do.
constexpr auto idlePollInterval = std::chrono::milliseconds(10);
constexpr std::size_t maxSegmentsAhead = 48;
constexpr auto offlineWaitLimit = std::chrono::seconds(20);

} // namespace

class AudioPlayerNode::ActiveDecode {
public:
    explicit ActiveDecode(Segment segment) : segment(std::move(segment)) {}
    Segment segment;
    std::unique_ptr<AudioFileDecoder> decoder;
    bool opened = false;
    std::int64_t remaining = 0; // frames still to decode; negative: to the end of the file
};

AudioPlayerNode::AudioPlayerNode(RenderGate& gate)
    : m_gate(gate)
{
    m_ring.resize(decodeBlockFrames * 8, 2);
    m_thread = std::thread([this] { decodeLoop(); });
}

AudioPlayerNode::~AudioPlayerNode()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void AudioPlayerNode::prepare(double sampleRate, int channelCount)
{
    stop();
    std::lock_guard lock(m_mutex);
    RenderGate::Suspension suspended(m_gate);
    m_ring.resize(std::max<std::size_t>(static_cast<std::size_t>(sampleRate * ringSeconds), decodeBlockFrames * 2), channelCount);
}

void AudioPlayerNode::setLatencySource(std::function<std::int64_t()> latencyFrames)
{
    std::lock_guard lock(m_mutex);
    m_latencyFrames = std::move(latencyFrames);
}

void AudioPlayerNode::scheduleSegment(const ZorvFilePath& path, std::int64_t startFrame,
    std::optional<std::int64_t> frameCount, Completion completion)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back({m_nextSegmentId++, path, std::max<std::int64_t>(startFrame, 0), frameCount, std::move(completion)});
    }
    m_wake.notify_all();
}

void AudioPlayerNode::play()
{
    m_playing.store(true);
}

void AudioPlayerNode::pause()
{
    m_playing.store(false);
}

void AudioPlayerNode::stop()
{
    std::vector<Due> due;
    {
        std::lock_guard lock(m_mutex);
        m_playing.store(false);
        RenderGate::Suspension suspended(m_gate);
        m_ring.clear();
        m_boundaries.clear();
        m_crossings.clear();
        m_consumedFrames.store(0);
        m_hasRendered.store(false);
        m_producedFrames = 0;
        ++m_epoch;
        due = takeAllCompletions();
    }
    call(due);
}

void AudioPlayerNode::call(std::vector<Due>& due)
{
    for (Due& entry : due)
        if (entry.completion)
            entry.completion(entry.endSampleTime);
}

std::vector<AudioPlayerNode::Due> AudioPlayerNode::takeAllCompletions()
{
    std::vector<Due> due;
    for (Segment& segment : m_awaitingHeard)
        due.push_back({std::move(segment.completion), std::nullopt});
    if (m_active)
        due.push_back({std::move(m_active->segment.completion), std::nullopt});
    for (Segment& segment : m_queue)
        due.push_back({std::move(segment.completion), std::nullopt});
    m_awaitingHeard.clear();
    m_active.reset();
    m_queue.clear();
    m_crossed.clear();
    return due;
}

std::int64_t AudioPlayerNode::latency() const
{
    return m_latencyFrames ? std::max<std::int64_t>(m_latencyFrames(), 0) : 0;
}

std::optional<std::int64_t> AudioPlayerNode::sampleTime() const
{
    if (!m_hasRendered.load())
        return std::nullopt;
    std::int64_t latencyFrames = 0;
    {
        std::lock_guard lock(m_mutex);
        latencyFrames = latency();
    }
    return std::max<std::int64_t>(m_consumedFrames.load() - latencyFrames, 0);
}

void AudioPlayerNode::render(float* interleaved, std::size_t frameCount) noexcept
{
    const std::int64_t consumedBefore = m_consumedFrames.load(std::memory_order_relaxed);
    const std::int64_t outputBefore = m_outputFrames.load(std::memory_order_relaxed);
    const std::size_t channels = m_ring.channelCount();
    const std::size_t taken = m_playing.load() ? m_ring.read(interleaved, frameCount) : 0;
    std::memset(interleaved + taken * channels, 0, (frameCount - taken) * channels * sizeof(float));
    const std::int64_t consumed = consumedBefore + static_cast<std::int64_t>(taken);
    m_consumedFrames.store(consumed);
    if (taken > 0)
        m_hasRendered.store(true);

    // Segment ends inside this block went out at a known output frame; the decoding thread calls
    // their completions once the output's latency has passed.
    Boundary boundary;
    while (m_boundaries.peek(boundary) && boundary.endFrame <= consumed) {
        boundary.outputFrame = outputBefore + std::max<std::int64_t>(boundary.endFrame - consumedBefore, 0);
        if (!m_crossings.push(boundary))
            break; // the decoding thread is behind; try again next block
        m_boundaries.pop();
    }
    m_outputFrames.fetch_add(static_cast<std::int64_t>(frameCount));
}

void AudioPlayerNode::waitForAudio(std::size_t frameCount)
{
    const auto deadline = std::chrono::steady_clock::now() + offlineWaitLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        {
            std::lock_guard lock(m_mutex);
            const bool nothingMore = !m_active && m_queue.empty();
            if (m_ring.readableFrames() >= std::min(frameCount, m_ring.capacity()) || nothingMore || !m_playing.load())
                return;
        }
        m_wake.notify_all();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void AudioPlayerNode::collectHeard(std::vector<Due>& due)
{
    Boundary boundary;
    while (m_crossings.peek(boundary)) {
        m_crossed.push_back(boundary);
        m_crossings.pop();
    }
    const std::int64_t heard = m_outputFrames.load() - latency();
    while (!m_crossed.empty() && m_crossed.front().outputFrame <= heard) {
        const std::uint64_t id = m_crossed.front().id;
        m_crossed.erase(m_crossed.begin());
        const auto segment = std::find_if(m_awaitingHeard.begin(), m_awaitingHeard.end(), [id](const Segment& s) { return s.id == id; });
        if (segment != m_awaitingHeard.end()) {
            due.push_back({std::move(segment->completion), segment->endSampleTime});
            m_awaitingHeard.erase(segment);
        }
    }
}

void AudioPlayerNode::finishActive()
{
    m_boundaries.push({m_active->segment.id, m_producedFrames, 0});
    m_active->segment.endSampleTime = m_producedFrames;
    m_awaitingHeard.push_back(std::move(m_active->segment));
    m_active.reset();
}

// Decodes one block (or opens the next segment) with the lock released while FFmpeg works. Returns
// whether it made progress.
bool AudioPlayerNode::produce(std::unique_lock<std::mutex>& lock)
{
    if (!m_active) {
        // Every decoded segment's end waits in a fixed-size queue until it has been played.
        if (m_queue.empty() || m_awaitingHeard.size() >= maxSegmentsAhead)
            return false;
        m_active = std::make_shared<ActiveDecode>(std::move(m_queue.front()));
        m_queue.pop_front();
    }
    // Kept alive while the lock is released: stop() may drop it meanwhile.
    const std::shared_ptr<ActiveDecode> active = m_active;
    const std::uint64_t epoch = m_epoch;
    if (!active->opened) {
        const Segment segment = active->segment;
        lock.unlock();
        std::unique_ptr<AudioFileDecoder> decoder;
        try {
            decoder = std::make_unique<AudioFileDecoder>(segment.path);
            if (segment.startFrame > 0 && !decoder->seek(segment.startFrame))
                decoder.reset();
        } catch (const AudioFile::OpenError&) {
        }
        lock.lock();
        if (epoch != m_epoch || m_active != active)
            return true;
        active->decoder = std::move(decoder);
        active->opened = true;
        active->remaining = segment.frameCount ? std::max<std::int64_t>(*segment.frameCount, 0) : -1;
        if (!active->decoder || active->remaining == 0)
            finishActive();
        return true;
    }
    if (m_ring.writableFrames() < decodeBlockFrames)
        return false;
    const int channels = m_ring.channelCount();
    const int fileChannels = active->decoder->channelCount();
    std::size_t want = decodeBlockFrames;
    if (active->remaining > 0)
        want = std::min<std::size_t>(want, static_cast<std::size_t>(active->remaining));
    lock.unlock();
    std::vector<float> decoded(want * fileChannels);
    std::size_t got = 0;
    try {
        got = active->decoder->read(decoded.data(), want);
    } catch (...) {
        got = 0; // a decoder failing halfway ends the segment where it failed
    }
    std::vector<float> block;
    const float* ready = decoded.data();
    if (fileChannels != channels) {
        // The engine only schedules files of the connected format; anything else keeps its first
        // channels (or repeats a mono one) rather than scrambling them.
        block.assign(got * channels, 0.0f);
        for (std::size_t i = 0; i < got; ++i)
            for (int c = 0; c < channels; ++c) {
                const int source = fileChannels == 1 ? 0 : c;
                if (source < fileChannels)
                    block[i * channels + c] = decoded[i * fileChannels + source];
            }
        ready = block.data();
    }
    lock.lock();
    if (epoch != m_epoch || m_active != active)
        return true;
    m_ring.write(ready, got);
    m_producedFrames += static_cast<std::int64_t>(got);
    if (active->remaining > 0)
        active->remaining -= static_cast<std::int64_t>(got);
    if (got == 0 || active->remaining == 0)
        finishActive();
    return true;
}

void AudioPlayerNode::decodeLoop()
{
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        std::vector<Due> due;
        collectHeard(due);
        const bool progressed = produce(lock);
        if (!due.empty()) {
            lock.unlock();
            call(due);
            lock.lock();
        }
        if (progressed || m_quit)
            continue;
        // With nothing scheduled and nothing left to be heard, only a new segment (or the end) can
        // give work: sleep until one is scheduled rather than waking every few milliseconds.
        const bool idle = !m_active && m_queue.empty() && m_awaitingHeard.empty() && m_crossed.empty();
        if (idle)
            m_wake.wait(lock);
        else
            m_wake.wait_for(lock, idlePollInterval);
    }
}
