/*
 * Makes audio files by running command-line tools and hands back their paths, so calls can be
 * chained: the path from make serves as the source for soxConvert, ffmpegResample, throughMp3 or
 * throughAac. Every tool runs through run, which records a test failure on a nonzero exit code and
 * returns the path anyway. Every output path comes from nextName, whose counter all of them share.
 * make also derives its noise seeds from that counter, so the same order of calls on a fresh
 * object gives the same seeds.
 */
#include "AuthenticityFixtures.h"

#include "support/ExternalTool.h"

#include <gtest/gtest.h>

QString AuthenticityFixtures::materialName(Material material)
{
    switch (material) {
    case Material::pinkNoise: return QStringLiteral("pink noise");
    case Material::brownNoise: return QStringLiteral("brown noise");
    case Material::sawtoothChord: return QStringLiteral("sawtooth chord");
    case Material::speechBursts: return QStringLiteral("speech-like bursts");
    case Material::quietPassage: return QStringLiteral("quiet passage");
    }
    return {};
}

QString AuthenticityFixtures::make(Material material, int sampleRate, int bits, double seconds)
{
    // FFmpeg's sources compute every sample at the output rate, so they fill the whole band; sox's
    // generators stop at 24 kHz whatever the rate.
    const QString noise = QStringLiteral("anoisesrc=color=%1:sample_rate=%2:amplitude=%3:duration=%4:seed=%5");
    // Called before nextName raises m_count, so a call at count 0 takes seeds 1 and 2, and one at
    // count 1 takes 3 and 4. Different seeds keep left and right independent, and a later file
    // never repeats them. amerge joins the two mono sources into one stereo stream.
    const auto stereoNoise = [&](const QString& color, double amplitude) {
        return QStringLiteral("%1[l];%2[r];[l][r]amerge=inputs=2")
            .arg(noise.arg(color).arg(sampleRate).arg(amplitude).arg(seconds).arg(2 * m_count + 1),
                 noise.arg(color).arg(sampleRate).arg(amplitude).arg(seconds).arg(2 * m_count + 2));
    };
    QString graph;
    switch (material) {
    case Material::pinkNoise: graph = stereoNoise(QStringLiteral("pink"), 0.5); break;
    case Material::brownNoise: graph = stereoNoise(QStringLiteral("brown"), 0.7); break;
    case Material::sawtoothChord: // naive sawtooths: harmonics, and their reflections, up to the top of the band
        // The bar separates the channels: 220 and 277.18 Hz left, 329.63 and 164.81 Hz right. Each
        // tooth spans −0.2 to 0.2, so a channel stays within ±0.4. The commas inside mod are
        // escaped because a bare comma would end the filter.
        graph = QStringLiteral("aevalsrc=0.2*(2*mod(220*t\\,1)-1)+0.2*(2*mod(277.18*t\\,1)-1)|0.2*(2*mod(329.63*t\\,1)-1)"
                               "+0.2*(2*mod(164.81*t\\,1)-1):s=%1:d=%2")
                    .arg(sampleRate)
                    .arg(seconds);
        break;
    case Material::speechBursts: // noise switched on and off four times a second, like syllables
        graph = stereoNoise(QStringLiteral("pink"), 0.5) + QStringLiteral(",tremolo=f=4:d=1");
        break;
    case Material::quietPassage: graph = stereoNoise(QStringLiteral("pink"), 0.01); break; // about −50 dBFS
    }
    const QString output = nextName(QStringLiteral("material"), QStringLiteral("flac"));
    // bits only chooses between two sample formats: up to 16 gives s16, anything above gives s32.
    return run(QStringLiteral("ffmpeg"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-filter_complex"), graph, QStringLiteral("-sample_fmt"),
                bits > 16 ? QStringLiteral("s32") : QStringLiteral("s16"), QStringLiteral("-c:a"), QStringLiteral("flac"), output},
               output);
}

QString AuthenticityFixtures::soxConvert(const QString& source, int sampleRate, int bits)
{
    const QString output = nextName(QStringLiteral("sox"), QStringLiteral("flac"));
    // sox applies options to the file name that follows them, so -r and -b describe the output
    // here, not the source.
    return run(QStringLiteral("sox"), {source, QStringLiteral("-r"), QString::number(sampleRate), QStringLiteral("-b"), QString::number(bits), output},
               output);
}

QString AuthenticityFixtures::ffmpegResample(const QString& source, int sampleRate)
{
    const QString output = nextName(QStringLiteral("ffmpeg"), QStringLiteral("flac"));
    return run(QStringLiteral("ffmpeg"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), source, QStringLiteral("-ar"), QString::number(sampleRate),
                QStringLiteral("-sample_fmt"), QStringLiteral("s32"), QStringLiteral("-c:a"), QStringLiteral("flac"), output},
               output);
}

QString AuthenticityFixtures::throughMp3(const QString& source, int kbps)
{
    // lame gets a 16-bit WAV whatever the depth of the source. A failing step does not stop the
    // chain: the next tool still runs on whatever was left behind.
    const QString wav = nextName(QStringLiteral("for-lame"), QStringLiteral("wav"));
    run(QStringLiteral("sox"), {source, QStringLiteral("-b"), QStringLiteral("16"), wav}, wav);
    const QString mp3 = nextName(QStringLiteral("lame"), QStringLiteral("mp3"));
    run(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-b"), QString::number(kbps), wav, mp3}, mp3);
    const QString output = nextName(QStringLiteral("from-mp3"), QStringLiteral("flac"));
    return run(QStringLiteral("ffmpeg"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), mp3, QStringLiteral("-sample_fmt"), QStringLiteral("s16"), output},
               output);
}

QString AuthenticityFixtures::throughAac(const QString& source, int kbps)
{
    const QString m4a = nextName(QStringLiteral("aac"), QStringLiteral("m4a"));
    run(QStringLiteral("ffmpeg"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), source, QStringLiteral("-c:a"), QStringLiteral("aac"),
         QStringLiteral("-b:a"), QStringLiteral("%1k").arg(kbps), m4a},
        m4a);
    const QString output = nextName(QStringLiteral("from-aac"), QStringLiteral("flac"));
    return run(QStringLiteral("ffmpeg"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), m4a, QStringLiteral("-sample_fmt"), QStringLiteral("s16"), output},
               output);
}

QString AuthenticityFixtures::run(const QString& program, const QStringList& arguments, const QString& output)
{
    const ExternalToolRun result = runExternalTool(program, arguments);
    // ASSERT_EQ would not compile here, as it returns without a value from a function that must
    // return a QString.
    EXPECT_EQ(result.exitCode, 0) << program.toStdString() << ": " << result.err.toStdString();
    return output;
}

QString AuthenticityFixtures::nextName(const QString& stem, const QString& extension)
{
    // The count rises before use and is common to all stems, so material-1.flac may be followed by
    // sox-2.flac. No name repeats within one object; ffmpeg runs without -y and would not simply
    // overwrite an existing file.
    return m_directory.filePath(QStringLiteral("%1-%2.%3").arg(stem).arg(++m_count).arg(extension));
}
