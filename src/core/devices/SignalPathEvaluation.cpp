#include "core/devices/SignalPathEvaluation.h"

#include <cmath>

namespace {

// Texts within this distance of a whole number of kHz are shown without a decimal.
constexpr double wholeKHzTolerance = 0.05;
constexpr double hzPerKHz = 1000;
// A track that does not know its depth is shown as CD quality.
constexpr int assumedBitDepth = 16;

SignalPathMatchState verdict(const AudioTrack& track, double dacSampleRateHz, bool eqEnabled)
{
    if (!track.codec.isLossless())
        return SignalPathMatchState::lossySource;
    const double difference = dacSampleRateHz - track.sampleRate;
    if (std::abs(difference) < SignalPathEvaluation::rateMatchToleranceHz)
        return eqEnabled ? SignalPathMatchState::dspActiveMatch : SignalPathMatchState::bitPerfectMatch;
    return difference > 0 ? SignalPathMatchState::upsampling : SignalPathMatchState::downsampling;
}

} // namespace

SignalPathEvaluation SignalPathEvaluation::evaluate(const std::optional<AudioTrack>& track, const QString& dacName,
                                                    double dacSampleRateHz, int dacBitDepth, bool eqEnabled)
{
    SignalPathEvaluation evaluation;
    if (track) {
        evaluation.state = verdict(*track, dacSampleRateHz, eqEnabled);
        evaluation.sourceRateHz = track->sampleRate;
        evaluation.sourceBitDepth = track->bitDepth;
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
    return QStringLiteral("%1 / %2-bit \u2192 %3").arg(formatKHz(sourceRateHz)).arg(bits).arg(dacName);
}
