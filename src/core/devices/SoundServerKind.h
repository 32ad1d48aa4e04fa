#pragma once

#include <QString>

// The sound server behind the libpulse connection: PulseAudio itself, or PipeWire through
// pipewire-pulse. Texts about resampling name it, since the server is what resamples.
class SoundServerKind {
public:
    enum Value { pulseAudio, pipeWire };

    constexpr SoundServerKind(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // From the server name the server reports ("pulseaudio", "PulseAudio (on PipeWire 0.3.65)").
    static SoundServerKind fromServerName(QStringView serverName);

    // "PulseAudio" or "PipeWire".
    QString displayName() const;

private:
    Value m_value;
};
