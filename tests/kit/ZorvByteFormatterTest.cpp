/*
 * Compares formatted byte counts and durations with tables of exact strings, then repeats two
 * sizes under a locale that writes a decimal comma. The tables concentrate on negative input and
 * on values just below a change of unit, where rounding shows.
 */
#include "kit/format/ZorvByteFormatter.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

struct SizeCase {
    std::int64_t bytes;
    const char* expected;
};

TEST(ZorvByteFormatter, formatsSizesInDecimalUnits)
{
    // The unit follows from the byte count before rounding: 999'950 is still below a million, so
    // 999.95 prints as "1000.0 KB" and not as "1.0 MB". KB and MB carry one decimal, GB and TB
    // two.
    const SizeCase cases[] = {
        {-5, "0 B"},
        {0, "0 B"},
        {512, "512 B"},
        {999, "999 B"},
        {1000, "1.0 KB"},
        {1500, "1.5 KB"},
        {999'950, "1000.0 KB"},
        {999'999, "1000.0 KB"},
        {1'000'000, "1.0 MB"},
        {7'340'032, "7.3 MB"},
        {999'999'999, "1000.0 MB"},
        {1'000'000'000, "1.00 GB"},
        {2'500'000'000, "2.50 GB"},
        {999'999'999'999, "1000.00 GB"},
        {1'000'000'000'000, "1.00 TB"},
        {INT64_MAX, "9223372.04 TB"},
    };
    for (const SizeCase& c : cases)
        EXPECT_EQ(ZorvByteFormatter::format(c.bytes).toStdString(), c.expected) << c.bytes;
}

struct DurationCase {
    double seconds;
    const char* expected;
};

TEST(ZorvByteFormatter, formatsDurationsRoundedToTheNearestSecond)
{
    // Rounding comes before the split into fields: 59.5 becomes 60 and prints "01:00", and 3599.5
    // becomes 3600 and gains an hour field.
    const DurationCase cases[] = {
        {-12, "00:00"},     {0, "00:00"},        {0.49, "00:00"},      {0.5, "00:01"},
        {59.5, "01:00"},    {225, "03:45"},      {3599.4, "59:59"},    {3599.5, "1:00:00"},
        {3725, "1:02:05"},  {36000, "10:00:00"}, {-0.5, "00:00"},      {360000, "100:00:00"},
    };
    for (const DurationCase& c : cases)
        EXPECT_EQ(ZorvByteFormatter::formatDuration(c.seconds).toStdString(), c.expected) << c.seconds;
}

TEST(ZorvByteFormatter, usesAPointWhateverTheLocale)
{
    // A German C locale would print "1,5" through plain printf.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because the next setlocale() call may overwrite the string it returned.
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale installed";
    EXPECT_EQ(ZorvByteFormatter::format(1500).toStdString(), "1.5 KB");
    EXPECT_EQ(ZorvByteFormatter::format(2'500'000'000).toStdString(), "2.50 GB");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

} // namespace
