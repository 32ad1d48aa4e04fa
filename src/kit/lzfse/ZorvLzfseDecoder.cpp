/*
 * Decodes a compressed stream block by block into one growing output, which is also the history
 * that matches copy from. LzfseDecoding::run reads a block's magic, hands the block to its method
 * and repeats until the end-of-stream block; each block method moves m_position past what it
 * consumed. Both entropy-coded header versions are unpacked into the same CompressedBlockHeader,
 * after which the literals are decoded in full and then the matches that consume them. Sizes from
 * a header are checked before the output grows or the payload is read, and errors leave as
 * exceptions through fail.
 */
#include "kit/lzfse/ZorvLzfseDecoder.h"

#include "kit/lzfse/ZorvLzfseError.h"
#include "kit/lzfse/ZorvLzvnDecoder.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Packs the first character into the lowest byte, which matches how readU32 loads the stored
// magic: "bvx$" becomes 0x24787662. The array size of 5 counts the terminating zero.
constexpr std::uint32_t magic(const char (&text)[5])
{
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[0]))
        | static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[1])) << 8
        | static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[2])) << 16
        | static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[3])) << 24;
}

constexpr std::uint32_t endOfStreamMagic = magic("bvx$");
constexpr std::uint32_t storedMagic = magic("bvx-");
constexpr std::uint32_t lzvnMagic = magic("bvxn");
constexpr std::uint32_t lzfseV1Magic = magic("bvx1");
constexpr std::uint32_t lzfseV2Magic = magic("bvx2");

constexpr int lSymbols = 20, mSymbols = 20, dSymbols = 64, literalSymbols = 256;
// These must stay powers of two, because decoderTable derives its bit counts from their leading
// zeros. A state is an index into its table, so it must be below the matching count.
constexpr int lStates = 64, mStates = 64, dStates = 256, literalStates = 1024;
constexpr std::uint32_t maximumLiteralsPerBlock = 40000;
// The version 1 header as stored: seven counts, the literal and L/M/D decoder states, then the four
// frequency tables, padded to a multiple of four bytes.
constexpr qsizetype v1HeaderBytes = 772;
// Magic and raw size take 4 bytes each, followed by three packed 64-bit words: 4 + 4 + 24 = 32.
constexpr qsizetype v2FixedHeaderBytes = 32;

[[noreturn]] void fail(const QString& reason)
{
    throw ZorvLzfseError(QStringLiteral("The LZFSE data is damaged: %1.").arg(reason));
}

// Starts at the last byte so that the first ends up lowest: bytes 34 12 (hex) give 0x1234. A count
// of 0 gives 0, and 8 is the most that fits.
std::uint64_t loadLittleEndian(const std::uint8_t* bytes, int count)
{
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

// Extra-bit counts of the L, M and D symbols; each symbol's base value is the sum of the ranges of the
// symbols before it.
template <std::size_t count>
constexpr std::array<std::int32_t, count> baseValues(const std::array<std::uint8_t, count>& extraBits)
{
    // For the L symbols, symbols 0 to 15 have no extra bits and stand for themselves. Symbol 16
    // has base 16 and 2 extra bits, so symbol 17 starts at 20, symbol 18 at 28 and symbol 19 at
    // 60, which makes 60 + 255 = 315 the longest literal run.
    std::array<std::int32_t, count> bases{};
    for (std::size_t i = 1; i < count; ++i)
        bases[i] = bases[i - 1] + (1 << extraBits[i - 1]);
    return bases;
}

constexpr std::array<std::uint8_t, lSymbols> lExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                          0, 0, 0, 0, 0, 0, 2, 3, 5, 8};
constexpr std::array<std::uint8_t, mSymbols> mExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                          0, 0, 0, 0, 0, 0, 3, 5, 8, 11};
constexpr std::array<std::uint8_t, dSymbols> dExtraBits = [] {
    std::array<std::uint8_t, dSymbols> bits{};
    // Four symbols share each bit count, from 0 up to 15. Symbols 4 to 7 have one extra bit each
    // and bases 4, 6, 8 and 10; the largest distance is 262139.
    for (int i = 0; i < dSymbols; ++i)
        bits[i] = static_cast<std::uint8_t>(i / 4);
    return bits;
}();
constexpr auto lBaseValues = baseValues(lExtraBits);
constexpr auto mBaseValues = baseValues(mExtraBits);
constexpr auto dBaseValues = baseValues(dExtraBits);

// The common form of both header versions. The tables start out as zeros, which is what a version
// 2 header without stored tables leaves in place.
struct CompressedBlockHeader {
    std::uint32_t rawBytes = 0;
    std::uint32_t literalCount = 0;
    std::uint32_t matchCount = 0;
    std::uint32_t literalPayloadBytes = 0;
    std::uint32_t lmdPayloadBytes = 0;
    // From -7 to 0: how many of the top bits in the last byte of the literal stream are unused, as
    // a negative number. lmdBits says the same of the L/M/D stream.
    std::int32_t literalBits = 0;
    std::array<std::uint16_t, 4> literalStates{};
    std::int32_t lmdBits = 0;
    std::uint16_t lState = 0, mState = 0, dState = 0;
    std::array<std::uint16_t, lSymbols> lFrequencies{};
    std::array<std::uint16_t, mSymbols> mFrequencies{};
    std::array<std::uint16_t, dSymbols> dFrequencies{};
    std::array<std::uint16_t, literalSymbols> literalFrequencies{};
    // Distance from the block's magic to its literal payload, so it covers the frequency tables
    // too.
    qsizetype headerBytes = 0;
};

// Reads a bit stream backwards from its end, most significant bits first, as the encoder wrote it
// forwards. `floor` is the first byte the reader may touch.
class BackwardBitReader {
public:
    BackwardBitReader(const std::uint8_t* floor, const std::uint8_t* end, int finalBits)
        : m_floor(floor)
        , m_next(end)
    {
        // With finalBits at -3, 8 bytes are loaded and 64 - 3 = 61 bits count. With 0, loading 8
        // bytes would give 64 bits, one more than the accumulator may count, so 7 bytes give 56.
        const int bytes = finalBits != 0 ? 8 : 7;
        if (m_next - m_floor < bytes)
            fail(QStringLiteral("a bit stream is shorter than its header says"));
        m_next -= bytes;
        m_bits = loadLittleEndian(m_next, bytes);
        m_count = finalBits + bytes * 8;
        // The unused top bits must be zero. pull does not mask its result and depends on there
        // being nothing above m_count.
        if (m_count < 56 || m_count >= 64 || (m_bits >> m_count) != 0)
            fail(QStringLiteral("a bit stream does not start where its header says"));
    }

    // Tops the accumulator up to at least 56 bits.
    void refill()
    {
        // Adds whole bytes only and stays within 63 bits: with 41 bits left, (63 - 41) & ~7 = 16,
        // so two bytes bring the count to 57. With 56 or more bits nothing is read.
        const int bitsToAdd = (63 - m_count) & ~7;
        const int bytes = bitsToAdd / 8;
        if (m_next - m_floor < bytes)
            fail(QStringLiteral("a bit stream runs past its start"));
        m_next -= bytes;
        if (bitsToAdd > 0) {
            // The older bits move up and the newly read ones go below them, because pull takes
            // from the top.
            m_bits = (m_bits << bitsToAdd) | loadLittleEndian(m_next, bytes);
            m_count += bitsToAdd;
        }
    }

    std::uint64_t pull(int count)
    {
        // Callers refill once for several pulls, so this catches a group that needs more bits than
        // one refill supplies.
        if (count > m_count)
            fail(QStringLiteral("a bit stream ran out of bits"));
        m_count -= count;
        const std::uint64_t value = m_bits >> m_count;
        // Clears the bits just handed out, which keeps everything above m_count zero for the next
        // pull. A count of 0 yields 0 and changes nothing.
        m_bits &= (std::uint64_t{1} << m_count) - 1;
        return value;
    }

private:
    const std::uint8_t* m_floor;
    const std::uint8_t* m_next;
    std::uint64_t m_bits = 0;
    int m_count = 0;
};

// One finite-state-entropy state: the bits to read, where the next state starts, and what it yields.
struct StateEntry {
    // Covers the state bits and the valueBits together, so that a single pull fetches both.
    std::uint8_t bitCount = 0;
    std::uint8_t valueBits = 0;
    std::uint8_t symbol = 0;
    // The next state is this plus the state bits that were read.
    std::int32_t delta = 0;
    std::int32_t valueBase = 0;
};

// Spreads every symbol over as many states as its frequency; states left over by a table that sums
// to less than `states` lead back to state 0.
std::vector<StateEntry> decoderTable(int states, const std::uint16_t* frequencies, int symbols,
                                     const std::uint8_t* extraBits, const std::int32_t* bases, const char* name)
{
    std::vector<StateEntry> table(static_cast<std::size_t>(states));
    int used = 0;
    const int stateZeros = std::countl_zero(static_cast<std::uint32_t>(states));
    for (int symbol = 0; symbol < symbols; ++symbol) {
        const int frequency = frequencies[symbol];
        if (frequency == 0)
            continue;
        // Tested before the entries are written, so used + j stays inside the table.
        if (frequency > states - used)
            fail(QStringLiteral("the %1 frequencies add up to more than %2").arg(QLatin1String(name)).arg(states));
        // Example with 64 states and frequency 5: k is 29 - 25 = 4 and j0 is (128 >> 4) - 5 = 3.
        // The first three states read 4 bits with deltas 16, 32 and 48, the last two read 3 bits
        // with deltas 0 and 8. Together their targets cover states 0 to 63 exactly once, so the
        // next state is a valid index.
        const int k = std::countl_zero(static_cast<std::uint32_t>(frequency)) - stateZeros;
        const int j0 = ((2 * states) >> k) - frequency;
        for (int j = 0; j < frequency; ++j) {
            StateEntry& entry = table[static_cast<std::size_t>(used + j)];
            entry.symbol = static_cast<std::uint8_t>(symbol);
            entry.valueBits = extraBits ? extraBits[symbol] : 0;
            entry.valueBase = bases ? bases[symbol] : 0;
            const int stateBits = j < j0 ? k : k - 1;
            entry.bitCount = static_cast<std::uint8_t>(stateBits + entry.valueBits);
            entry.delta = j < j0 ? ((frequency + j) << k) - states : (j - j0) << (k - 1);
        }
        used += frequency;
    }
    return table;
}

std::uint8_t decodeSymbol(std::uint16_t& state, const std::vector<StateEntry>& table, BackwardBitReader& bits)
{
    const StateEntry& entry = table[state];
    // The state is replaced while entry still refers to the old one, so the symbol returned
    // belongs to the state before the step.
    state = static_cast<std::uint16_t>(entry.delta + static_cast<std::int32_t>(bits.pull(entry.bitCount)));
    return entry.symbol;
}

std::int32_t decodeValue(std::uint16_t& state, const std::vector<StateEntry>& table, BackwardBitReader& bits)
{
    const StateEntry& entry = table[state];
    // The state bits sit above the value bits. For L symbol 17 (base 20, 3 extra bits) with 4
    // state bits, a pulled 1011010 splits into 1011 = 11, added to delta, and 010 = 2, which gives
    // the value 22.
    const auto stateAndValue = static_cast<std::uint32_t>(bits.pull(entry.bitCount));
    state = static_cast<std::uint16_t>(entry.delta + static_cast<std::int32_t>(stateAndValue >> entry.valueBits));
    return entry.valueBase + static_cast<std::int32_t>(stateAndValue & ((1u << entry.valueBits) - 1));
}

// Frequencies in the version 2 header use a variable-length code of 2 to 14 bits.
std::uint16_t decodeFrequency(std::uint32_t bits, int& length)
{
    static constexpr std::array<std::int8_t, 32> lengths = {2, 3, 2, 5, 2, 3, 2, 8, 2, 3, 2, 5, 2, 3, 2, 14,
                                                            2, 3, 2, 5, 2, 3, 2, 8, 2, 3, 2, 5, 2, 3, 2, 14};
    static constexpr std::array<std::int8_t, 32> values = {0, 2, 1, 4, 0, 3, 1, -1, 0, 2, 1, 5, 0, 3, 1, -1,
                                                           0, 2, 1, 6, 0, 3, 1, -1, 0, 2, 1, 7, 0, 3, 1, -1};
    // Codes shorter than 5 bits appear at each index that ends in them, so one lookup on the low 5
    // bits finds both length and value. The -1 entries belong to the two long forms, which return
    // before values is read.
    const std::uint32_t low = bits & 31;
    length = lengths[low];
    // The payload starts at bit 4, which is also the top bit of the lookup index; this is why two
    // indexes map to each long form. Bits 01010111 have length 8 and payload 0101 = 5, giving 13.
    // This form covers 8 to 23.
    if (length == 8)
        return static_cast<std::uint16_t>(8 + ((bits >> 4) & 0xf));
    // Ten payload bits cover 24 to 1047. A value above a table's state count gets through here and
    // is rejected by decoderTable.
    if (length == 14)
        return static_cast<std::uint16_t>(24 + ((bits >> 4) & 0x3ff));
    return static_cast<std::uint16_t>(values[low]);
}

std::uint32_t field(std::uint64_t packed, int offset, int width)
{
    return static_cast<std::uint32_t>((packed >> offset) & ((std::uint64_t{1} << width) - 1));
}

// Holds the state of one decoding run. It refers to the caller's bytes without copying them, so
// they must outlive it, and run moves the output away, so an object serves for one run.
class LzfseDecoding {
public:
    LzfseDecoding(QByteArrayView stream, qsizetype maximumOutputBytes)
        : m_data(reinterpret_cast<const std::uint8_t*>(stream.data()))
        , m_size(stream.size())
        , m_maximumOutputBytes(maximumOutputBytes)
    {
    }

    QByteArray run()
    {
        // The loop ends even on blocks that produce nothing, because each block moves m_position
        // forward by at least its header, 8 bytes at the least.
        for (;;) {
            const std::uint32_t blockMagic = readU32(m_position, "block");
            if (blockMagic == endOfStreamMagic)
                return std::move(m_output);
            if (blockMagic == storedMagic)
                storedBlock();
            else if (blockMagic == lzvnMagic)
                lzvnBlock();
            else if (blockMagic == lzfseV1Magic)
                lzfseBlock(v1Header());
            else if (blockMagic == lzfseV2Magic)
                lzfseBlock(v2Header());
            else
                fail(QStringLiteral("unknown block at byte %1").arg(m_position));
        }
    }

private:
    std::uint32_t readU32(qsizetype offset, const char* what) const
    {
        require(offset, 4, what);
        return static_cast<std::uint32_t>(loadLittleEndian(m_data + offset, 4));
    }
    // Does no bounds check of its own: v1Header calls require for the whole header first.
    std::uint16_t readU16(qsizetype offset) const
    {
        return static_cast<std::uint16_t>(loadLittleEndian(m_data + offset, 2));
    }

    void require(qsizetype offset, qsizetype count, const char* what) const
    {
        // Compares with the bytes left instead of adding offset and count, so a huge count cannot
        // overflow the sum. An offset beyond the end makes the difference negative and fails as
        // well.
        if (offset < 0 || count < 0 || count > m_size - offset) {
            // Running out exactly where a block should begin means the end marker is absent, and
            // an empty stream lands here too. The test depends on the literal "block" that run
            // passes.
            if (offset == m_size && std::strcmp(what, "block") == 0)
                fail(QStringLiteral("the stream ends without its end-of-stream marker"));
            fail(QStringLiteral("the stream ends inside a %1").arg(QLatin1String(what)));
        }
    }

    // Allocates nothing; it only checks the block's announced size against what remains of the
    // limit. Every block method calls it before growing the output, so the difference does not go
    // negative once blocks have been accepted.
    void reserveOutput(std::uint32_t rawBytes) const
    {
        if (static_cast<qsizetype>(rawBytes) > m_maximumOutputBytes - m_output.size())
            fail(QStringLiteral("it would decompress to more than %1 bytes").arg(m_maximumOutputBytes));
    }

    void storedBlock()
    {
        const std::uint32_t rawBytes = readU32(m_position + 4, "block header");
        reserveOutput(rawBytes);
        require(m_position + 8, rawBytes, "stored block");
        m_output.append(reinterpret_cast<const char*>(m_data + m_position + 8), rawBytes);
        m_position += 8 + qsizetype(rawBytes);
    }

    void lzvnBlock()
    {
        const std::uint32_t rawBytes = readU32(m_position + 4, "block header");
        const std::uint32_t payloadBytes = readU32(m_position + 8, "block header");
        reserveOutput(rawBytes);
        require(m_position + 12, payloadBytes, "LZVN block");
        // The decoder appends to the whole output rather than to a separate buffer, so matches can
        // reach back into earlier blocks.
        ZorvLzvnDecoder::decodeInto(
            m_output, QByteArrayView(reinterpret_cast<const char*>(m_data + m_position + 12), payloadBytes), rawBytes);
        m_position += 12 + qsizetype(payloadBytes);
    }

    // The four frequency tables in the order both header versions store them.
    static std::array<std::pair<std::uint16_t*, int>, 4> frequencyTables(CompressedBlockHeader& header)
    {
        // The pointers lead into the header passed in, so the result must not outlive it.
        return {{{header.lFrequencies.data(), lSymbols},
                 {header.mFrequencies.data(), mSymbols},
                 {header.dFrequencies.data(), dSymbols},
                 {header.literalFrequencies.data(), literalSymbols}}};
    }

    CompressedBlockHeader v1Header() const
    {
        require(m_position, v1HeaderBytes, "block header");
        const std::uint8_t* h = m_data + m_position;
        const auto u32 = [h](int offset) { return static_cast<std::uint32_t>(loadLittleEndian(h + offset, 4)); };
        CompressedBlockHeader header;
        header.headerBytes = v1HeaderBytes;
        // The word at offset 8 is not read; the block's extent comes from the header size and the
        // two payload sizes.
        header.rawBytes = u32(4);
        header.literalCount = u32(12);
        header.matchCount = u32(16);
        header.literalPayloadBytes = u32(20);
        header.lmdPayloadBytes = u32(24);
        header.literalBits = static_cast<std::int32_t>(u32(28));
        for (int i = 0; i < 4; ++i)
            header.literalStates[i] = readU16(m_position + 32 + 2 * i);
        header.lmdBits = static_cast<std::int32_t>(u32(40));
        header.lState = readU16(m_position + 44);
        header.mState = readU16(m_position + 46);
        header.dState = readU16(m_position + 48);
        qsizetype offset = m_position + 50;
        // The tables hold 20 + 20 + 64 + 256 = 360 entries of 2 bytes, so reading ends at 50 + 720
        // = 770, inside the 772 bytes already required.
        for (const auto& [table, count] : frequencyTables(header)) {
            for (int i = 0; i < count; ++i, offset += 2)
                table[i] = readU16(offset);
        }
        // These are full 32-bit numbers from the stream. The range must be settled here, before
        // the bit reader adds 56 or 64 to them.
        if (header.literalBits < -7 || header.literalBits > 0 || header.lmdBits < -7 || header.lmdBits > 0)
            fail(QStringLiteral("a block header holds impossible bit counts"));
        return header;
    }

    CompressedBlockHeader v2Header() const
    {
        require(m_position, v2FixedHeaderBytes, "block header");
        const std::uint8_t* h = m_data + m_position;
        const std::uint64_t v0 = loadLittleEndian(h + 8, 8);
        const std::uint64_t v1 = loadLittleEndian(h + 16, 8);
        const std::uint64_t v2 = loadLittleEndian(h + 24, 8);
        CompressedBlockHeader header;
        header.rawBytes = static_cast<std::uint32_t>(loadLittleEndian(h + 4, 4));
        header.literalCount = field(v0, 0, 20);
        header.literalPayloadBytes = field(v0, 20, 20);
        header.matchCount = field(v0, 40, 20);
        // The three stored bits are offset by 7: a stored 7 means 0 and a stored 4 means -3.
        header.literalBits = static_cast<std::int32_t>(field(v0, 60, 3)) - 7;
        for (int i = 0; i < 4; ++i)
            header.literalStates[i] = static_cast<std::uint16_t>(field(v1, 10 * i, 10));
        header.lmdPayloadBytes = field(v1, 40, 20);
        header.lmdBits = static_cast<std::int32_t>(field(v1, 60, 3)) - 7;
        header.headerBytes = field(v2, 0, 32);
        header.lState = static_cast<std::uint16_t>(field(v2, 32, 10));
        header.mState = static_cast<std::uint16_t>(field(v2, 42, 10));
        header.dState = static_cast<std::uint16_t>(field(v2, 52, 10));
        if (header.literalBits > 0 || header.lmdBits > 0)
            fail(QStringLiteral("a block header holds impossible bit counts"));
        if (header.headerBytes < v2FixedHeaderBytes)
            fail(QStringLiteral("a block header is shorter than its fixed part"));
        // The header size is known only now, so this second check covers the variable part before
        // the tables are read.
        require(m_position, header.headerBytes, "block header");

        // The frequency tables, omitted as a whole when the block needs none.
        const std::uint8_t* next = h + v2FixedHeaderBytes;
        const std::uint8_t* end = h + header.headerBytes;
        // With all frequencies zero, the decoder tables hold only default entries: every state
        // reads no bits, yields 0 and leads to state 0.
        if (next == end)
            return header;
        std::uint32_t accumulator = 0;
        int accumulatedBits = 0;
        for (const auto& [table, count] : frequencyTables(header)) {
            for (int i = 0; i < count; ++i) {
                // Fills up to at least 25 bits while bytes remain, more than the longest code of
                // 14 bits.
                while (next < end && accumulatedBits + 8 <= 32) {
                    accumulator |= static_cast<std::uint32_t>(*next++) << accumulatedBits;
                    accumulatedBits += 8;
                }
                int length = 0;
                table[i] = decodeFrequency(accumulator, length);
                // Bits beyond the end of the header read as zeros and may still look like a code,
                // so the length is compared with the bits that really exist.
                if (length > accumulatedBits)
                    fail(QStringLiteral("the frequency tables of a block header are cut short"));
                accumulator >>= length;
                accumulatedBits -= length;
            }
        }
        // Up to 7 padding bits may remain in the last byte. A whole unread byte means the header
        // size and the tables disagree.
        if (accumulatedBits >= 8 || next != end)
            fail(QStringLiteral("the frequency tables of a block header do not fill it exactly"));
        return header;
    }

    void lzfseBlock(const CompressedBlockHeader& header)
    {
        reserveOutput(header.rawBytes);
        if (header.literalCount > maximumLiteralsPerBlock)
            fail(QStringLiteral("a block holds more literals than a block may"));
        // The starting states index the decoder tables directly, and a version 1 header can hold
        // any 16-bit value, so they are checked before decoding.
        for (std::uint16_t state : header.literalStates) {
            if (state >= literalStates)
                fail(QStringLiteral("a literal decoder starts in a state that does not exist"));
        }
        if (header.lState >= lStates || header.mState >= mStates || header.dState >= dStates)
            fail(QStringLiteral("a match decoder starts in a state that does not exist"));

        const qsizetype blockStart = m_position;
        const qsizetype literalStart = blockStart + header.headerBytes;
        // Each size is widened before the addition, since two 32-bit sizes could wrap around.
        require(literalStart, qsizetype(header.literalPayloadBytes) + qsizetype(header.lmdPayloadBytes), "LZFSE block");
        const qsizetype lmdStart = literalStart + header.literalPayloadBytes;
        const qsizetype blockEnd = lmdStart + header.lmdPayloadBytes;

        // Each payload is read backwards, so the literal reader starts at lmdStart and the match
        // reader at blockEnd.
        const std::vector<std::uint8_t> literals = decodeLiterals(header, m_data + blockStart, m_data + lmdStart);
        decodeMatches(header, literals, m_data + blockStart, m_data + blockEnd);
        m_position = blockEnd;
    }

    // The literals come in four interleaved streams, four at a time. The readers may look back into the
    // block's header; a valid stream never uses those bits.
    std::vector<std::uint8_t> decodeLiterals(const CompressedBlockHeader& header, const std::uint8_t* floor,
                                             const std::uint8_t* end) const
    {
        const auto table = decoderTable(literalStates, header.literalFrequencies.data(), literalSymbols, nullptr,
                                        nullptr, "literal");
        // Rounded up because four literals are decoded per round: a count of 5 makes 8. The limit
        // of 40000 is itself a multiple of four, so rounding does not exceed it.
        std::vector<std::uint8_t> literals((header.literalCount + 3) & ~3u);
        BackwardBitReader bits(floor, end, header.literalBits);
        std::array<std::uint16_t, 4> states = header.literalStates;
        for (std::size_t i = 0; i < literals.size(); i += 4) {
            // One refill serves all four symbols: with 1024 states each takes at most 10 bits, 40
            // of the 56 available.
            bits.refill();
            for (std::size_t k = 0; k < 4; ++k)
                literals[i + k] = decodeSymbol(states[k], table, bits);
        }
        return literals;
    }

    void decodeMatches(const CompressedBlockHeader& header, const std::vector<std::uint8_t>& literals,
                       const std::uint8_t* floor, const std::uint8_t* end)
    {
        const auto lTable = decoderTable(lStates, header.lFrequencies.data(), lSymbols, lExtraBits.data(),
                                         lBaseValues.data(), "literal length");
        const auto mTable = decoderTable(mStates, header.mFrequencies.data(), mSymbols, mExtraBits.data(),
                                         mBaseValues.data(), "match length");
        const auto dTable = decoderTable(dStates, header.dFrequencies.data(), dSymbols, dExtraBits.data(),
                                         dBaseValues.data(), "distance");
        BackwardBitReader bits(floor, end, header.lmdBits);
        std::uint16_t lState = header.lState, mState = header.mState, dState = header.dState;

        const qsizetype blockOutputStart = m_output.size();
        const qsizetype blockOutputEnd = blockOutputStart + header.rawBytes;
        // Resizing may move the buffer, so the out pointer is taken afterwards and the output must
        // not be resized again in this method.
        m_output.resize(blockOutputEnd);
        auto* out = reinterpret_cast<std::uint8_t*>(m_output.data());
        qsizetype position = blockOutputStart;
        std::size_t literalPosition = 0;
        // Starts afresh in each block, so the first match that copies anything needs a distance of
        // its own; otherwise the check below rejects it.
        qsizetype distance = 0;

        for (std::uint32_t match = 0; match < header.matchCount; ++match) {
            // One refill is enough for all three values: at most 6 + 8 bits for L, 6 + 11 for M
            // and 8 + 15 for D, 54 in total. The pulls must keep this order.
            bits.refill();
            const qsizetype literalLength = decodeValue(lState, lTable, bits);
            const qsizetype matchLength = decodeValue(mState, mTable, bits);
            const qsizetype newDistance = decodeValue(dState, dTable, bits);
            // A decoded 0 means the previous distance is used again.
            if (newDistance != 0)
                distance = newDistance;

            if (qsizetype(literals.size() - literalPosition) < literalLength)
                fail(QStringLiteral("a block uses more literals than it holds"));
            if (literalLength + matchLength > blockOutputEnd - position)
                fail(QStringLiteral("a block produces more bytes than its header announces"));
            std::memcpy(out + position, literals.data() + literalPosition, static_cast<std::size_t>(literalLength));
            position += literalLength;
            literalPosition += static_cast<std::size_t>(literalLength);
            // Without a match the distance is not checked, but a new one read here is still kept
            // for later matches.
            if (matchLength == 0)
                continue;
            // position counts from the start of the whole output, not of the block, so a match may
            // reach into earlier blocks.
            if (distance <= 0 || distance > position)
                fail(QStringLiteral("a match refers to data before the start of the output"));
            // Byte by byte: a match may overlap the bytes it produces.
            for (qsizetype i = 0; i < matchLength; ++i, ++position)
                out[position] = out[position - distance];
        }
        // Overruns were rejected inside the loop; this catches the opposite case, where part of
        // the resized output was never written.
        if (position != blockOutputEnd)
            fail(QStringLiteral("a block produces fewer bytes than its header announces"));
    }

    const std::uint8_t* m_data;
    qsizetype m_size;
    qsizetype m_maximumOutputBytes;
    // Offset of the current block's magic; it moves on only once the block is decoded.
    qsizetype m_position = 0;
    QByteArray m_output;
};

} // namespace

QByteArray ZorvLzfseDecoder::decode(QByteArrayView stream, qsizetype maximumOutputBytes)
{
    return LzfseDecoding(stream, maximumOutputBytes).run();
}
