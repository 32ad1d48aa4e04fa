#pragma once

#include <QString>

#include <array>
#include <optional>

// How a renamed file is named. The raw value is also the template's identity.
class FilenameTemplate {
public:
    enum Value { trackArtistTitle, trackTitle, artistTitle };
    static constexpr int caseCount = artistTitle + 1;

    constexpr FilenameTemplate(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    QString rawValue() const;
    static std::optional<FilenameTemplate> fromRawValue(QStringView raw);
    static const std::array<FilenameTemplate, caseCount>& allCases();

    // "01 - Artist - Title.ext", "01 - Title.ext", "Artist - Title.ext".
    QString displayExample() const;

private:
    Value m_value;
};
