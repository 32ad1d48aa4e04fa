#include "app/controller/SignalPathCard.h"

#include "core/devices/AudioDACInspectorService.h"
#include "kit/text/ZorvText.h"

#include <cmath>

namespace {

// Lossy files have no depth of their own; they decode to what a CD carries, as the header's pill says.
constexpr int assumedSourceBitDepth = 16;
constexpr int assumedOutputChannels = 2;

SignalPathStage sourceStage(const SignalPathCard::Inputs& in)
{
    SignalPathStage stage {QStringLiteral("1. SOURCE"), QStringLiteral("Idle"), {}, in.track.has_value()};
    if (!in.track) {
        stage.subtitle = zorvText(QStringLiteral("No active stream"), QStringLiteral("Aktif akış yok"), {}, in.language);
        return stage;
    }
    const AudioTrack& track = *in.track;
    const int bits = track.bitDepth < 1 ? assumedSourceBitDepth : track.bitDepth;
    stage.title = track.codec.displayLabel();
    stage.subtitle = QStringLiteral("%1 · %2-bit · %3ch").arg(track.sampleRateKHzText()).arg(bits).arg(track.channelCount);
    return stage;
}

SignalPathStage processingStage(const SignalPathCard::Inputs& in)
{
    SignalPathStage stage {QStringLiteral("2. DSP ENGINE"), {}, {}, true};
    const bool scaled = in.evaluation.volumeScalesSamples();
    const QString volume = in.evaluation.volumeStageText(in.language);
    if (in.eq.isEnabled) {
        stage.title = QStringLiteral("10-Band EQ (%1)").arg(in.eq.preset.localizedName(in.language));
        if (scaled)
            stage.title += QStringLiteral(" + ") + volume;
    } else {
        // Not "bit-clean" while the volume scales every sample: the stage is the volume then.
        stage.title = scaled ? volume
                             : zorvText(QStringLiteral("Direct Bypass (Bit-Clean)"), QStringLiteral("Doğrudan Geçiş (Bypass)"), {},
                                        in.language);
    }
    stage.subtitle = in.gaplessEnabled
        ? zorvText(QStringLiteral("Gapless Pre-Scheduled · 32-Band FFT"), QStringLiteral("Kesintisiz Oynatma · 32-Bant FFT"), {},
                   in.language)
        : QStringLiteral("32-Band FFTW FFT");
    return stage;
}

SignalPathStage outputStage(const SignalPathCard::Inputs& in)
{
    // The output is what the sound server plays to, so the step is named after the server that runs.
    SignalPathStage stage {QStringLiteral("3. %1 DAC").arg(in.soundServer.displayName().toUpper()), {}, {},
                           in.activeDevice.has_value()};
    stage.title = in.activeDevice ? in.activeDevice->name : QString::fromLatin1(AudioDACInspectorService::fallbackOutputName);
    const int channels = in.activeDevice ? in.activeDevice->outputChannels : assumedOutputChannels;
    stage.subtitle = QStringLiteral("%1 · %2-bit · %3ch")
                         .arg(SignalPathEvaluation::formatKHz(in.evaluation.dacRateHz))
                         .arg(in.evaluation.dacBitDepth)
                         .arg(channels);
    return stage;
}

} // namespace

SignalPathCard SignalPathCard::make(const Inputs& inputs)
{
    SignalPathCard card;
    card.badgeText = inputs.evaluation.badgeLabel(inputs.language, inputs.soundServer);
    card.offersRateMatch = canMatchRate(inputs.track, inputs.activeDevice);
    if (card.offersRateMatch) {
        const QString rate = SignalPathEvaluation::formatKHz(inputs.track->playedSampleRate());
        card.rateMatchText = zorvText(QStringLiteral("Match DAC to %1"), QStringLiteral("DAC'ı %1 Yap"), {}, inputs.language).arg(rate);
    }
    card.offersUnityVolume = inputs.evaluation.volumeScalesSamples();
    if (card.offersUnityVolume) {
        card.unityVolumeText = zorvText(QStringLiteral("Set volume to 100%"), QStringLiteral("Sesi %100 yap"), {}, inputs.language);
        card.volumeNoteText = zorvText(
            QStringLiteral("The player's volume changes every sample. For a bit-perfect stream leave it at 100% and turn "
                           "the sound down with the system's volume control."),
            QStringLiteral("Oynatıcının ses düzeyi her örneği değiştirir. Bit-perfect akış için %100'de bırakın; sesi "
                           "sistemin ses denetiminden kısın."),
            {}, inputs.language);
    }
    card.stages = {sourceStage(inputs), processingStage(inputs), outputStage(inputs)};
    return card;
}

bool SignalPathCard::canMatchRate(const std::optional<AudioTrack>& track, const std::optional<AudioDACDevice>& device)
{
    return track && device
        && std::abs(device->nominalSampleRate - track->playedSampleRate()) >= SignalPathEvaluation::rateMatchToleranceHz
        && device->supportsSampleRate(track->playedSampleRate());
}
