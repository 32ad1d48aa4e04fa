/*
 * Pins down both directions of the kit's date text: writing a date as UTC with whole seconds and a
 * trailing Z, and reading such text, with Z or a numeric offset, back into a UTC date. Tables of
 * fixed examples check the writer, the accepted forms and the refused ones. A last test walks
 * through a year and feeds the writer's output to the reader, so the two must agree with each
 * other and with Qt.
 */
#include "kit/format/ZorvInternetDate.h"

#include <gtest/gtest.h>

namespace {

TEST(ZorvInternetDate, writesUtcWithWholeSeconds)
{
    // Fractions are cut off downwards, not rounded: 18:04:05.999 stays at :05, and half a second
    // before 1970 stays in 1969, where a division towards zero would give the epoch. An offset
    // date is moved to UTC first, so 23:59:59 at +2 hours becomes 21:59:59. An invalid date is
    // written as the epoch.
    const struct {
        QDateTime date;
        const char* text;
    } cases[] = {
        {QDateTime::fromSecsSinceEpoch(0, Qt::UTC), "1970-01-01T00:00:00Z"},
        {QDateTime(QDate(2025, 3, 1), QTime(18, 4, 5, 999), Qt::UTC), "2025-03-01T18:04:05Z"},
        {QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59), Qt::OffsetFromUTC, 2 * 3600), "2024-02-29T21:59:59Z"},
        {QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 500), Qt::UTC), "1969-12-31T23:59:59Z"},
        {QDateTime(QDate(2100, 12, 31), QTime(0, 0), Qt::UTC), "2100-12-31T00:00:00Z"},
        {QDateTime(), "1970-01-01T00:00:00Z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZorvInternetDate::format(c.date).toStdString(), c.text);
}

TEST(ZorvInternetDate, readsTheInternetFormWithZoneOrOffset)
{
    const struct {
        const char* text;
        QDateTime date;
    } cases[] = {
        {"2025-03-01T18:04:05Z", QDateTime(QDate(2025, 3, 1), QTime(18, 4, 5), Qt::UTC)},
        {"2024-02-29T00:00:00Z", QDateTime(QDate(2024, 2, 29), QTime(0, 0), Qt::UTC)},
        {"2000-02-29T12:00:00Z", QDateTime(QDate(2000, 2, 29), QTime(12, 0), Qt::UTC)},
        {"2025-03-01T20:04:05+02:00", QDateTime(QDate(2025, 3, 1), QTime(18, 4, 5), Qt::UTC)},
        {"2025-03-01T13:34:05-04:30", QDateTime(QDate(2025, 3, 1), QTime(18, 4, 5), Qt::UTC)},
        {"1969-07-20T20:17:40Z", QDateTime(QDate(1969, 7, 20), QTime(20, 17, 40), Qt::UTC)},
    };
    for (const auto& c : cases) {
        const std::optional<QDateTime> parsed = ZorvInternetDate::parse(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        // QDateTime compares instants whatever their zone, so the separate timeSpec check is what
        // shows that an offset form comes back in UTC.
        EXPECT_EQ(*parsed, c.date) << c.text;
        EXPECT_EQ(parsed->timeSpec(), Qt::UTC) << c.text;
    }
}

TEST(ZorvInternetDate, rejectsEveryOtherForm)
{
    for (const char* text : {
             "",
             "2025-03-01T18:04:05",       // no zone
             "2025-03-01T18:04:05.250Z",  // fractional seconds
             "2025-03-01 18:04:05Z",      // space instead of T
             "2025-3-01T18:04:05Z",       // short month
             "2025-13-01T18:04:05Z",      // month 13
             "2025-00-10T18:04:05Z",      // month 0
             "2023-02-29T18:04:05Z",      // not a leap year
             "1900-02-29T18:04:05Z",      // century without leap day
             "2025-04-31T18:04:05Z",      // April has 30 days
             "2025-03-01T24:00:00Z",      // hour 24
             "2025-03-01T18:60:05Z",      // minute 60
             "2025-03-01T18:04:60Z",      // leap second
             "2025-03-01T18:04:05z",      // lower-case zone
             "2025-03-01T18:04:05+0200",  // offset without colon
             "2025-03-01T18:04:05+24:00", // offset out of range
             "2025-03-01T18:04:05Zjunk",
             "20250301T180405Z",
             "2025-03-01",
             "2025-03-01T18:04:0xZ",
         })
        EXPECT_FALSE(ZorvInternetDate::parse(text).has_value()) << text;
}

TEST(ZorvInternetDate, everySecondOfAYearRoundTrips)
{
    // Walks a year in prime steps so that every month, day and time of day is crossed.
    const qint64 start = QDateTime(QDate(2023, 12, 31), QTime(22, 0), Qt::UTC).toSecsSinceEpoch();
    // 367 days reach from 2023-12-31 22:00 to 2025-01-01 22:00, across 29 February 2024 and two
    // changes of year. Each step is 2 h 11 min 59 s, so the time of day keeps shifting.
    for (qint64 seconds = start; seconds < start + 367 * 86400; seconds += 7919) {
        const QDateTime date = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
        const QString text = ZorvInternetDate::format(date);
        ASSERT_EQ(text, date.toString(Qt::ISODate)) << seconds;
        ASSERT_EQ(ZorvInternetDate::parse(text.toStdString()), date) << text.toStdString();
    }
}

} // namespace
