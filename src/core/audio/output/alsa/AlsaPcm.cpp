#include "core/audio/output/alsa/AlsaPcm.h"

#include "core/audio/output/AudioOutputError.h"

AlsaPcm AlsaPcm::openForPlayback(const QString& name, bool nonBlocking)
{
    const int mode = SND_PCM_NO_AUTO_RESAMPLE | SND_PCM_NO_AUTO_CHANNELS | SND_PCM_NO_AUTO_FORMAT
        | (nonBlocking ? SND_PCM_NONBLOCK : 0);
    snd_pcm_t* handle = nullptr;
    const int error = snd_pcm_open(&handle, name.toUtf8().constData(), SND_PCM_STREAM_PLAYBACK, mode);
    if (error < 0) {
        const QString reason = error == -EBUSY ? QStringLiteral("another program is using it") : alsaErrorText(error);
        throw AudioOutputError(QStringLiteral("The audio device “%1” cannot be opened: %2.").arg(name, reason));
    }
    AlsaPcm pcm;
    pcm.m_handle.reset(handle);
    return pcm;
}

QString alsaErrorText(int error)
{
    QString text = QString::fromLocal8Bit(snd_strerror(error));
    if (text.endsWith(u'.'))
        text.chop(1);
    return text.isEmpty() ? QStringLiteral("error %1").arg(error) : text.toLower();
}
