#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <string_view>

// Dates as the files store them: ISO 8601 internet date-time in UTC with whole seconds, such as
// "2025-03-01T18:04:05Z". Written by hand because the library file holds two per track and Qt's
// general ISO parser is several times slower.
class ZorvInternetDate {
public:
    // UTC, whole seconds (the fraction is dropped); an invalid date is written as the epoch.
    static QString format(const QDateTime& date);
    static QByteArray formatUtf8(const QDateTime& date);
    // Accepts "YYYY-MM-DDTHH:MM:SS" followed by "Z" or a "+HH:MM"/"-HH:MM" offset; nothing else.
    static std::optional<QDateTime> parse(std::string_view text);
};
