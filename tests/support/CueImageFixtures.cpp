/*
 * Builds a test album as one audio file plus the text of a matching cue sheet. Both are driven by
 * the same list of track lengths in CD frames: make() renders a tone per entry with sox and joins
 * them, while sheet() sums the same entries for its INDEX times. Sample positions come from those
 * sums too, so a test can compare a recording with the place the sheet names.
 */
#include "support/CueImageFixtures.h"

#include "support/ExternalTool.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <numeric>

int CueToneImage::startCdFrame(int number) const
{
    // Sums the lengths before the track: with lengths {150, 225}, track 1 starts at 0 and track 2
    // at 150. One past the last track is also accepted and gives the total, 375.
    return std::accumulate(trackCdFrames.begin(), trackCdFrames.begin() + (number - 1), 0);
}

std::int64_t CueToneImage::startSample(int number) const
{
    // Widened before multiplying, since at 44100 Hz a 32-bit product would overflow after about
    // 48,700 CD frames, under eleven minutes. Multiplying first also keeps the division exact
    // where it can be: 150 frames give 88200 samples.
    return static_cast<std::int64_t>(startCdFrame(number)) * sampleRate / 75;
}

std::int64_t CueToneImage::totalSamples() const
{
    return startSample(static_cast<int>(trackCdFrames.size()) + 1);
}

CueToneImage CueToneImage::make(const QString& path, std::vector<int> trackCdFrames, int sampleRate, int bits)
{
    CueToneImage image{path, sampleRate, std::move(trackCdFrames)};
    QDir().mkpath(QFileInfo(path).path());
    // sox joins into a WAV in either case; for another extension it is an intermediate that flac
    // encodes below.
    const QString wav = path.endsWith(QStringLiteral(".wav")) ? path : path + QStringLiteral(".source.wav");
    QStringList pieces;
    for (std::size_t t = 0; t < image.trackCdFrames.size(); ++t) {
        const std::int64_t samples = static_cast<std::int64_t>(image.trackCdFrames[t]) * sampleRate / 75;
        const QString piece = QStringLiteral("%1.piece%2.wav").arg(path).arg(t);
        const ExternalToolRun made = runExternalTool(QStringLiteral("sox"),
            // The null input takes the rate first: a length in samples counts at the input's rate.
            {QStringLiteral("-r"), QString::number(sampleRate), QStringLiteral("-b"), QString::number(bits),
             QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-n"), piece, QStringLiteral("synth"), QStringLiteral("%1s").arg(samples),
             // Each tone starts at its peak (a quarter period in), never at silence, so that a recording
             // shows exactly where a track's first and last frames are.
             QStringLiteral("sine"), QString::number(220 * (t + 1)), QStringLiteral("0"), QStringLiteral("25"),
             QStringLiteral("vol"), QStringLiteral("0.5")});
        EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
        pieces << piece;
    }
    const ExternalToolRun joined = runExternalTool(QStringLiteral("sox"), pieces + QStringList{wav});
    EXPECT_EQ(joined.exitCode, 0) << joined.err.toStdString();
    for (const QString& piece : std::as_const(pieces))
        QFile::remove(piece);
    // For a .wav path the joined file is the image itself, so it must not be removed.
    if (wav != path) {
        const ExternalToolRun encoded = runExternalTool(QStringLiteral("flac"),
            {QStringLiteral("--silent"), QStringLiteral("-f"), QStringLiteral("-o"), path, wav});
        EXPECT_EQ(encoded.exitCode, 0) << encoded.err.toStdString();
        QFile::remove(wav);
    }
    return image;
}

QString CueToneImage::cueTime(int cdFrames)
{
    // Minutes are not wrapped into hours. For example, 4651 frames are 62 seconds and 1 frame,
    // written 01:02:01.
    return QStringLiteral("%1:%2:%3")
        .arg(cdFrames / 75 / 60, 2, 10, QLatin1Char('0'))
        .arg(cdFrames / 75 % 60, 2, 10, QLatin1Char('0'))
        .arg(cdFrames % 75, 2, 10, QLatin1Char('0'));
}

QString CueToneImage::sheet(const QString& fileName, const QStringList& titles) const
{
    QString text = QStringLiteral("REM GENRE Ambient\nREM DATE 2019\nPERFORMER \"The Tones\"\nTITLE \"Five Pitches\"\nFILE \"%1\" WAVE\n").arg(fileName);
    for (int number = 1; number <= static_cast<int>(trackCdFrames.size()); ++number) {
        text += QStringLiteral("  TRACK %1 AUDIO\n").arg(number, 2, 10, QLatin1Char('0'));
        // A list shorter than the album is fine: tracks past its end fall back to "Tone N".
        text += QStringLiteral("    TITLE \"%1\"\n").arg(titles.value(number - 1, QStringLiteral("Tone %1").arg(number)));
        text += QStringLiteral("    PERFORMER \"Performer %1\"\n").arg(number);
        text += QStringLiteral("    INDEX 01 %1\n").arg(cueTime(startCdFrame(number)));
    }
    return text;
}
