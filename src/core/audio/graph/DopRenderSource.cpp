/*
 * Turns raw DSD bytes from a list of files into DoP words for a PCM output. The reading thread
 * joins each channel's two bytes into one number and queues it in the ring as a float; render()
 * splits the number again, encodes the bytes and scales the resulting words to floats. File ends
 * are kept as running frame totals under a mutex, and filesRendered() compares them with the count
 * of file frames that render() has taken out.
 */
#include "core/audio/graph/DopRenderSource.h"

#include <algorithm>
#include <chrono>

namespace {

// Half a second of DoP frames ahead; DSD64 stereo reads 700 kB a second.
constexpr double ringSeconds = 0.5;
constexpr std::size_t readPairs = 4096;
// render() packs in pieces of this many frames.
constexpr std::size_t renderPiece = 4096;
constexpr auto readerPause = std::chrono::milliseconds(5);
// start() returns once this much is read (or the files are).
constexpr double prefillSeconds = 0.25;
constexpr auto prefillPause = std::chrono::milliseconds(1);
// A signed 24-bit word divided by 2^23 lies in -1…1, and a float's 24-bit significand holds it
// exactly, so no marker or data bit is lost.
constexpr double wordScale = 1.0 / (1 << 23);

} // namespace

DopRenderSource::DopRenderSource(std::vector<ZorvFilePath> paths)
    : m_paths(std::move(paths))
    , m_reader(std::make_unique<DsdRawReader>(m_paths.at(0)))
    , m_dsdRate(m_reader->dsdRate())
    , m_channels(m_reader->channelCount())
{
    const auto channels = static_cast<std::size_t>(m_channels);
    // For DSD64 this asks for 176400 * 0.5 = 88200 frames, which the ring rounds up to 131072.
    m_ring.resize(static_cast<std::size_t>(DopEncoder::pcmRateFor(m_dsdRate) * ringSeconds), m_channels);
    m_pairs.resize(renderPiece * channels * 2);
    m_words.resize(renderPiece * channels);
    m_ringFrames.resize(renderPiece * channels);
}

DopRenderSource::~DopRenderSource()
{
    // Must be set before the join: the loop tests it once per turn, so the join waits for at most
    // one read or pause.
    m_stop = true;
    if (m_readerThread.joinable())
        m_readerThread.join();
}

AudioStreamFormat DopRenderSource::format() const
{
    return {DopEncoder::pcmRateFor(m_dsdRate), m_channels, AudioSampleFormat::signed24};
}

void DopRenderSource::start()
{
    // The thread stays joinable after its loop has ended, so a second call does not restart the
    // files.
    if (m_readerThread.joinable())
        return;
    m_readerThread = std::thread([this] { readLoop(); });
    // The first renders must not find the ring half full: the words in between would be silence.
    const auto prefill = static_cast<std::size_t>(DopEncoder::pcmRateFor(m_dsdRate) * prefillSeconds);
    // The done flag ends the wait for files shorter than the prefill, which would otherwise never
    // be reached.
    while (m_ring.readableFrames() < prefill && !m_readerDone.load())
        std::this_thread::sleep_for(prefillPause);
}

std::size_t DopRenderSource::filesRendered() const
{
    const std::int64_t rendered = m_fileFramesRendered.load();
    std::lock_guard lock(m_endsMutex);
    // With files of 1000 and 500 frames the ends are 1000 and 1500, so 1200 rendered frames count
    // one file.
    return static_cast<std::size_t>(
        std::count_if(m_fileEnds.begin(), m_fileEnds.end(), [&](std::int64_t end) { return end <= rendered; }));
}

void DopRenderSource::readLoop() noexcept
{
    const auto channels = static_cast<std::size_t>(m_channels);
    std::vector<std::uint8_t> pairs(readPairs * channels * 2);
    std::vector<float> frames(readPairs * channels);
    std::size_t file = 0;
    std::int64_t framesRead = 0;
    while (!m_stop.load()) {
        // Waiting for room for a whole read lets the write below take everything; its result is
        // not looked at.
        if (m_ring.writableFrames() < readPairs) {
            std::this_thread::sleep_for(readerPause);
            continue;
        }
        std::size_t read = 0;
        try {
            read = m_reader->read(pairs.data(), readPairs);
            if (read == 0) {
                {
                    // Noted before the next file is opened, so this file still counts when the
                    // next one ends the stream.
                    std::lock_guard lock(m_endsMutex);
                    m_fileEnds.push_back(framesRead);
                }
                if (++file == m_paths.size())
                    break;
                auto next = std::make_unique<DsdRawReader>(m_paths[file]);
                if (next->dsdRate() != m_dsdRate || next->channelCount() != m_channels)
                    break;
                m_reader = std::move(next);
                continue;
            }
        } catch (...) {
            // An exception ends the stream like the last file's end; leaving this noexcept
            // function, it would terminate the program.
            break;
        }
        // The first byte becomes the high one: 0x12 and 0x34 give 0x1234 = 4660, and a float holds
        // every value up to 65535 exactly.
        for (std::size_t i = 0; i < read * channels; ++i)
            frames[i] = static_cast<float>(pairs[2 * i] << 8 | pairs[2 * i + 1]);
        m_ring.write(frames.data(), read);
        framesRead += static_cast<std::int64_t>(read);
    }
    // Set after the last write, so whoever sees it true can rely on the ring receiving nothing
    // more.
    m_readerDone = true;
}

void DopRenderSource::render(float* interleaved, std::size_t frameCount) noexcept
{
    const auto channels = static_cast<std::size_t>(m_channels);
    while (frameCount > 0) {
        const std::size_t piece = std::min(frameCount, renderPiece);
        const std::size_t fromFile = m_ring.read(m_ringFrames.data(), piece);
        for (std::size_t i = 0; i < fromFile * channels; ++i) {
            const auto pair = static_cast<std::uint32_t>(m_ringFrames[i]);
            m_pairs[2 * i] = static_cast<std::uint8_t>(pair >> 8);
            m_pairs[2 * i + 1] = static_cast<std::uint8_t>(pair);
        }
        m_encoder.encode(m_pairs.data(), fromFile, m_channels, m_words.data());
        m_encoder.encodeSilence(piece - fromFile, m_channels, m_words.data() + fromFile * channels);
        for (std::size_t i = 0; i < piece * channels; ++i)
            interleaved[i] = static_cast<float>(m_words[i] * wordScale);
        // Counts file frames alone; silence filled in does not move the position.
        m_fileFramesRendered.fetch_add(static_cast<std::int64_t>(fromFile));
        interleaved += piece * channels;
        frameCount -= piece;
    }
}
