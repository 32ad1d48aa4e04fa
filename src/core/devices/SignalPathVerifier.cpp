/*
 * Judges a signal path in two ways and reports both through the same verification record. The
 * sound server check decodes the start of the file, plays it through a player engine while the
 * sink's monitor is recorded, and searches the recording for the decoded samples; causes are
 * gathered after that search has failed. The direct check opens the device with a silent source,
 * reads the running parameters while it is open, and derives the verdict from an empty list of
 * causes. In both, the order matters: record before playing, and read before closing.
 */
#include "core/devices/SignalPathVerifier.h"

#include "core/audio/file/AudioFile.h"
#include "core/audio/file/AudioFileDecoder.h"
#include "core/audio/output/AlsaAudioOutput.h"
#include "core/audio/output/PulseAudioOutput.h"
#include "core/audio/output/alsa/AlsaFormatChoice.h"
#include "core/devices/AudioDeviceError.h"
#include "core/devices/PulseDeviceSession.h"
#include "core/devices/PulseMonitorCapture.h"
#include "core/playback/MusicPlaybackEngine.h"

#include <QEventLoop>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace {

// After the stretch: the server's and the monitor's latency, so that the recording holds its end.
constexpr int tailMilliseconds = 600;
// When the other streams on the sink are counted: once ours plays.
constexpr int streamCountDelayMilliseconds = 300;
// The end of a recording may be missing, so a match may stop early: of 88200 reference frames
// after the leading silence, 79380 must be there.
constexpr double requiredShare = 0.9;

// The file's first `frames` frames, decoded as the player decodes them.
std::vector<double> decodedStretch(const ZorvFilePath& path, std::int64_t frames, int channels)
{
    // A read may return fewer frames than asked, so it is repeated until the stretch is full or a
    // read returns nothing.
    AudioFileDecoder decoder(path);
    std::vector<float> decoded(static_cast<std::size_t>(frames * channels));
    std::size_t done = 0;
    while (done < static_cast<std::size_t>(frames)) {
        // Progress counts frames, while the buffer counts samples: after 1000 stereo frames the
        // next read writes at offset 2000.
        const std::size_t read = decoder.read(decoded.data() + done * channels, static_cast<std::size_t>(frames) - done);
        if (read == 0)
            break;
        done += read;
    }
    // Cut to what was really decoded, so a short file leaves no zeros at the end that the
    // recording would have to match. Widening float to double is exact and keeps equality
    // meaningful.
    return {decoded.begin(), decoded.begin() + static_cast<std::ptrdiff_t>(done * channels)};
}

AudioTrack trackFor(const ZorvFilePath& path)
{
    AudioTrack track;
    track.id = QUuid::createUuid();
    track.url = path.absolute().toUrl();
    track.title = path.displayName();
    return track;
}

// Stages the setup of the player itself adds.
void addPlayerStages(QStringList& stages, const SignalPathVerifier::Setup& setup)
{
    // An equaliser counts as soon as it is enabled; its settings are not looked at.
    if (setup.volume < 1)
        stages << QString::fromLatin1(SignalPathVerification::volumeStage);
    if (setup.equaliser && setup.equaliser->isEnabled)
        stages << QString::fromLatin1(SignalPathVerification::equaliserStage);
}

// Gives the bits that carry sample values, not the storage size: 24 in a 32-bit container is still
// 24. Zero means the format is not listed, and the caller then names no format stage.
int bitsOfServerFormat(pa_sample_format_t format)
{
    switch (format) {
    case PA_SAMPLE_S16LE: return 16;
    case PA_SAMPLE_S24LE:
    case PA_SAMPLE_S24_32LE: return 24;
    case PA_SAMPLE_S32LE: return 32;
    // A float's 24-bit mantissa holds every integer sample of up to 24 bits.
    case PA_SAMPLE_FLOAT32LE: return 24;
    default: return 0;
    }
}

// Searches the known device formats by their ALSA name. Zero means none matched, which
// judgeDirectStream takes as too narrow for a file of known bit depth.
int bitsOfAlsaFormat(const QString& format)
{
    for (AudioSampleFormat candidate : AlsaFormatChoice::deviceFormats) {
        if (AlsaFormatChoice::alsaName(candidate) == format)
            return significantBits(candidate);
    }
    return 0;
}

// Renders silence: the direct check opens the device as playback would, without playing anything.
class SilentSource final : public AudioRenderSource {
public:
    void render(float* interleaved, std::size_t frameCount) noexcept override
    {
        // The buffer holds frames times channels: 256 stereo frames are 512 floats. A wrong
        // channel count would leave part of it unfilled or write past its end.
        std::fill(interleaved, interleaved + frameCount * channels, 0.0f);
    }
    // Must be set to the stream's channel count before the output is opened with this source.
    std::size_t channels = 2;
};

} // namespace

// Looks for a place in the recording where the reference starts and then runs on without a
// difference. Both lists are cut into frames of the same width, and samples are compared for exact
// equality, so any scaling or dithering that changes a sample breaks the match.
SignalPathVerifier::Comparison SignalPathVerifier::compare(const std::vector<double>& reference,
                                                           const std::vector<double>& recorded, int channels)
{
    Comparison comparison;
    // At least one, because the sizes are divided by it. Samples that do not fill a last frame are
    // ignored.
    const auto width = static_cast<std::size_t>(std::max(channels, 1));
    const std::size_t referenceFrames = reference.size() / width;
    const std::size_t recordedFrames = recorded.size() / width;
    const auto frameAt = [&](const std::vector<double>& samples, std::size_t frame) { return samples.begin() + frame * width; };
    // Leading silence is skipped because it would match the silence recorded before playback
    // began, and so give a false alignment.
    std::size_t first = 0;
    while (first < referenceFrames
           && std::all_of(frameAt(reference, first), frameAt(reference, first) + width, [](double v) { return v == 0; }))
        ++first;
    // An empty or wholly silent reference offers nothing to align by, so the result stays at not
    // held, with zero frames.
    if (first == referenceFrames)
        return comparison;
    // The first frame may occur by chance elsewhere in the recording, so a failed alignment does
    // not end the search; the next matching frame is tried.
    for (std::size_t start = 0; start < recordedFrames; ++start) {
        if (!std::equal(frameAt(reference, first), frameAt(reference, first) + width, frameAt(recorded, start)))
            continue;
        // Compares as far as both lists reach. With 100 reference frames left and a match at frame
        // 30 of 125 recorded ones, 95 are compared, which is enough for the required share.
        const std::size_t frames = std::min(referenceFrames - first, recordedFrames - start);
        std::size_t equal = 0;
        while (equal < frames
               && std::equal(frameAt(reference, first + equal), frameAt(reference, first + equal) + width,
                             frameAt(recorded, start + equal)))
            ++equal;
        // Keeps the longest equal run of all attempts, so that a failed check can still tell how
        // far the samples agreed.
        comparison.comparedFrames = std::max<qint64>(comparison.comparedFrames, static_cast<qint64>(equal));
        if (equal == frames && frames >= requiredShare * (referenceFrames - first)) {
            comparison.holdsReference = true;
            comparison.comparedFrames = static_cast<qint64>(frames);
            return comparison;
        }
    }
    return comparison;
}

// Plays the stretch for real and blocks in a local event loop until it has ended. The verdict
// rests on the recorded samples; the sink's parameters add the conditions on rate and channels,
// and explain a failure.
SignalPathVerification SignalPathVerifier::throughSoundServer(const ZorvFilePath& path, const QString& sinkName,
                                                              const Setup& setup)
{
    const AudioFile file(path);
    PulseDeviceSession session;
    const std::vector<PulseSinkDescription> sinks = session.sinks();
    // The default sink is resolved to its name here, so that the capture, the player and the
    // stream count all use the same sink.
    const QString wanted = sinkName.isEmpty() ? session.serverInfo().defaultSinkName : sinkName;
    const auto sink = std::find_if(sinks.begin(), sinks.end(), [&](const PulseSinkDescription& s) { return s.name == wanted; });
    if (sink == sinks.end())
        throw AudioDeviceError(QStringLiteral("No output device named “%1”.").arg(wanted));

    SignalPathVerification verification;
    verification.takenAt = QDateTime::currentDateTimeUtc();
    verification.method = QStringLiteral("monitorCapture");
    verification.device = sink->name;
    verification.fileRateHz = file.processingFormat().sampleRate;
    verification.fileBits = file.fileFormat().pcmBitsPerChannel();
    verification.fileChannels = file.processingFormat().channelCount;
    verification.deviceRateHz = sink->sampleRate;
    verification.deviceFormat = QString::fromLatin1(pa_sample_format_to_string(sink->sampleFormat));
    verification.deviceChannels = sink->channelCount;

    // The shorter of the file and two seconds: at 44100 Hz that is at most 88200 frames. A length
    // of zero or less counts as unknown and gives the full two seconds.
    const auto stretchFrames = static_cast<std::int64_t>(std::min<double>(
        file.length() > 0 ? file.length() : verification.fileRateHz * stretchSeconds, verification.fileRateHz * stretchSeconds));
    const std::vector<double> reference = decodedStretch(path, stretchFrames, verification.fileChannels);

    // Recording in the sink's own format, rate and channels avoids a conversion of the monitor's
    // samples, which would spoil an exact comparison.
    const pa_sample_spec spec {sink->sampleFormat, sink->sampleRate, static_cast<std::uint8_t>(sink->channelCount)};
    // Created before the engine, so that the recording does not miss the start of the stretch.
    PulseMonitorCapture capture(sink->name, spec);
    int otherStreams = 0;
    QString playbackError;
    {
        // The inner scope ends the engine before the recording is judged. Its output is tied to
        // the chosen sink, not to whatever the default is.
        MusicPlaybackEngine engine(std::make_unique<PulseAudioOutput>(sink->name));
        engine.setSpectrumEnabled(false);
        engine.setHighFrequencyProgressEnabled(false);
        engine.setGaplessEnabled(false);
        // Volume and equaliser are applied as given, since the check is about the path with these
        // settings.
        engine.setVolume(static_cast<float>(setup.volume));
        if (setup.equaliser)
            engine.setEQConfiguration(*setup.equaliser);
        QEventLoop loop;
        QTimer stretchEnd;
        stretchEnd.setSingleShot(true);
        QObject::connect(&stretchEnd, &QTimer::timeout, &loop, &QEventLoop::quit);
        // A file shorter than the stretch finishes by itself; the loop then runs on for the tail
        // so that the last samples can reach the monitor.
        engine.onTrackFinished = [&](const AudioTrack&) { QTimer::singleShot(tailMilliseconds, &loop, &QEventLoop::quit); };
        engine.onError = [&](const QString& message) {
            playbackError = message;
            loop.quit();
        };
        // The loop is the timer's context, so the count is dropped if the loop is gone before 300
        // ms have passed. A failed count leaves the number at zero and does not spoil the check.
        QTimer::singleShot(streamCountDelayMilliseconds, &loop, [&] {
            try {
                // Ours is one of them.
                otherStreams = std::max(0, session.streamCountOn(sink->index) - 1);
            } catch (const AudioDeviceError&) {
            }
        });
        // Started before playback, so the loop ends even if no callback arrives. For 88200 frames
        // at 44100 Hz it runs 2000 + 600 = 2600 ms.
        stretchEnd.start(static_cast<int>(std::ceil(stretchFrames / verification.fileRateHz * 1000)) + tailMilliseconds);
        engine.play(trackFor(path), 0);
        loop.exec();
        // Shut down while the loop still exists, because the callbacks refer to it and to the
        // local variables.
        engine.shutdown();
    }
    if (!playbackError.isEmpty())
        throw AudioDeviceError(playbackError);

    const Comparison comparison = compare(reference, capture.samples(), verification.deviceChannels);
    verification.comparedFrames = comparison.comparedFrames;
    // Equal samples alone are not enough: the sink must also run with the file's channel count and
    // rate. Rates are floating point, so a difference below half a hertz counts as equal.
    verification.bitPerfect = comparison.holdsReference && verification.deviceChannels == verification.fileChannels
        && std::abs(verification.deviceRateHz - verification.fileRateHz) < 0.5;
    if (verification.bitPerfect) {
        verification.note = QStringLiteral("The sink's monitor held the file's %1 decoded frames sample for sample.")
                                .arg(comparison.comparedFrames);
        return verification;
    }
    // The causes are read from the setup and the sink's parameters, not from the recording, so
    // they are likely explanations and several may apply at once.
    addPlayerStages(verification.alteredBy, setup);
    if (std::abs(verification.deviceRateHz - verification.fileRateHz) >= 0.5)
        verification.alteredBy << SignalPathVerification::resampledStage(verification.fileRateHz, verification.deviceRateHz);
    const int sinkBits = bitsOfServerFormat(sink->sampleFormat);
    // Zero bits on either side means unknown or lossy, and then no narrowing can be claimed. A
    // 24-bit file on a 16-bit sink gives “format (24 → 16 bits)”.
    if (verification.fileBits > 0 && sinkBits > 0 && sinkBits < verification.fileBits)
        verification.alteredBy << SignalPathVerification::formatStage(verification.fileBits, sinkBits);
    if (verification.deviceChannels != verification.fileChannels)
        verification.alteredBy << SignalPathVerification::channelsStage(verification.fileChannels, verification.deviceChannels);
    if (otherStreams > 0)
        verification.alteredBy << QString::fromLatin1(SignalPathVerification::mixedStage);
    verification.note = verification.alteredBy.isEmpty()
        ? QStringLiteral("The sink's monitor did not hold the file's samples, and nothing in the setup explains it.")
        : QStringLiteral("The sink's monitor did not hold the file's samples.");
    return verification;
}

// Compares parameters only, so comparedFrames stays zero. The caller fills in method, device, note
// and time. A 24-bit stereo file at 96000 Hz on a stereo S16_LE device at 48000 Hz gets two
// stages, resampled and format, and is not bit-perfect.
SignalPathVerification SignalPathVerifier::judgeDirectStream(double fileRateHz, int fileBits, int fileChannels,
                                                             const KernelStreamParameters& running, const Setup& setup)
{
    SignalPathVerification verification;
    verification.fileRateHz = fileRateHz;
    verification.fileBits = fileBits;
    verification.fileChannels = fileChannels;
    verification.deviceRateHz = running.rate;
    verification.deviceFormat = running.format;
    verification.deviceChannels = running.channels;
    addPlayerStages(verification.alteredBy, setup);
    if (std::abs(running.rate - fileRateHz) >= 0.5)
        verification.alteredBy << SignalPathVerification::resampledStage(fileRateHz, running.rate);
    const int deviceBits = bitsOfAlsaFormat(running.format);
    if (fileBits > 0 && deviceBits < fileBits)
        verification.alteredBy << SignalPathVerification::formatStage(fileBits, deviceBits);
    if (running.channels != fileChannels)
        verification.alteredBy << SignalPathVerification::channelsStage(fileChannels, running.channels);
    // Here the verdict follows from the list, so a new kind of alteration must add a stage above
    // this line to count.
    verification.bitPerfect = verification.alteredBy.isEmpty();
    return verification;
}

SignalPathVerification SignalPathVerifier::throughDirectOutput(const ZorvFilePath& path, const QString& pcmName,
                                                               const Setup& setup)
{
    const AudioFile file(path);
    const AudioStreamFormat format {file.processingFormat().sampleRate, file.processingFormat().channelCount,
                                    sampleFormatForSourceBits(file.fileFormat().pcmBitsPerChannel())};
    // Declared before the output, so it is destroyed after it and outlives the stream that renders
    // from it.
    SilentSource source;
    source.channels = static_cast<std::size_t>(format.channelCount);
    AlsaAudioOutput output(pcmName);
    output.open(format, source);
    std::optional<KernelStreamParameters> running;
    QString note;
    QString method;
    // The hardware's own parameters are preferred; if their file gives none, method and note are
    // replaced by the fallback below.
    if (const std::optional<AlsaAudioOutput::KernelDevice> kernel = output.kernelDevice()) {
        const QString parametersFile =
            KernelStreamParameters::path(setup.procAsoundRoot, kernel->card, kernel->device, kernel->subdevice);
        running = KernelStreamParameters::read(parametersFile);
        method = QStringLiteral("kernelParameters");
        note = QStringLiteral("The kernel runs the device as %1 says; no plugin stands between.").arg(parametersFile);
    }
    if (!running) {
        // Plugins stand between (or the kernel's file cannot be read): alsa-lib's view of the stream.
        const AudioStreamFormat device = *output.deviceFormat();
        running = KernelStreamParameters {AlsaFormatChoice::alsaName(device.sampleFormat), device.sampleRate,
                                          device.channelCount};
        method = QStringLiteral("alsaParameters");
        note = QStringLiteral("ALSA plugins (%1) stand between the player and the hardware; these are the parameters "
                              "the player opened them with.")
                   .arg(output.pcmType());
    }
    // Closed only now, because the kernel shows a stream's parameters only while it is open.
    output.close();
    SignalPathVerification verification = judgeDirectStream(format.sampleRate, file.fileFormat().pcmBitsPerChannel(),
                                                            format.channelCount, *running, setup);
    verification.takenAt = QDateTime::currentDateTimeUtc();
    verification.method = method;
    verification.device = QStringLiteral("alsa:") + pcmName;
    verification.note = note;
    return verification;
}
