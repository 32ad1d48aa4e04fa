/*
 * Pulls audio from the source straight into the returned vector, entirely on the caller's thread.
 * open() and close() both clear the running flag, so every newly opened stream needs start()
 * before render() yields anything.
 */
#include "core/audio/output/OfflineAudioOutput.h"

#include "core/audio/output/AudioOutputError.h"

#include <algorithm>

void OfflineAudioOutput::open(const AudioStreamFormat& format, AudioRenderSource& source)
{
    close();
    m_format = format;
    m_source = &source;
}

void OfflineAudioOutput::start()
{
    if (!m_source)
        throw AudioOutputError(QStringLiteral("The offline output has no open stream."));
    m_running = true;
}

void OfflineAudioOutput::close() noexcept
{
    m_running = false;
    m_source = nullptr;
}

std::vector<float> OfflineAudioOutput::render(std::size_t frameCount, std::size_t blockFrames)
{
    std::vector<float> rendered;
    if (!m_running || !m_source)
        return rendered;
    const std::size_t channels = std::max(m_format.channelCount, 1);
    rendered.resize(frameCount * channels);
    // A block of zero frames would never advance the loop.
    blockFrames = std::max<std::size_t>(blockFrames, 1);
    for (std::size_t done = 0; done < frameCount;) {
        // The last block takes what is left: 2500 frames in blocks of 1024 become 1024, 1024 and
        // 452.
        const std::size_t block = std::min(blockFrames, frameCount - done);
        // The source's render() must not block, so the waiting for decoded audio is done here
        // first.
        m_source->waitForAudio(block);
        m_source->render(rendered.data() + done * channels, block);
        m_framesRendered.fetch_add(static_cast<std::int64_t>(block));
        done += block;
    }
    return rendered;
}
