#pragma once

#include "kit/suite/ZorvSuiteCommandExecutionStyle.h"

#include <QString>

#include <array>
#include <optional>

// A command one suite application sends another. Only the kinds addressed to music playback exist here;
// raw values are the case names.
class ZorvSuiteCommandKind {
public:
    enum Value { musicTogglePlayPause, musicNextTrack, musicPreviousTrack, musicSetVolume };
    static constexpr int caseCount = musicSetVolume + 1;

    constexpr ZorvSuiteCommandKind(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    QString rawValue() const;
    ZorvSuiteCommandExecutionStyle executionStyle() const;
    // Whether the kind carries a payload: musicSetVolume's decimal volume 0…1 as text.
    bool takesPayload() const { return m_value == musicSetVolume; }

    // Exact, case-sensitive match of the raw value.
    static std::optional<ZorvSuiteCommandKind> fromRawValue(QStringView raw);
    static const std::array<ZorvSuiteCommandKind, caseCount>& allCases();

private:
    Value m_value;
};
