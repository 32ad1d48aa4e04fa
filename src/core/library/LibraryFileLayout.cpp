/*
 * Steps through the root object member by member, passing over each value whole and noting
 * positions only inside "tracks". The scanner holds the text but no position: each step takes an
 * offset and returns the next one, so find() carries the single moving position and tests for npos
 * before going on. The track objects handed back are views into the caller's bytes, which must
 * outlive the layout. A step that fails ends the pass with nullopt, never with a partial layout.
 */
#include "core/library/LibraryFileLayout.h"

#include <cstring>

namespace {

// A cursor over the document that fails (returns npos) rather than read past its end.
class Scanner {
public:
    static constexpr std::size_t npos = std::string_view::npos;

    explicit Scanner(std::string_view json) : m_json(json) {}

    // False past the end as well, so callers can test a position that skipSpace() ran up to the
    // end without a bounds check of their own.
    bool at(std::size_t position, char c) const { return position < m_json.size() && m_json[position] == c; }

    std::size_t skipSpace(std::size_t position) const
    {
        while (position < m_json.size()
               && (m_json[position] == ' ' || m_json[position] == '\n' || m_json[position] == '\r' || m_json[position] == '\t'))
            ++position;
        return position;
    }

    // From the opening quote to just past the closing one. Texts are most of a library file, so the
    // quotes are found with memchr and each is checked for the backslashes before it.
    std::size_t skipString(std::size_t position) const
    {
        const char* const begin = m_json.data();
        const char* const end = begin + m_json.size();
        const char* cursor = begin + position + 1;
        while (cursor < end) {
            const auto* quote = static_cast<const char*>(std::memchr(cursor, '"', static_cast<std::size_t>(end - cursor)));
            if (!quote)
                return npos;
            std::size_t backslashes = 0;
            // The count stops at the opening quote. An even number of backslashes are escaped
            // pairs, so the quote closes the string; an odd one escapes it: "a\\" ends at its last
            // quote, while in "a\"b" the middle quote is passed over.
            for (const char* before = quote - 1; before > begin + position && *before == '\\'; --before)
                ++backslashes;
            if (backslashes % 2 == 0)
                return static_cast<std::size_t>(quote - begin) + 1;
            cursor = quote + 1;
        }
        return npos;
    }

    // From an opening brace or bracket to just past the one that closes it.
    std::size_t skipNested(std::size_t position) const
    {
        // Expects `position` on an opener, which takes the depth to 1; on a closer the unsigned
        // count would wrap around.
        std::size_t depth = 0;
        while (position < m_json.size()) {
            switch (m_json[position]) {
            case '"':
                position = skipString(position);
                if (position == npos)
                    return npos;
                // skipString() is already past the closing quote, so the increment below must not
                // run. Brackets inside texts are thereby never counted.
                continue;
            case '{':
            case '[':
                ++depth;
                break;
            case '}':
            case ']':
                if (--depth == 0)
                    return position + 1;
                break;
            default:
                break;
            }
            ++position;
        }
        return npos;
    }

    // Any value: a string, an object or array, or a number, literal or other word up to what ends it.
    std::size_t skipValue(std::size_t position) const
    {
        if (at(position, '"'))
            return skipString(position);
        if (at(position, '{') || at(position, '['))
            return skipNested(position);
        const std::size_t start = position;
        // strchr() also matches the terminator of its list, so a NUL byte ends the word too.
        while (position < m_json.size() && std::strchr(",}] \n\r\t", m_json[position]) == nullptr)
            ++position;
        // An empty word is no value, and one that reaches the end of the text lacks the '}' that
        // must still follow.
        return position > start && position < m_json.size() ? position : npos;
    }

    std::string_view text(std::size_t begin, std::size_t end) const { return m_json.substr(begin, end - begin); }

private:
    std::string_view m_json;
};

} // namespace

std::optional<LibraryFileLayout> LibraryFileLayout::find(std::string_view json)
{
    const Scanner scanner(json);
    std::size_t position = scanner.skipSpace(0);
    if (!scanner.at(position, '{'))
        return std::nullopt;
    position = scanner.skipSpace(position + 1);

    std::optional<LibraryFileLayout> layout;
    while (!scanner.at(position, '}')) {
        if (!scanner.at(position, '"'))
            return std::nullopt;
        const std::size_t keyEnd = scanner.skipString(position);
        if (keyEnd == Scanner::npos)
            return std::nullopt;
        const std::string_view key = scanner.text(position + 1, keyEnd - 1);
        if (key.find('\\') != std::string_view::npos)
            return std::nullopt;
        position = scanner.skipSpace(keyEnd);
        if (!scanner.at(position, ':'))
            return std::nullopt;
        position = scanner.skipSpace(position + 1);

        if (key == "tracks") {
            if (layout || !scanner.at(position, '['))
                return std::nullopt;
            layout.emplace();
            // In {"tracks":[{"a":1},{}]} the array begins at 10 and ends at 21, with objects of 7
            // and 2 bytes.
            layout->tracksArrayBegin = position;
            position = scanner.skipSpace(position + 1);
            while (!scanner.at(position, ']')) {
                if (!scanner.at(position, '{'))
                    return std::nullopt;
                const std::size_t objectEnd = scanner.skipNested(position);
                if (objectEnd == Scanner::npos)
                    return std::nullopt;
                layout->trackObjects.push_back(scanner.text(position, objectEnd));
                position = scanner.skipSpace(objectEnd);
                if (scanner.at(position, ',')) {
                    position = scanner.skipSpace(position + 1);
                    if (!scanner.at(position, '{')) // a comma before the ']' is no JSON
                        return std::nullopt;
                } else if (!scanner.at(position, ']')) {
                    return std::nullopt;
                }
            }
            layout->tracksArrayEnd = position;
            position = scanner.skipSpace(position + 1);
        } else {
            const std::size_t valueEnd = scanner.skipValue(position);
            if (valueEnd == Scanner::npos)
                return std::nullopt;
            position = scanner.skipSpace(valueEnd);
        }
        if (scanner.at(position, ','))
            position = scanner.skipSpace(position + 1);
        else if (!scanner.at(position, '}'))
            return std::nullopt;
    }
    // Still empty if no "tracks" key came up; an empty array gives a layout without objects.
    return layout;
}
