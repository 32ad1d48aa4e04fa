/*
 * Appends compact JSON straight to one byte buffer, without building a tree. Keys, values and
 * opening brackets first pass through separate(), which decides on a comma from a stack of flags,
 * one per open container, and a flag set between a key and its value. Callers must balance begin
 * and end calls and follow each key with one value.
 */
#include "kit/json/ZorvJsonWriter.h"

#include <array>
#include <charconv>
#include <cmath>

ZorvJsonWriter::ZorvJsonWriter(qsizetype reserveBytes)
{
    m_out.reserve(reserveBytes);
}

void ZorvJsonWriter::separate()
{
    // The key already dealt with the comma, so its value takes none: in {"a":1,"b":2} the comma
    // comes from key("b").
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    // A top-level value has no container and so no comma.
    if (!m_firstInContainer.empty()) {
        if (!m_firstInContainer.back())
            m_out.append(',');
        m_firstInContainer.back() = false;
    }
}

void ZorvJsonWriter::beginObject()
{
    separate();
    m_out.append('{');
    // Pushed after separate(), which must still see the enclosing container's flag.
    m_firstInContainer.push_back(true);
}

void ZorvJsonWriter::endObject()
{
    m_out.append('}');
    m_firstInContainer.pop_back();
}

void ZorvJsonWriter::beginArray()
{
    separate();
    m_out.append('[');
    m_firstInContainer.push_back(true);
}

void ZorvJsonWriter::endArray()
{
    m_out.append(']');
    m_firstInContainer.pop_back();
}

void ZorvJsonWriter::key(std::string_view name)
{
    separate();
    writeString(name);
    m_out.append(':');
    m_afterKey = true;
}

void ZorvJsonWriter::value(QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    value(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

void ZorvJsonWriter::value(const QUuid& id)
{
    // The temporary byte array lives until the call returns, so the view stays valid.
    value(std::string_view(id.toByteArray(QUuid::WithoutBraces).toUpper()));
}

void ZorvJsonWriter::value(std::string_view utf8)
{
    separate();
    writeString(utf8);
}

void ZorvJsonWriter::value(bool flag)
{
    separate();
    m_out.append(flag ? "true" : "false");
}

void ZorvJsonWriter::value(std::int64_t number)
{
    separate();
    // The longest value, -9223372036854775808, takes 20 characters.
    std::array<char, 24> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), number);
    m_out.append(text.data(), result.ptr - text.data());
}

void ZorvJsonWriter::value(double number)
{
    separate();
    std::array<char, 32> text{};
    // JSON has no NaN or infinity, so these become 0. Otherwise to_chars writes the shortest text
    // that reads back as the same double, whatever the locale.
    const auto result = std::to_chars(text.data(), text.data() + text.size(), std::isfinite(number) ? number : 0.0);
    m_out.append(text.data(), result.ptr - text.data());
}

void ZorvJsonWriter::null()
{
    separate();
    m_out.append("null");
}

void ZorvJsonWriter::writeString(std::string_view utf8)
{
    static constexpr char hex[] = "0123456789abcdef";
    m_out.append('"');
    // Start of the pending run of bytes that need no escape, copied in one append. Bytes from 0x80
    // up belong to such runs, so UTF-8 passes unchanged.
    std::size_t plainStart = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte >= 0x20 && byte != '"' && byte != '\\')
            continue;
        m_out.append(utf8.data() + plainStart, static_cast<qsizetype>(i - plainStart));
        plainStart = i + 1;
        switch (byte) {
        case '"': m_out.append("\\\""); break;
        case '\\': m_out.append("\\\\"); break;
        case '\n': m_out.append("\\n"); break;
        case '\r': m_out.append("\\r"); break;
        case '\t': m_out.append("\\t"); break;
        case '\b': m_out.append("\\b"); break;
        case '\f': m_out.append("\\f"); break;
        default:
            m_out.append("\\u00");
            m_out.append(hex[byte >> 4]);
            m_out.append(hex[byte & 0xF]);
        }
    }
    m_out.append(utf8.data() + plainStart, static_cast<qsizetype>(utf8.size() - plainStart));
    m_out.append('"');
}
