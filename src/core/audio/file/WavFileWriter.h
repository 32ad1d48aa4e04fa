#pragma once

#include <QSaveFile>
#include <QString>

#include <cstdint>
#include <span>

// Writes a RIFF/WAVE file of interleaved little-endian integer PCM from blocks of float samples, one
// buffer per channel. Samples are scaled by 2^(bits−1), rounded to the nearest integer and clamped; no
// dither. The file appears only when finish() succeeds, replacing any file of that name.
// Not thread-safe: one thread writes one file.
class WavFileWriter {
public:
    // Throws ZorvFileError when the file cannot be created.
    WavFileWriter(const QString& path, int sampleRate, int channelCount, int bitsPerSample);
    ~WavFileWriter();

    // Appends `frameCount` frames: channels[c][i] is sample i of channel c. Throws ZorvFileError.
    void write(std::span<const float* const> channels, qsizetype frameCount);
    // Completes the header and replaces the target file. Throws ZorvFileError.
    void finish();

    std::int64_t framesWritten() const { return m_framesWritten; }

private:
    void writeHeader(std::uint32_t dataBytes);
    void check(bool succeeded) const;

    QSaveFile m_file;
    const int m_sampleRate;
    const int m_channelCount;
    const int m_bytesPerSample;
    std::int64_t m_framesWritten = 0;
    QByteArray m_buffer;
};
