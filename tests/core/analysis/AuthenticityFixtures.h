#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Audio files made at test time with sox, ffmpeg and lame for the authenticity analysis: varied
// material, then padded, resampled or passed through a lossy encoder the way such files are made.
// A failing tool fails the test that asked for the file.
class AuthenticityFixtures {
public:
    enum class Material { pinkNoise, brownNoise, sawtoothChord, speechBursts, quietPassage };

    static QString materialName(Material material);

    // Stereo material with independent channels, `seconds` long, at `sampleRate` and `bits`, as FLAC.
    QString make(Material material, int sampleRate, int bits, double seconds = 6);
    // `source` converted with sox to `sampleRate`/`bits` (sox's default high-quality resampler).
    QString soxConvert(const QString& source, int sampleRate, int bits);
    // `source` resampled with ffmpeg's resampler to `sampleRate` as 24-bit FLAC.
    QString ffmpegResample(const QString& source, int sampleRate);
    // `source` through lame at `kbps`, decoded back into 16-bit FLAC.
    QString throughMp3(const QString& source, int kbps);
    // `source` through ffmpeg's AAC encoder at `kbps`, decoded back into 16-bit FLAC.
    QString throughAac(const QString& source, int kbps);

    QString path(const QString& name) const { return m_directory.filePath(name); }

private:
    QString run(const QString& program, const QStringList& arguments, const QString& output);
    QString nextName(const QString& stem, const QString& extension);

    QTemporaryDir m_directory;
    int m_count = 0;
};
