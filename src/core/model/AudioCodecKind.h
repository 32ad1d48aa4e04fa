#pragma once

#include <QSet>
#include <QString>

#include <array>
#include <optional>

// The closed set of audio formats the library knows, with their labels, lossless flag and quality rank.
// Stored in files by its raw value.
class AudioCodecKind {
public:
    enum Value { flac, alac, wav, aiff, m4a, aac, mp3, caf, opus, vorbis, speex, wavpack, wavpackLossy, ape, tta, dsd, other };
    static constexpr int caseCount = other + 1;

    constexpr AudioCodecKind(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    QString rawValue() const;
    // Exact, case-sensitive match of a raw value.
    static std::optional<AudioCodecKind> fromRawValue(QStringView raw);
    // The format for a file extension (compared case-insensitively); ".m4a" holds Apple Lossless when the
    // caller found it inside the file.
    static AudioCodecKind from(QStringView fileExtension, bool isAppleLossless);

    QString displayLabel() const;
    QLatin1StringView displayLabelLatin1() const; // the same text, made no copy of
    bool isLossless() const;
    int qualityRank() const;

    static const std::array<AudioCodecKind, caseCount>& allCases();
    // What an Ogg file holds, by the decoder's name for its stream ("vorbis", "opus", "flac", "speex");
    // nothing for any other stream.
    static std::optional<AudioCodecKind> insideOgg(QStringView decoderName);
    // The extensions of Ogg files, whose contents name the format.
    static bool isOggExtension(QStringView fileExtension);

    // One-bit audio, counted by its rate class (DSD64 at 2.8224 MHz, …).
    bool isDSD() const { return m_value == dsd; }
    // "DSD64", "DSD128", "DSD256", … for a DSD rate in Hz (the nearest multiple of 44.1 kHz × 64 that
    // is a power of two); empty below DSD64.
    static QString dsdRateClass(double sampleRateHz);

    // Lower-case extensions the library accepts as audio. ("aifc" maps to AIFF but is not picked up.)
    static const QSet<QString>& supportedExtensions();

private:
    Value m_value;
};
