#include "core/devices/SignalPathEvaluation.h"

#include "kit/text/ZorvText.h"

#include <algorithm>
#include <cmath>

namespace {

// Texts within this distance of a whole number of kHz are shown without a decimal.
constexpr double wholeKHzTolerance = 0.05;
constexpr double hzPerKHz = 1000;
// A track that does not know its depth is shown as CD quality.
constexpr int assumedBitDepth = 16;

SignalPathMatchState verdict(const AudioTrack& track, double dacSampleRateHz, bool changesSamples)
{
    if (!track.codec.isLossless())
        return SignalPathMatchState::lossySource;
    const double difference = dacSampleRateHz - track.playedSampleRate();
    if (std::abs(difference) < SignalPathEvaluation::rateMatchToleranceHz)
        return changesSamples ? SignalPathMatchState::dspActiveMatch : SignalPathMatchState::bitPerfectMatch;
    return difference > 0 ? SignalPathMatchState::upsampling : SignalPathMatchState::downsampling;
}

} // namespace

SignalPathEvaluation SignalPathEvaluation::evaluate(const std::optional<AudioTrack>& track, const QString& dacName,
                                                    double dacSampleRateHz, int dacBitDepth, bool eqEnabled,
                                                    double volume)
{
    SignalPathEvaluation evaluation;
    evaluation.volume = std::isnan(volume) ? 0.0 : std::clamp(volume, 0.0, 1.0);
    if (track) {
        // DSD is converted to PCM before anything else: a stage that changes the signal, like the equaliser.
        if (track->codec.isDSD())
            evaluation.dsdRateClass = AudioCodecKind::dsdRateClass(track->sampleRate);
        evaluation.state = verdict(*track, dacSampleRateHz, eqEnabled || evaluation.volumeScalesSamples() || evaluation.isDSD());
        evaluation.sourceRateHz = track->playedSampleRate();
        evaluation.sourceBitDepth = evaluation.isDSD() ? 24 : track->bitDepth;
    }
    evaluation.dacRateHz = dacSampleRateHz;
    evaluation.dacBitDepth = dacBitDepth;
    evaluation.dacName = dacName;
    evaluation.eqEnabled = eqEnabled;
    return evaluation;
}

QString SignalPathEvaluation::formatKHz(double hz)
{
    const double kHz = hz / hzPerKHz;
    // QString::asprintf formats with the C locale: the separator is always a point.
    if (std::abs(kHz - std::round(kHz)) < wholeKHzTolerance)
        return QString::asprintf("%.0f kHz", kHz);
    return QString::asprintf("%.1f kHz", kHz);
}

QString SignalPathEvaluation::compactPillText() const
{
    if (!(sourceRateHz > 0))
        return dacName.isEmpty() ? QStringLiteral("No Output") : dacName;
    const int bits = sourceBitDepth < 1 ? assumedBitDepth : sourceBitDepth;
    const QString source = QStringLiteral("%1 / %2-bit \u2192 %3").arg(formatKHz(sourceRateHz)).arg(bits).arg(dacName);
    return isDSD() ? dsdRateClass + QStringLiteral(" \u2192 ") + source : source;
}

int SignalPathEvaluation::volumePercent() const
{
    const int percent = static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * 100));
    // Rounding must not show a scaling volume as the one that leaves the samples alone.
    return volumeScalesSamples() ? std::min(percent, 99) : percent;
}

bool SignalPathEvaluation::volumeKeepsFromBitPerfect() const
{
    return volumeScalesSamples() && !eqEnabled && !isDSD() && state == SignalPathMatchState::dspActiveMatch;
}

QString SignalPathEvaluation::dsdConversionText(ZorvLanguage language) const
{
    return zorvText(QStringLiteral("%1 → PCM · not bit-perfect"), QStringLiteral("%1 → PCM · bit-perfect değil"), {},
                    language)
        .arg(dsdRateClass);
}

QString SignalPathEvaluation::volumeStageText(ZorvLanguage language) const
{
    return zorvText(QStringLiteral("Volume %1%"), QStringLiteral("Ses %%1"), {}, language).arg(volumePercent());
}

QString SignalPathEvaluation::volumeWarningText(ZorvLanguage language) const
{
    return zorvText(QStringLiteral("Volume %1% · not bit-perfect"), QStringLiteral("Ses %%1 · bit-perfect değil"), {}, language)
        .arg(volumePercent());
}

QString SignalPathEvaluation::badgeLabel(ZorvLanguage language, SoundServerKind soundServer) const
{
    if (volumeKeepsFromBitPerfect())
        return volumeWarningText(language);
    if (isDSD() && state == SignalPathMatchState::dspActiveMatch && !eqEnabled)
        return volumeScalesSamples() ? dsdConversionText(language) + QStringLiteral(" + ") + volumeStageText(language)
                                     : dsdConversionText(language);
    QString stateBadge = state.badgeLabel(language, soundServer);
    if (isDSD())
        stateBadge += QStringLiteral(" + ") + dsdRateClass + QStringLiteral(" \u2192 PCM");
    // Verdicts that already say the samples change name the volume beside their own stage; idle and
    // lossy verdicts stay as they are.
    const bool namesVolume = volumeScalesSamples()
        && (state == SignalPathMatchState::dspActiveMatch || state == SignalPathMatchState::upsampling
            || state == SignalPathMatchState::downsampling);
    return namesVolume ? stateBadge + QStringLiteral(" + ") + volumeStageText(language) : stateBadge;
}

QString SignalPathEvaluation::pillText(ZorvLanguage language) const
{
    if (isDSD() && state == SignalPathMatchState::dspActiveMatch && !eqEnabled)
        return dsdConversionText(language);
    return volumeKeepsFromBitPerfect() ? volumeWarningText(language) : compactPillText();
}
