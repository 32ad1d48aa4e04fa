/*
 * Turns one set of playback inputs into the texts of a card: three stages in signal order, a
 * badge, and the offers to match the DAC's rate or set full volume. SignalPathCard::make is the
 * way in; it calls one helper per stage and takes the judgements on rate, depth and volume from
 * the evaluation in the inputs. Whether a direct output is set steers much of the result: it
 * changes the third stage, rules out the rate match, picks the volume advice and adds the
 * sentences on the path. The helpers share no state and read only the inputs they are handed.
 */
#include "app/controller/SignalPathCard.h"

#include "core/audio/output/alsa/AlsaFormatChoice.h"
#include "core/devices/AudioDACInspectorService.h"
#include "kit/text/ZorvText.h"

#include <QStringList>

#include <cmath>

namespace {

// Lossy files have no depth of their own; they decode to what a CD carries, as the header's pill says.
constexpr int assumedSourceBitDepth = 16;
// Used only when there is no active device to ask for its channel count.
constexpr int assumedOutputChannels = 2;

// Without a track the "Idle" title from the initialiser stays and only the subtitle is filled in.
// The stage's last field is true just when there is a track.
SignalPathStage sourceStage(const SignalPathCard::Inputs& in)
{
    SignalPathStage stage {QStringLiteral("1. SOURCE"), QStringLiteral("Idle"), {}, in.track.has_value()};
    if (!in.track) {
        stage.subtitle = zorvText(QStringLiteral("No active stream"), QStringLiteral("Aktif akış yok"), {}, in.language);
        return stage;
    }
    const AudioTrack& track = *in.track;
    // A depth below 1 means the track has none to show: 0 becomes 16, while 24 stays 24.
    const int bits = track.bitDepth < 1 ? assumedSourceBitDepth : track.bitDepth;
    stage.title = track.codec.displayLabel();
    stage.subtitle = QStringLiteral("%1 · %2-bit · %3ch").arg(track.sampleRateKHzText()).arg(bits).arg(track.channelCount);
    return stage;
}

// The title has three forms: the equaliser's preset, with the volume added when it scales samples;
// the volume alone; or the bypass text when neither touches the samples. Unlike the source stage,
// the last field is true even without a track.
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
    // The subtitle follows the gapless setting alone. The text without gapless is not translated,
    // so it reads the same in both languages.
    stage.subtitle = in.gaplessEnabled
        ? zorvText(QStringLiteral("Gapless Pre-Scheduled · 32-Band FFT"), QStringLiteral("Kesintisiz Oynatma · 32-Bant FFT"), {},
                   in.language)
        : QStringLiteral("32-Band FFTW FFT");
    return stage;
}

// Needs `in.direct` to be set, since it is dereferenced without a test; outputStage checks it
// before calling.
SignalPathStage directOutputStage(const SignalPathCard::Inputs& in)
{
    SignalPathStage stage {QStringLiteral("3. DIRECT ALSA DAC"), in.evaluation.dacName, {}, true};
    const DirectOutputPath& direct = *in.direct;
    if (direct.deviceFormat) {
        // The two strings go into one arg call, which fills %1 and %2 in a single pass; the
        // channel count then takes the %3 that is left.
        stage.subtitle = QStringLiteral("%1 · %2 · %3ch")
                             .arg(SignalPathEvaluation::formatKHz(direct.deviceFormat->sampleRate),
                                  AlsaFormatChoice::alsaName(direct.deviceFormat->sampleFormat))
                             .arg(direct.deviceFormat->channelCount);
    } else {
        stage.subtitle = zorvText(QStringLiteral("Opens in the track's own format"), QStringLiteral("Parçanın kendi biçiminde açılır"),
                                  {}, in.language);
    }
    return stage;
}

// Gives one sentence on how the device runs, chosen from three cases, and a second one if the
// device was reopened. Needs `in.direct` to be set.
QString directPathSentences(const SignalPathCard::Inputs& in)
{
    const DirectOutputPath& direct = *in.direct;
    QStringList sentences;
    // Tested first because both other cases read the device format's rate.
    if (!direct.deviceFormat) {
        sentences << zorvText(QStringLiteral("Direct output: no sound server stands between; the device opens at each track's rate."),
                              QStringLiteral("Doğrudan çıkış: arada ses sunucusu yok; aygıt her parçanın hızında açılır."), {},
                              in.language);
    } else if (!direct.resamplerName.isEmpty() && in.track) {
        // The track is part of the condition because the sentence quotes its rate. For a 44100 Hz
        // track on a device running at 48000 Hz, %1 is the track's rate and %3 the device's.
        sentences << zorvText(QStringLiteral("The device cannot take %1: %2 resamples to %3, so the path is not bit-perfect."),
                              QStringLiteral("Aygıt %1 hızını alamıyor: %2 %3 hızına dönüştürüyor; yol bit-perfect değil."), {},
                              in.language)
                         .arg(SignalPathEvaluation::formatKHz(in.track->playedSampleRate()), direct.resamplerName,
                              SignalPathEvaluation::formatKHz(direct.deviceFormat->sampleRate));
    } else {
        sentences << zorvText(QStringLiteral("Direct to the device: no sound server or conversion stands between; it runs at %1 in %2."),
                              QStringLiteral("Doğrudan aygıta: arada ses sunucusu ya da dönüştürme yok; %1, %2 ile çalışıyor."), {},
                              in.language)
                         .arg(SignalPathEvaluation::formatKHz(direct.deviceFormat->sampleRate),
                              AlsaFormatChoice::alsaName(direct.deviceFormat->sampleFormat));
    }
    if (direct.reopened) {
        // Markers are filled by number, not by position, so the Turkish text can name the old rate
        // first. Going from 44100 to 96000 Hz, %1 is the 96000 rate and %2 the 44100 one in both
        // languages.
        sentences << zorvText(QStringLiteral("The device was reopened for %1 after %2, so that change of track was not gapless."),
                              QStringLiteral("Aygıt %2 sonrasında %1 için yeniden açıldı; bu parça geçişi kesintisiz değildi."), {},
                              in.language)
                         .arg(SignalPathEvaluation::formatKHz(direct.reopened->toRateHz),
                              SignalPathEvaluation::formatKHz(direct.reopened->fromRateHz));
    }
    return sentences.join(u' ');
}

// With a direct output, neither the sound server nor the active device is read; the direct stage
// replaces this one whole.
SignalPathStage outputStage(const SignalPathCard::Inputs& in)
{
    if (in.direct)
        return directOutputStage(in);
    // The output is what the sound server plays to, so the step is named after the server that runs.
    SignalPathStage stage {QStringLiteral("3. %1 DAC").arg(in.soundServer.displayName().toUpper()), {}, {},
                           in.activeDevice.has_value()};
    stage.title = in.activeDevice ? in.activeDevice->name : QString::fromLatin1(AudioDACInspectorService::fallbackOutputName);
    const int channels = in.activeDevice ? in.activeDevice->outputChannels : assumedOutputChannels;
    // Rate and depth come from the evaluation, not from the device, so the line is complete even
    // when no device is active.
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
    // An empty resampler name means that the direct path does not resample.
    const bool resampledDirectly = inputs.direct && !inputs.direct->resamplerName.isEmpty();
    if (resampledDirectly) {
        card.badgeText = zorvText(QStringLiteral("Resampled by libsoxr to %1"), QStringLiteral("libsoxr ile %1 hızına dönüştürüldü"), {},
                                  inputs.language)
                             .arg(SignalPathEvaluation::formatKHz(inputs.evaluation.dacRateHz));
        // The text above replaced the evaluation's badge whole, so the volume must be added here
        // to appear in it.
        if (inputs.evaluation.volumeScalesSamples())
            card.badgeText += QStringLiteral(" + ") + inputs.evaluation.volumeStageText(inputs.language);
    }
    // A direct output opens at the track's rate by itself: there is nothing to lock.
    card.offersRateMatch = !inputs.direct && canMatchRate(inputs.track, inputs.activeDevice);
    if (card.offersRateMatch) {
        // canMatchRate has already required a track, so it can be read here without another test.
        const QString rate = SignalPathEvaluation::formatKHz(inputs.track->playedSampleRate());
        card.rateMatchText = zorvText(QStringLiteral("Match DAC to %1"), QStringLiteral("DAC'ı %1 Yap"), {}, inputs.language).arg(rate);
    }
    // The same condition puts the volume into the processing stage's title, so the offer and that
    // title appear together.
    card.offersUnityVolume = inputs.evaluation.volumeScalesSamples();
    if (card.offersUnityVolume) {
        card.unityVolumeText = zorvText(QStringLiteral("Set volume to 100%"), QStringLiteral("Sesi %100 yap"), {}, inputs.language);
        // A direct output has no system volume in its path: the DAC or the amplifier turns it down.
        card.volumeNoteText = inputs.direct
                                  ? zorvText(QStringLiteral("The player's volume changes every sample. For a bit-perfect stream "
                                                            "switch Software Volume off and turn the sound down on the DAC or the amplifier."),
                                             QStringLiteral("Oynatıcının ses düzeyi her örneği değiştirir. Bit-perfect akış için Yazılım Ses "
                                                            "Düzeyi'ni kapatın ve sesi DAC'tan ya da amfiden kısın."),
                                             {}, inputs.language)
                                  : zorvText(QStringLiteral("The player's volume changes every sample. For a bit-perfect stream leave it "
                                                            "at 100% and turn the sound down with the system's volume control."),
                                             QStringLiteral("Oynatıcının ses düzeyi her örneği değiştirir. Bit-perfect akış için %100'de "
                                                            "bırakın; sesi sistemin ses denetiminden kısın."),
                                             {}, inputs.language);
    }
    if (inputs.direct)
        card.directPathText = directPathSentences(inputs);
    // The order must stay as it is: the stage labels carry the fixed numbers 1 to 3.
    card.stages = {sourceStage(inputs), processingStage(inputs), outputStage(inputs)};
    return card;
}

// True when the device runs at another rate than the track plays at and could take the track's
// rate. A device at 48000 Hz with a 44100 Hz track differs by 3900, which is then held against the
// tolerance.
bool SignalPathCard::canMatchRate(const std::optional<AudioTrack>& track, const std::optional<AudioDACDevice>& device)
{
    // The presence tests come first, so that neither optional is read while empty. The absolute
    // difference treats a device that runs too fast like one that runs too slow.
    return track && device
        && std::abs(device->nominalSampleRate - track->playedSampleRate()) >= SignalPathEvaluation::rateMatchToleranceHz
        && device->supportsSampleRate(track->playedSampleRate());
}
