#pragma once

#include "kit/files/ZorvFilePath.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>

// An audio file opened for reading through FFmpeg: what it holds and how it will be decoded.
// Opening checks that a decoder for its audio stream exists and starts. Decoded audio is 32-bit float,
// one buffer per channel, at the file's own rate and channel count (the processing format); DSD is
// decoded to PCM at a 32nd of its bit rate (88.2 kHz for DSD64, 176.4 kHz for DSD128).
// One instance per thread at a time.
class AudioFile {
public:
    class OpenError : public std::runtime_error {
    public:
        explicit OpenError(const QString& description) : std::runtime_error(description.toStdString()) {}
        QString description() const { return QString::fromUtf8(what()); }
    };

    struct ProcessingFormat {
        double sampleRate = 0; // Hz
        int channelCount = 0;
    };

    struct FileFormat {
        QString codecName;       // FFmpeg's short codec name: "flac", "alac", "pcm_s24le", "mp3", …
        double sampleRate = 0;   // Hz
        int channelCount = 0;
        // Bits of each stored sample: the PCM sample size, or the raw depth a lossless codec decodes to.
        // 0 for lossy codecs, which have none.
        int bitsPerChannel = 0;
        bool isAppleLossless = false;
        // One-bit audio: `sampleRate` is its bit rate per channel (2.8224 MHz for DSD64) and
        // `bitsPerChannel` 1, while it decodes to PCM at an eighth of that rate.
        bool isDSD = false;

        // The depth decoded samples need to be carried unchanged: DSD decodes to more than 16 bits of PCM.
        int pcmBitsPerChannel() const { return isDSD ? 24 : bitsPerChannel; }
    };

    // Throws OpenError, with a description naming the file and the cause, for files without a decodable
    // audio stream.
    explicit AudioFile(const ZorvFilePath& path);

    // A DSF file's audio is stored in whole blocks; its format chunk says how many one-bit samples of
    // each channel are audio. Nothing when the header is not a DSF one.
    static std::optional<std::int64_t> dsfSampleCount(const ZorvFilePath& path);

    const ZorvFilePath& path() const { return m_path; }
    const ProcessingFormat& processingFormat() const { return m_processingFormat; }
    const FileFormat& fileFormat() const { return m_fileFormat; }
    // Frames per channel; 0 when the container does not say.
    std::int64_t length() const { return m_length; }
    double duration() const { return m_processingFormat.sampleRate > 0 ? m_length / m_processingFormat.sampleRate : 0; }

private:
    ZorvFilePath m_path;
    ProcessingFormat m_processingFormat;
    FileFormat m_fileFormat;
    std::int64_t m_length = 0;
};
