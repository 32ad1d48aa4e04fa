/*
 * Generates the test signal as audio files and checks played audio against it, sample for sample.
 * writeToneFile computes a stereo signal, writes it as WAV and, for the other containers it knows,
 * hands that WAV to a command-line encoder; the ToneFile it returns pairs the final path with the
 * samples computed before encoding. Those samples can then serve as the expected side in
 * findExactly and isToneFrom. The other helpers wrap a path in an AudioTrack and pump Qt events,
 * for which ensureCoreApplication has to run first.
 */
#include "PlaybackFixtures.h"

#include "core/audio/file/WavFileWriter.h"
#include "support/ExternalTool.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

// The left channel glides upwards so that the signal never repeats: every stretch of it can be found
// in a recording at exactly one place.
constexpr double leftStartHz = 300.0;
constexpr double leftGlideHzPerSecond = 50.0;
constexpr double rightHz = 1234.567;
constexpr double amplitude = 0.5;

} // namespace

ToneFile writeToneFile(const QString& folder, const QString& name, int sampleRate, int bitsPerSample,
    std::int64_t firstFrame, std::int64_t frameCount, const QString& container)
{
    ToneFile tone;
    tone.sampleRate = sampleRate;
    tone.channelCount = 2;
    tone.frameCount = frameCount;
    // One integer step is 1/scale, for instance 1/32768 at 16 bits. Rounding to whole steps before
    // storing makes the floats equal to what the file's integers decode to; a float's 24-bit
    // significand holds 24-bit samples without loss.
    const double scale = std::ldexp(1.0, bitsPerSample - 1);
    std::vector<float> left(frameCount), right(frameCount);
    tone.samples.resize(frameCount * 2);
    for (std::int64_t i = 0; i < frameCount; ++i) {
        // Time counts from the start of the whole signal, not of this piece, so a piece starting
        // at frame 30011 carries on the phase where one ending there stopped.
        const double t = static_cast<double>(firstFrame + i) / sampleRate;
        // Phase in cycles is the integral of the gliding frequency 300 + 50t, hence the halved
        // square: at t = 2 s it is 600 + 100 = 700 cycles, while the pitch has reached 400 Hz.
        const double leftPhase = leftStartHz * t + leftGlideHzPerSecond * t * t / 2;
        left[i] = static_cast<float>(std::round(amplitude * std::sin(2 * std::numbers::pi * leftPhase) * scale) / scale);
        right[i] = static_cast<float>(std::round(amplitude * std::sin(2 * std::numbers::pi * rightHz * t) * scale) / scale);
        tone.samples[2 * i] = left[i];
        tone.samples[2 * i + 1] = right[i];
    }
    const QString wavPath = QDir(folder).filePath(name + QStringLiteral(".wav"));
    WavFileWriter writer(wavPath, sampleRate, 2, bitsPerSample);
    const float* channels[] = {left.data(), right.data()};
    writer.write(channels, frameCount);
    writer.finish();
    // Remains the result for "wav" and for a container name that no branch below matches.
    tone.path = wavPath;
    if (container == QStringLiteral("flac")) {
        tone.path = QDir(folder).filePath(name + QStringLiteral(".flac"));
        const ExternalToolRun run = runExternalTool(QStringLiteral("flac"),
            {QStringLiteral("--silent"), QStringLiteral("--force"), QStringLiteral("-o"), tone.path, wavPath});
        if (run.exitCode != 0)
            throw std::runtime_error("flac failed: " + run.err.toStdString());
        // The intermediate WAV goes only after a successful encode; when the encoder fails, the
        // exception leaves it in the folder.
        QFile::remove(wavPath);
    } else if (container == QStringLiteral("opus") || container == QStringLiteral("ogg")) {
        // Lossy: `samples` stays the signal before encoding, which the decoded audio only resembles.
        tone.path = QDir(folder).filePath(name + u'.' + container);
        const ExternalToolRun run = runExternalTool(QStringLiteral("ffmpeg"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"), wavPath, QStringLiteral("-c:a"),
             container == QStringLiteral("opus") ? QStringLiteral("libopus") : QStringLiteral("libvorbis"), tone.path});
        if (run.exitCode != 0)
            throw std::runtime_error(container.toStdString() + " encoding failed: " + run.err.toStdString());
        QFile::remove(wavPath);
    } else if (container == QStringLiteral("wv") || container == QStringLiteral("tta")) {
        // WavPack by its own encoder, TTA by FFmpeg's: both lossless, neither with an encoder delay.
        tone.path = QDir(folder).filePath(name + u'.' + container);
        const ExternalToolRun run = container == QStringLiteral("wv")
            ? runExternalTool(QStringLiteral("wavpack"), {QStringLiteral("-q"), QStringLiteral("-y"), wavPath, QStringLiteral("-o"), tone.path})
            : runExternalTool(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"),
                                                         wavPath, QStringLiteral("-c:a"), QStringLiteral("tta"), tone.path});
        if (run.exitCode != 0)
            throw std::runtime_error(container.toStdString() + " encoding failed: " + run.err.toStdString());
        QFile::remove(wavPath);
    }
    return tone;
}

AudioTrack trackFor(const QString& path, double duration)
{
    AudioTrack track;
    // Each call makes a new id, so two tracks for the same path are still told apart.
    track.id = QUuid::createUuid();
    track.url = QUrl::fromLocalFile(path);
    track.title = QFileInfo(path).completeBaseName();
    track.duration = duration;
    return track;
}

bool processEventsUntil(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before any event is handled and once more after the loop, so it must
    // tolerate repeated calls, and one that comes true in the last round still counts.
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return done();
}

void ensureCoreApplication()
{
    // QCoreApplication keeps references to argc and argv for its whole life, so they are static;
    // the application itself is never deleted.
    static int argc = 1;
    static char name[] = "playback_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

std::int64_t findExactly(const std::vector<float>& recorded, const std::vector<float>& expected, int channelCount)
{
    // An empty expectation counts as not found instead of matching at offset 0.
    if (expected.empty() || recorded.size() < expected.size())
        return -1;
    const std::size_t frames = recorded.size() / channelCount;
    const std::size_t expectedFrames = expected.size() / channelCount;
    // Steps by whole frames, so channels stay aligned and the result is a frame offset: 4 expected
    // frames in 10 recorded ones are tried at 0 to 6.
    for (std::size_t start = 0; start + expectedFrames <= frames; ++start) {
        if (!std::equal(expected.begin(), expected.begin() + channelCount * 8, recorded.begin() + start * channelCount))
            continue;
        if (std::equal(expected.begin(), expected.end(), recorded.begin() + start * channelCount))
            return static_cast<std::int64_t>(start);
    }
    return -1;
}

testing::AssertionResult isToneFrom(const std::vector<float>& rendered, const ToneFile& tone, std::int64_t firstFrame,
    std::size_t frameCount)
{
    const auto channels = static_cast<std::size_t>(tone.channelCount);
    if (rendered.size() != frameCount * channels)
        return testing::AssertionFailure() << rendered.size() / std::max<std::size_t>(channels, 1) << " frames rendered, not "
                                           << frameCount;
    const auto first = static_cast<std::size_t>(firstFrame) * channels;
    // This check must precede the comparison, because std::mismatch reads as many tone samples as
    // were rendered without knowing where they end.
    if (first + rendered.size() > tone.samples.size())
        return testing::AssertionFailure() << "the tone has only " << tone.frameCount << " frames";
    const auto differs = std::mismatch(rendered.begin(), rendered.end(), tone.samples.begin() + static_cast<std::ptrdiff_t>(first));
    // The reported index counts interleaved samples from the start of the render: in stereo, 7 is
    // the right channel of frame 3.
    if (differs.first != rendered.end())
        return testing::AssertionFailure() << "sample " << differs.first - rendered.begin() << " is " << *differs.first
                                           << ", the tone's is " << *differs.second;
    return testing::AssertionSuccess();
}
