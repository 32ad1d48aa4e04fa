#pragma once

#include "core/devices/SignalPathMatchState.h"
#include "core/devices/SoundServerKind.h"
#include "core/model/AudioTrack.h"
#include "kit/text/ZorvLanguage.h"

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
    double volume = 1; // the player's volume, 0…1; below 1 it multiplies every sample
    // "DSD64", … for a DSD track, which reaches the output as PCM (sourceRateHz is that PCM's rate):
    // a conversion, so never bit-perfect. Empty for PCM.
    QString dsdRateClass;

    bool operator==(const SignalPathEvaluation&) const = default;

    // Lossless tracks are compared by rate only (the output's depth does not enter the verdict); lossy
    // ones are always lossySource; no track is idle. A matched rate is bit-perfect only with the
    // equaliser off and `volume` at exactly 1: any other volume changes the samples as the equaliser
    // does, so the verdict is then dspActiveMatch. `volume` is clamped into 0…1 (NaN is 0, as the
    // engine takes it).
    static SignalPathEvaluation evaluate(const std::optional<AudioTrack>& track, const QString& dacName,
                                         double dacSampleRateHz, int dacBitDepth, bool eqEnabled, double volume);

    // "44.1 kHz", "48 kHz", "176.4 kHz"; whole when within 0.05 kHz of a whole number.
    static QString formatKHz(double hz);

    // "96 kHz / 24-bit → USB Audio DAC", "DSD64 → 88.2 kHz / 24-bit → USB Audio DAC"; without a source the
    // output's name, or "No Output". English only.
    QString compactPillText() const;

    // The player's volume is a stage of the path: it scales the samples.
    bool volumeScalesSamples() const { return volume < 1; }
    // The volume in whole percent, never 100 while it scales the samples (0.999 is 99).
    int volumePercent() const;
    // The volume alone stands between a matched lossless track and a bit-perfect path.
    bool volumeKeepsFromBitPerfect() const;
    bool isDSD() const { return !dsdRateClass.isEmpty(); }
    // "DSD64 → PCM · not bit-perfect" / "DSD64 → PCM · bit-perfect değil".
    QString dsdConversionText(ZorvLanguage language) const;

    // "Volume 85%" / "Ses %85".
    QString volumeStageText(ZorvLanguage language) const;
    // "Volume 85% · not bit-perfect" / "Ses %85 · bit-perfect değil".
    QString volumeWarningText(ZorvLanguage language) const;
    // The state's badge, naming the volume when it scales the samples of a lossless track:
    // "Volume 85% · not bit-perfect", "Rate Matched + 10-Band EQ + Volume 85%",
    // "PulseAudio Upsampling + Volume 85%".
    QString badgeLabel(ZorvLanguage language, SoundServerKind soundServer) const;
    // What the signal-path pill and the popover show: the volume warning when the volume alone keeps a
    // matched track from being bit-perfect, else compactPillText.
    QString pillText(ZorvLanguage language) const;
};
