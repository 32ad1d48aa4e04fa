/*
 * Checks the texts ZorvByteFormatter gives for byte counts and durations against tables of
 * expected strings. The tables concentrate on the borders where rounding meets a change of unit. A
 * last test repeats two sizes under a locale with a decimal comma, which a scoped guard sets for
 * the process and takes back.
 */
#include "kit/format/ZorvByteFormatter.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

struct SizeCase {
    std::int64_t bytes;
    const char* expected;
};

TEST(ZorvByteFormatter, formatsSizesInDecimalUnits)
{
    // The unit follows the count before rounding: 999'950 bytes are 999.95 KB, which rounds to
    // "1000.0 KB" and not to "1.0 MB". KB and MB carry one decimal, GB and TB two.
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
    // Rounding comes before the split into fields, so 3599.5 becomes 3600 seconds and gains an
    // hour field, while 3599.4 stays at "59:59". Hours are not padded.
    const DurationCase cases[] = {
        {-12, "00:00"},     {0, "00:00"},        {0.49, "00:00"},      {0.5, "00:01"},
        {59.5, "01:00"},    {225, "03:45"},      {3599.4, "59:59"},    {3599.5, "1:00:00"},
        {3725, "1:02:05"},  {36000, "10:00:00"}, {-0.5, "00:00"},      {360000, "100:00:00"},
    };
    for (const DurationCase& c : cases)
        EXPECT_EQ(ZorvByteFormatter::formatDuration(c.seconds).toStdString(), c.expected) << c.seconds;
}

// Switches the process's number formatting to `name` while it lives, and back to what it was even when
// the test stops early.
class NumericLocale {
public:
    explicit NumericLocale(const char* name)
    {
        const char* previous = std::setlocale(LC_NUMERIC, nullptr);
        // Copied at once, because the next setlocale call may overwrite the string behind the
        // pointer.
        m_previous = previous ? previous : "C";
        m_switched = std::setlocale(LC_NUMERIC, name) != nullptr;
    }
    ~NumericLocale() { std::setlocale(LC_NUMERIC, m_previous.c_str()); }
    NumericLocale(const NumericLocale&) = delete;
    NumericLocale& operator=(const NumericLocale&) = delete;

    bool switched() const { return m_switched; }

private:
    std::string m_previous;
    bool m_switched = false;
};

TEST(ZorvByteFormatter, usesAPointWhateverTheLocale)
{
    // German number formatting writes 1.5 as "1,5" through plain printf. scripts/setup generates the locale.
    const NumericLocale german("de_DE.UTF-8");
    ASSERT_TRUE(german.switched()) << "the de_DE.UTF-8 locale is missing: scripts/setup generates it";
    // Without a comma in force, the checks below would pass without proving anything.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(ZorvByteFormatter::format(1500).toStdString(), "1.5 KB");
    EXPECT_EQ(ZorvByteFormatter::format(2'500'000'000).toStdString(), "2.50 GB");
}

} // namespace
