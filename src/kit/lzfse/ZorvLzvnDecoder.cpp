/*
 * Expands one LZVN payload onto the end of an existing output. decodeInto first grows the output
 * to its final size, then reads instructions one by one: each may copy literals from the payload,
 * a match from earlier output, or both. The reader guards the payload's end and the writer the
 * output's bounds. An end-of-stream instruction finishes the loop, and the output must then be
 * exactly full.
 */
#include "kit/lzfse/ZorvLzvnDecoder.h"

#include "kit/lzfse/ZorvLzfseError.h"

#include <cstdint>
#include <cstring>

namespace {

[[noreturn]] void fail(const char* reason)
{
    throw ZorvLzfseError(QStringLiteral("The LZVN block is damaged: %1.").arg(QLatin1String(reason)));
}

// Writes into the pre-sized output and checks every copy against both ends of it.
class LzvnWriter {
public:
    // Keeps a raw pointer into output, so output must have its final size already and must not be
    // resized while the writer is in use.
    LzvnWriter(QByteArray& output, qsizetype start, qsizetype rawBytes)
        : m_data(reinterpret_cast<std::uint8_t*>(output.data()))
        , m_position(start)
        , m_end(start + rawBytes)
    {
    }

    void literals(const std::uint8_t* source, qsizetype count)
    {
        if (count > m_end - m_position)
            fail("literals run past the block's size");
        std::memcpy(m_data + m_position, source, static_cast<std::size_t>(count));
        m_position += count;
    }

    void match(qsizetype distance, qsizetype length)
    {
        // Comes before the distance check because instructions with literals only arrive here with
        // length 0, possibly before any distance was set.
        if (length == 0)
            return;
        // The position counts from the start of the whole output, so a match may reach data from
        // before this block.
        if (distance <= 0 || distance > m_position)
            fail("a match refers to data before the start of the output");
        if (length > m_end - m_position)
            fail("a match runs past the block's size");
        // Byte by byte: a match may overlap the bytes it produces.
        for (qsizetype i = 0; i < length; ++i, ++m_position)
            m_data[m_position] = m_data[m_position - distance];
    }

    bool isFull() const { return m_position == m_end; }

private:
    std::uint8_t* m_data;
    qsizetype m_position;
    qsizetype m_end;
};

class LzvnReader {
public:
    explicit LzvnReader(QByteArrayView payload)
        : m_data(reinterpret_cast<const std::uint8_t*>(payload.data()))
        , m_size(payload.size())
    {
    }

    // Makes sure `count` more bytes exist before they are read.
    void require(qsizetype count) const
    {
        if (count > m_size - m_position)
            fail("the payload ends in the middle of an instruction");
    }
    std::uint8_t byteAt(qsizetype offset) const { return m_data[m_position + offset]; }
    const std::uint8_t* here() const { return m_data + m_position; }
    void skip(qsizetype count) { m_position += count; }

private:
    const std::uint8_t* m_data;
    qsizetype m_size;
    qsizetype m_position = 0;
};

constexpr std::uint8_t endOfStreamOpcode = 0x06;
// The opcode and seven more bytes, which must be present but are not examined.
constexpr qsizetype endOfStreamLength = 8;

} // namespace

void ZorvLzvnDecoder::decodeInto(QByteArray& output, QByteArrayView payload, qsizetype rawBytes)
{
    const qsizetype start = output.size();
    output.resize(start + rawBytes);
    LzvnWriter writer(output, start, rawBytes);
    LzvnReader reader(payload);
    // Kept between instructions for those that reuse the previous distance. At 0, a match that
    // comes before any distance fails in the writer.
    qsizetype distance = 0;

    // Copies the literals that follow an instruction of `length` bytes, then the match.
    const auto execute = [&](qsizetype length, qsizetype literalCount, qsizetype matchLength) {
        // Covers the instruction and its literals together, before either is used or skipped.
        reader.require(length + literalCount);
        writer.literals(reader.here() + length, literalCount);
        reader.skip(length + literalCount);
        writer.match(distance, matchLength);
    };

    for (;;) {
        reader.require(1);
        const std::uint8_t opcode = reader.byteAt(0);
        // Example: opcode 0x48 (01 001 000) followed by 0x05 means 1 literal, a match of 1 + 3 = 4
        // bytes and distance 5.
        const qsizetype literalBits = opcode >> 6;
        const qsizetype matchBits = ((opcode >> 3) & 0x7) + 3;

        // The opcode ranges must be tested before the low three bits: 0xf7 ends in 111 and would
        // otherwise pass for a large distance.
        if (opcode >= 0xf0) { // match with the previous distance
            if (opcode == 0xf0) {
                reader.require(2);
                // Long form: the extra byte gives lengths 16 to 271, while the short form below
                // covers 1 to 15.
                const qsizetype length = reader.byteAt(1) + 16;
                reader.skip(2);
                writer.match(distance, length);
            } else {
                reader.skip(1);
                writer.match(distance, opcode & 0x0f);
            }
        } else if (opcode >= 0xe0) { // literals only
            if (opcode == 0xe0) {
                reader.require(2);
                execute(2, reader.byteAt(1) + 16, 0);
            } else {
                execute(1, opcode & 0x0f, 0);
            }
        } else if (opcode >= 0xa0 && opcode < 0xc0) { // medium distance
            reader.require(3);
            const std::uint16_t tail = static_cast<std::uint16_t>(reader.byteAt(1) | (reader.byteAt(2) << 8));
            // Example: 0xa9 0x16 0x00 gives 1 literal; tail is 22, so the distance is 22 >> 2 = 5
            // and the match length is ((1 << 2) | 2) + 3 = 9.
            const qsizetype literalCount = (opcode >> 3) & 0x3;
            const qsizetype matchLength = (((opcode & 0x7) << 2) | (tail & 0x3)) + 3;
            distance = tail >> 2;
            execute(3, literalCount, matchLength);
        } else if ((opcode >= 0x70 && opcode < 0x80) || (opcode >= 0xd0 && opcode < 0xe0)) {
            fail("it holds an undefined instruction");
        } else if ((opcode & 0x7) == 0x7) { // large distance
            reader.require(3);
            distance = reader.byteAt(1) | (reader.byteAt(2) << 8);
            execute(3, literalBits, matchBits);
        } else if ((opcode & 0x7) == 0x6) {
            if (opcode == endOfStreamOpcode) {
                reader.require(endOfStreamLength);
                break;
            }
            if (opcode == 0x0e || opcode == 0x16) { // no operation
                reader.skip(1);
                continue;
            }
            // Below 0x40 the literal count would be 0; apart from the three opcodes handled above,
            // these are rejected.
            if (opcode < 0x40)
                fail("it holds an undefined instruction");
            execute(1, literalBits, matchBits); // previous distance
        } else { // small distance
            reader.require(2);
            // Low bits 6 and 7 were taken by the branches above, so this form reaches at most (5
            // << 8) + 255 = 1535.
            distance = ((opcode & 0x7) << 8) | reader.byteAt(1);
            execute(2, literalBits, matchBits);
        }
    }
    // The writer already rejects overruns, so only an end that comes too early is left to detect.
    if (!writer.isFull())
        fail("it produces fewer bytes than its header announces");
}
