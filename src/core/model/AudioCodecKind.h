#pragma once

#include <QSet>
#include <QString>

#include <array>
#include <optional>

// The closed set of audio formats the library knows, with their labels, lossless flag and quality rank.
// Stored in files by its raw value.
class AudioCodecKind {
public:
    enum Value { flac, alac, wav, aiff, m4a, aac, mp3, caf, other };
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
    // Lower-case extensions the library accepts as audio. ("aifc" maps to AIFF but is not picked up.)
    static const QSet<QString>& supportedExtensions();

private:
    Value m_value;
};
