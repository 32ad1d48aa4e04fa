/*
 * Turns tag text into an int or nothing. The year and position readers only cut out a piece;
 * decimal then judges that piece whole, so one stray character rejects it.
 */
#include "core/tags/io/TagNumberText.h"

#include <limits>

std::optional<int> TagNumberText::decimal(QStringView text)
{
    qsizetype index = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        index = 1;
    }
    // Empty text or a lone sign.
    if (index == text.size())
        return std::nullopt;
    long long value = 0;
    for (; index < text.size(); ++index) {
        const char16_t c = text[index].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        // The bound is one above the int maximum so that "-2147483648" gets through; testing after
        // every digit also keeps value from overflowing on long input.
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // Rejects 2147483648 without a minus sign.
    if (value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

std::optional<int> TagNumberText::year(QStringView text)
{
    return decimal(text.left(4));
}

std::optional<int> TagNumberText::position(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'/', start);
        if (end < 0)
            end = text.size();
        if (end > start)
            return decimal(text.sliced(start, end - start));
        start = end + 1;
    }
    return std::nullopt;
}
