#include "kit/format/ZorvBase64.h"

#include <array>
#include <cstdint>

namespace {

constexpr std::uint8_t invalid = 0xFF;

constexpr std::array<std::uint8_t, 256> decodingTable()
{
    std::array<std::uint8_t, 256> table{};
    table.fill(invalid);
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::uint8_t value = 0; value < 64; ++value)
        table[static_cast<unsigned char>(alphabet[value])] = value;
    return table;
}

constexpr std::array<std::uint8_t, 256> table = decodingTable();

QByteArray decodedByQt(QByteArrayView text)
{
    return QByteArray::fromBase64(QByteArray::fromRawData(text.data(), text.size()));
}

} // namespace

QByteArray ZorvBase64::decode(QByteArrayView text)
{
    if (text.size() % 4 != 0)
        return decodedByQt(text);
    qsizetype padding = 0;
    if (text.endsWith("=="))
        padding = 2;
    else if (text.endsWith('='))
        padding = 1;
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const qsizetype quads = text.size() / 4;
    QByteArray decoded(quads * 3 - padding, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(decoded.data());
    // Every quad but a padded last one, without a branch: a character outside the alphabet sets the
    // high bit of its table entry, and the bits are looked at once after the loop.
    const qsizetype whole = padding ? quads - 1 : quads;
    std::uint8_t outside = 0;
    for (qsizetype q = 0; q < whole; ++q, in += 4, out += 3) {
        const std::uint8_t a = table[in[0]], b = table[in[1]], c = table[in[2]], d = table[in[3]];
        outside |= a | b | c | d;
        const std::uint32_t bits = std::uint32_t{a} << 18 | std::uint32_t{b} << 12 | std::uint32_t{c} << 6 | d;
        out[0] = static_cast<unsigned char>(bits >> 16);
        out[1] = static_cast<unsigned char>(bits >> 8);
        out[2] = static_cast<unsigned char>(bits);
    }
    if (padding) {
        const std::uint8_t a = table[in[0]], b = table[in[1]], c = padding == 2 ? 0 : table[in[2]];
        outside |= a | b | c;
        const std::uint32_t bits = std::uint32_t{a} << 18 | std::uint32_t{b} << 12 | std::uint32_t{c} << 6;
        out[0] = static_cast<unsigned char>(bits >> 16);
        if (padding == 1)
            out[1] = static_cast<unsigned char>(bits >> 8);
    }
    if (outside & 0x80) // a character outside the alphabet, or padding before the end
        return decodedByQt(text);
    return decoded;
}
