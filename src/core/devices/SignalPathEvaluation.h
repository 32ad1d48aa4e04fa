#pragma once

#include "core/devices/SignalPathMatchState.h"
#include "core/model/AudioTrack.h"

#include <QString>

#include <optional>

// The verdict on playing a track on an output, with what it was drawn from. A plain value; two are
// equal when all fields are.
struct SignalPathEvaluation {
    // Two rates closer than this are the same rate.
    static constexpr double rateMatchToleranceHz = 10;

    SignalPathMatchState state = SignalPathMatchState::idle;
    double sourceRateHz = 0; // 0 without a track
    int sourceBitDepth = 0;  // 0 without a track
    double dacRateHz = 0;
    int dacBitDepth = 0;
    QString dacName;
    bool eqEnabled = false;

    bool operator==(const SignalPathEvaluation&) const = default;

    // Lossless tracks are compared by rate only (the output's depth does not enter the verdict); lossy
    // ones are always lossySource; no track is idle.
    static SignalPathEvaluation evaluate(const std::optional<AudioTrack>& track, const QString& dacName,
                                         double dacSampleRateHz, int dacBitDepth, bool eqEnabled);

    // "44.1 kHz", "48 kHz", "176.4 kHz"; whole when within 0.05 kHz of a whole number.
    static QString formatKHz(double hz);

    // "96 kHz / 24-bit → USB Audio DAC"; without a source the output's name, or "No Output". English only.
    QString compactPillText() const;
};
