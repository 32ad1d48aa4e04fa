/*
 * Tells PipeWire from PulseAudio by the reported server name; any name without "PipeWire", even an
 * empty one, counts as PulseAudio.
 */
#include "core/devices/SoundServerKind.h"

SoundServerKind SoundServerKind::fromServerName(QStringView serverName)
{
    // pipewire-pulse answers as "PulseAudio (on PipeWire x.y.z)".
    return serverName.contains(u"PipeWire", Qt::CaseInsensitive) ? pipeWire : pulseAudio;
}

QString SoundServerKind::displayName() const
{
    return m_value == pipeWire ? QStringLiteral("PipeWire") : QStringLiteral("PulseAudio");
}
