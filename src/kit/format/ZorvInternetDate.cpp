/*
 * Converts between QDateTime and fixed-width UTC text with integer calendar arithmetic of its own.
 * Formatting splits the epoch seconds into a day number and a second of the day, and civilFromDays
 * turns the day number into a date. Parsing goes the other way: it checks length and separators,
 * then digits and ranges, and only then lets daysFromCivil compute the day number. The checks must
 * keep that order, because the helpers index without bounds checks of their own.
 */
#include "kit/format/ZorvInternetDate.h"

#include <cstdint>
#include <cstdio>

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back (Howard Hinnant's civil algorithms).
constexpr std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day)
{
    // Years are counted from March, so a leap day is the last day of its year; January and
    // February belong to the year before.
    year -= month <= 2;
    // An era is 400 years or 146097 days. Integer division truncates toward zero, so negative
    // years are shifted first: year -1 gives -400 / 400 = -1, not 0.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    // Day 0 is 1 March; (153 * m + 2) / 5 is the number of days before month m, e.g. 31 for April
    // (m = 1) and 61 for May.
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 719468 is the day number of 1970-01-01 counted from 0000-03-01, so that date gives 0.
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

struct CivilDate {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

constexpr CivilDate civilFromDays(std::int64_t days)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    // Takes out the leap days before dividing: day 1460, the 29 February ending the fourth year,
    // gives 1459 / 365 = 3, where 1460 / 365 would already give 4.
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const unsigned month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    return {static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2), month, day};
}

constexpr bool isLeapYear(std::int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

constexpr unsigned daysInMonth(std::int64_t year, unsigned month)
{
    constexpr unsigned lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // `month` must be 1 to 12, since it indexes the table.
    return month == 2 && isLeapYear(year) ? 29 : lengths[month - 1];
}

// Reads `count` decimal digits at `position`; -1 when any is not a digit.
int digits(std::string_view text, std::size_t position, std::size_t count)
{
    // The caller guarantees that the range lies inside `text`.
    int value = 0;
    for (std::size_t i = position; i < position + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

QByteArray ZorvInternetDate::formatUtf8(const QDateTime& date)
{
    const std::int64_t milliseconds = date.isValid() ? date.toMSecsSinceEpoch() : 0;
    // Floor division keeps dates before 1970 on the right second.
    const std::int64_t seconds = milliseconds / 1000 - (milliseconds % 1000 < 0 ? 1 : 0);
    std::int64_t days = seconds / 86400;
    std::int64_t secondOfDay = seconds % 86400;
    // The remainder takes the sign of the dividend: -1 second becomes second 86399 of day -1,
    // which is 1969-12-31T23:59:59Z.
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    const CivilDate civil = civilFromDays(days);
    char text[40];
    const int length = std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02lld:%02lld:%02lldZ",
                                      static_cast<long long>(civil.year), civil.month, civil.day,
                                      static_cast<long long>(secondOfDay / 3600),
                                      static_cast<long long>(secondOfDay / 60 % 60),
                                      static_cast<long long>(secondOfDay % 60));
    return QByteArray(text, length);
}

QString ZorvInternetDate::format(const QDateTime& date)
{
    return QString::fromLatin1(formatUtf8(date));
}

std::optional<QDateTime> ZorvInternetDate::parse(std::string_view text)
{
    // YYYY-MM-DDTHH:MM:SS is 19 characters; then Z (1) or ±HH:MM (6).
    if (text.size() != 20 && text.size() != 25)
        return std::nullopt;
    if (text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    // A field with a non-digit comes back as -1 and fails the range checks below.
    const int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
    if (year < 0 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59
        || second < 0 || second > 59)
        return std::nullopt;
    if (static_cast<unsigned>(day) > daysInMonth(year, static_cast<unsigned>(month)))
        return std::nullopt;

    int offsetSeconds = 0;
    if (text.size() == 20) {
        if (text[19] != 'Z')
            return std::nullopt;
    } else {
        const char sign = text[19];
        const int offsetHours = digits(text, 20, 2), offsetMinutes = digits(text, 23, 2);
        if ((sign != '+' && sign != '-') || text[22] != ':' || offsetHours < 0 || offsetHours > 23
            || offsetMinutes < 0 || offsetMinutes > 59)
            return std::nullopt;
        offsetSeconds = (offsetHours * 3600 + offsetMinutes * 60) * (sign == '-' ? -1 : 1);
    }

    // The text holds local time, which is UTC plus the offset, so the offset is subtracted:
    // 00:30:00+01:00 on 2025-01-01 becomes 23:30:00Z on 2024-12-31.
    const std::int64_t seconds = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400
                               + hour * 3600 + minute * 60 + second - offsetSeconds;
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}
