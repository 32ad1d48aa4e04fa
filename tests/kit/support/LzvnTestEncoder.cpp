/*
 * Turns raw bytes into LZVN instructions in one greedy pass. encodePayload() hashes four bytes at
 * each position it visits, finds where that hash was last seen and takes the match starting there
 * if it is long enough. PayloadWriter writes the opcodes and carries two values between calls:
 * where the unwritten literals start and the previous match's distance. Around each match the
 * order matters: flushLiterals() leaves at most three literals, match() writes them, and a second
 * flushLiterals() moves the literal start past the matched bytes.
 */
#include "kit/support/LzvnTestEncoder.h"

#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr qsizetype minimumMatch = 4;
constexpr qsizetype maximumDistance = 0xffff;
// Distances whose top bits would read as the repeated- or large-distance instruction go out as those.
constexpr qsizetype smallDistanceLimit = 0x600;
constexpr qsizetype mediumDistanceLimit = 0x4000;

class PayloadWriter {
public:
    explicit PayloadWriter(QByteArrayView raw) : m_raw(raw) {}

    // Literal runs longer than three go out on their own; up to three ride along with the next match.
    void flushLiterals(qsizetype from, qsizetype to, qsizetype keep)
    {
        qsizetype position = from;
        // With 300 literals and keep 3, the first run is 271 (0xe0 0xff) and the second 26 (0xe0
        // 0x0a), which leaves three pending. A short run is at least 1, so a bare 0xe0 can
        // announce a length byte.
        while (to - position > keep) {
            const qsizetype run = std::min<qsizetype>(to - position - keep, 271);
            if (run >= 16) {
                m_out.append(char(0xe0));
                m_out.append(char(run - 16));
            } else {
                m_out.append(char(0xe0 | run));
            }
            m_out.append(m_raw.sliced(position, run));
            position += run;
        }
        m_pendingLiteralStart = position;
    }

    // Needs at most three pending literals and a length of at least 4, so that first - 3 fits its
    // three opcode bits and is not negative. Two literals, distance 0x123 and length 6 give 0x99
    // 0x23, then the literals.
    void match(qsizetype literalEnd, qsizetype distance, qsizetype length)
    {
        const qsizetype literalCount = literalEnd - m_pendingLiteralStart;
        const QByteArrayView literals = m_raw.sliced(m_pendingLiteralStart, literalCount);
        // Opcodes with more literals leave fewer match lengths free of the other instruction kinds.
        qsizetype first = std::min<qsizetype>(length, 10 - 2 * literalCount);
        if (distance == m_previousDistance && literalCount == 0) {
            // Without literals a repeated distance needs no opcode of its own: the extension loop
            // below writes the whole length.
            first = 0;
        } else if (distance == m_previousDistance) {
            m_out.append(char((literalCount << 6) | ((first - 3) << 3) | 0x06));
        } else if (distance < smallDistanceLimit) {
            m_out.append(char((literalCount << 6) | ((first - 3) << 3) | (distance >> 8)));
            m_out.append(char(distance & 0xff));
        } else if (distance < mediumDistanceLimit) {
            first = std::min<qsizetype>(length, 34);
            const qsizetype code = first - 3;
            m_out.append(char(0xa0 | (literalCount << 3) | (code >> 2)));
            // The 14-bit distance sits above the two low bits of the length code; the code's three
            // high bits are in the opcode.
            const std::uint16_t tail = std::uint16_t((distance << 2) | (code & 0x3));
            m_out.append(char(tail & 0xff));
            m_out.append(char(tail >> 8));
        } else {
            m_out.append(char((literalCount << 6) | ((first - 3) << 3) | 0x07));
            m_out.append(char(distance & 0xff));
            m_out.append(char(distance >> 8));
        }
        m_out.append(literals);
        m_previousDistance = distance;
        for (qsizetype rest = length - first; rest > 0;) {
            const qsizetype part = std::min<qsizetype>(rest, 271);
            if (part >= 16) {
                m_out.append(char(0xf0));
                m_out.append(char(part - 16));
            } else {
                m_out.append(char(0xf0 | part));
            }
            rest -= part;
        }
    }

    QByteArray finish()
    {
        flushLiterals(m_pendingLiteralStart, m_raw.size(), 0);
        m_out.append(char(0x06));
        m_out.append(QByteArray(7, '\0'));
        return m_out;
    }

    qsizetype pendingLiteralStart() const { return m_pendingLiteralStart; }

private:
    QByteArrayView m_raw;
    QByteArray m_out;
    qsizetype m_pendingLiteralStart = 0;
    qsizetype m_previousDistance = -1;
};

std::uint32_t hashAt(QByteArrayView raw, qsizetype position)
{
    const auto value = qFromLittleEndian<std::uint32_t>(raw.data() + position);
    // Keeps the top 14 bits, which is the index range of lastSeen.
    return (value * 2654435761u) >> 18;
}

void appendU32(QByteArray& out, std::uint32_t value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

} // namespace

QByteArray LzvnTestEncoder::encodePayload(QByteArrayView raw)
{
    PayloadWriter writer(raw);
    std::vector<qsizetype> lastSeen(1 << 14, -1);
    qsizetype position = 0;
    // Stops when fewer than four bytes remain, since hashAt() reads four; finish() writes that
    // tail as literals.
    while (position + minimumMatch <= raw.size()) {
        const std::uint32_t hash = hashAt(raw, position);
        const qsizetype candidate = lastSeen[hash];
        lastSeen[hash] = position;
        qsizetype length = 0;
        if (candidate >= 0 && position - candidate <= maximumDistance) {
            // Comparing the bytes weeds out hash collisions. The match may overlap position:
            // "aaaaaaaa" gives distance 1 and length 7 at position 1.
            while (position + length < raw.size() && raw[candidate + length] == raw[position + length])
                ++length;
        }
        if (length < minimumMatch) {
            ++position;
            continue;
        }
        writer.flushLiterals(writer.pendingLiteralStart(), position, 3);
        writer.match(position, position - candidate, length);
        position += length;
        writer.flushLiterals(position, position, 0);
    }
    return writer.finish();
}

QByteArray LzvnTestEncoder::encodeStream(QByteArrayView raw)
{
    const QByteArray payload = encodePayload(raw);
    QByteArray stream("bvxn");
    appendU32(stream, std::uint32_t(raw.size()));
    appendU32(stream, std::uint32_t(payload.size()));
    stream.append(payload);
    stream.append("bvx$");
    return stream;
}
