/*
 * Turns a textual kind into an output object owned by the caller. Fixed names and the ALSA prefix
 * are checked first, then "auto" with its silent fallback, and a kind that matches none ends in an
 * exception, so the result is never null.
 */
#include "core/audio/output/AudioOutputFactory.h"

#include "core/audio/output/AlsaAudioOutput.h"
#include "core/audio/output/AudioOutputError.h"
#include "core/audio/output/NullAudioOutput.h"
#include "core/audio/output/PulseAudioOutput.h"

#include <cstring>

std::unique_ptr<AudioOutput> createAudioOutput(const QString& kind, QString* warning)
{
    if (warning)
        warning->clear();
    // Constructing this output connects to the server, so an unreachable server throws from here.
    if (kind == QLatin1String("pulse"))
        return std::make_unique<PulseAudioOutput>();
    if (kind == QLatin1String("null"))
        return std::make_unique<NullAudioOutput>();
    if (kind.startsWith(QLatin1String(alsaOutputPrefix))) {
        // Only the prefix is cut off, so colons in the PCM name survive: "alsa:hw:1,0" gives
        // "hw:1,0".
        const QString pcmName = kind.mid(static_cast<qsizetype>(std::strlen(alsaOutputPrefix)));
        if (pcmName.isEmpty())
            throw AudioOutputError(QStringLiteral("Name the ALSA device after “alsa:”, such as alsa:hw:1,0."));
        return std::make_unique<AlsaAudioOutput>(pcmName);
    }
    if (kind == QLatin1String("auto")) {
        // Trying is the only reliable test: the server may go away between a probe and the connection.
        try {
            return std::make_unique<PulseAudioOutput>();
        } catch (const AudioOutputError& error) {
            if (warning) {
                // The reason loses its full stop because the sentence goes on after it.
                QString reason = error.description();
                if (reason.endsWith(QLatin1Char('.')))
                    reason.chop(1);
                *warning = QStringLiteral("%1; playing silently.").arg(reason);
            }
            return std::make_unique<NullAudioOutput>();
        }
    }
    throw AudioOutputError(
        QStringLiteral("There is no audio output called \"%1\"; the outputs are auto, pulse, null and alsa:DEVICE.").arg(kind));
}
