/*
 * Opens PCMs for playback and turns ALSA error codes into text that fits inside a longer sentence.
 * A failed open becomes an exception, so a returned AlsaPcm always owns an open handle.
 */
#include "core/audio/output/alsa/AlsaPcm.h"

#include "core/audio/output/AudioOutputError.h"

#include <cstdarg>
#include <mutex>

namespace {

// alsa-lib prints its own complaints to stderr; ours say the same in a sentence of their own.
void ignoreLibraryMessage(const char*, int, const char*, int, const char*, ...) {}

// Returns a fragment without a full stop, because the caller's message adds its own.
QString openFailure(int error)
{
    switch (error) {
    case -EBUSY: return QStringLiteral("another program is using it");
    case -ENOENT: return QStringLiteral("there is no device of that name");
    default: return alsaErrorText(error);
    }
}

} // namespace

void AlsaPcm::quietLibraryMessages()
{
    static std::once_flag quieted;
    // The handler is set through alsa-lib's global hook, so it affects every user of the library
    // in the process; call_once lets concurrent callers arrive here without setting it twice.
    std::call_once(quieted, [] { snd_lib_error_set_handler(ignoreLibraryMessage); });
}

AlsaPcm AlsaPcm::openForPlayback(const QString& name, bool nonBlocking)
{
    const int mode = SND_PCM_NO_AUTO_RESAMPLE | SND_PCM_NO_AUTO_CHANNELS | SND_PCM_NO_AUTO_FORMAT
        | (nonBlocking ? SND_PCM_NONBLOCK : 0);
    quietLibraryMessages();
    snd_pcm_t* handle = nullptr;
    const int error = snd_pcm_open(&handle, name.toUtf8().constData(), SND_PCM_STREAM_PLAYBACK, mode);
    if (error < 0)
        throw AudioOutputError(QStringLiteral("The audio device “%1” cannot be opened: %2.").arg(name, openFailure(error)));
    AlsaPcm pcm;
    pcm.m_handle.reset(handle);
    return pcm;
}

QString alsaErrorText(int error)
{
    QString text = QString::fromLocal8Bit(snd_strerror(error));
    if (text.endsWith(u'.'))
        text.chop(1);
    // Lower case because the text follows a colon; an empty one still leaves the number, such as
    // "error -5".
    return text.isEmpty() ? QStringLiteral("error %1").arg(error) : text.toLower();
}
