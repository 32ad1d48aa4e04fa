#pragma once

#include "core/devices/SoundServerKind.h"
#include "kit/text/ZorvLanguage.h"

#include <QString>

#include <array>
#include <optional>

// The verdict on the signal path from a track to the output. Raw values are the case names.
class SignalPathMatchState {
public:
    enum Value { idle, bitPerfectMatch, dspActiveMatch, upsampling, downsampling, lossySource };
    static constexpr int caseCount = lossySource + 1;

    constexpr SignalPathMatchState(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    QString rawValue() const;
    static std::optional<SignalPathMatchState> fromRawValue(QStringView raw);
    static const std::array<SignalPathMatchState, caseCount>& allCases();

    // The badge text through zorvText (no translation key). Upsampling is done by the sound server,
    // so its badge names the one that runs: "PipeWire Upsampling".
    QString badgeLabel(ZorvLanguage language, SoundServerKind soundServer) const;

private:
    Value m_value;
};
