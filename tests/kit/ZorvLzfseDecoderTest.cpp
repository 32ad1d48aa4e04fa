#include "kit/lzfse/ZorvLzfseDecoder.h"
#include "kit/lzfse/ZorvLzfseError.h"
#include "kit/support/LzvnTestEncoder.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtEndian>

#include <gtest/gtest.h>

#include <vector>

namespace {

QByteArray fixture(const QString& name)
{
    QFile file(QStringLiteral(ZORV_KIT_TEST_DATA "/lzfse/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

QByteArray u32(std::uint32_t value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray storedBlock(const QByteArray& raw)
{
    return "bvx-" + u32(std::uint32_t(raw.size())) + raw;
}

// The header holds the output size first and the payload size second. The output size is a
// parameter of its own so that a test can announce more or less than the payload produces.
QByteArray lzvnBlock(std::uint32_t rawBytes, const QByteArray& payload)
{
    return "bvxn" + u32(rawBytes) + u32(std::uint32_t(payload.size())) + payload;
}

const QByteArray endOfStream("bvx$");
const QByteArray lzvnEnd = QByteArray("\x06", 1) + QByteArray(7, '\0');

// Every failure must come back as an error with a description, never as a crash.
void expectDamaged(const QByteArray& stream, const char* what)
{
    // Catches just the decoder's own error, so another exception type escapes and fails the test
    // as well.
    try {
        ZorvLzfseDecoder::decode(stream);
        ADD_FAILURE() << what << ": decoded without an error";
    } catch (const ZorvLzfseError& error) {
        EXPECT_FALSE(error.description().isEmpty()) << what;
    }
}

TEST(ZorvLzfseDecoder, decodesStreamsOfTheReferenceEncoder)
{
    // One fixture per block kind: stored, LZVN, and entropy-coded version 2 blocks.
    for (const char* name : {"tiny", "de-small", "de-large"}) {
        const QByteArray expected = fixture(QString::fromLatin1(name) + QStringLiteral(".json"));
        const QByteArray compressed = fixture(QString::fromLatin1(name) + QStringLiteral(".json.lzfse"));
        // A fixture that can't be opened reads as an empty array, so this keeps two empty results
        // from passing as a match.
        ASSERT_FALSE(expected.isEmpty()) << name;
        EXPECT_EQ(ZorvLzfseDecoder::decode(compressed), expected) << name;
    }
}

TEST(ZorvLzfseDecoder, damagedReferenceStreamsFailOrDifferButNeverCrash)
{
    expectDamaged(fixture(QStringLiteral("damaged-truncated.json.lzfse")), "truncated");

    // Flipped payload bytes are not always detectable; a decoder may only fail or give other bytes.
    const QByteArray original = fixture(QStringLiteral("de-large.json"));
    try {
        EXPECT_NE(ZorvLzfseDecoder::decode(fixture(QStringLiteral("damaged-flipped.json.lzfse"))), original);
    } catch (const ZorvLzfseError&) {
    }
}

TEST(ZorvLzfseDecoder, everyCutOfARealStreamIsAnError)
{
    const QByteArray stream = fixture(QStringLiteral("de-large.json.lzfse"));
    // Tries each of the first 64 lengths, where the first header starts, and then strides of 997
    // to keep the long stream quick. The short stream below is cut at every length.
    for (qsizetype length = 0; length < stream.size(); length += (length < 64 ? 1 : 997))
        expectDamaged(stream.first(length), "cut");
    const QByteArray small = fixture(QStringLiteral("de-small.json.lzfse"));
    for (qsizetype length = 0; length < small.size(); ++length)
        expectDamaged(small.first(length), "cut");
}

// Every damaged copy is either refused with a description of the damage or decoded to at most the cap
// it was given (the original's size: a change can shorten the output or alter bytes, never lengthen it
// past what the caller allows).
TEST(ZorvLzfseDecoder, randomByteChangesGiveADescribedErrorOrABoundedOutput)
{
    QRandomGenerator random(20261213);
    for (const char* name : {"de-small.json.lzfse", "de-large.json.lzfse"}) {
        SCOPED_TRACE(name);
        const QByteArray original = fixture(QString::fromLatin1(name));
        const qsizetype cap = ZorvLzfseDecoder::decode(original).size();
        ASSERT_GT(cap, 0);
        const QRegularExpression describedDamage(QStringLiteral("^The (LZFSE data|LZVN block) is damaged: .+\\.$"));
        int refused = 0;
        for (int round = 0; round < 300; ++round) {
            QByteArray damaged = original;
            QStringList changes;
            for (int change = 0; change < 3; ++change) {
                const int at = random.bounded(int(damaged.size()));
                damaged[at] = char(random.bounded(256));
                changes.append(QString::number(at));
            }
            SCOPED_TRACE(testing::Message() << "bytes changed at " << changes.join(QStringLiteral(", ")).toStdString());
            try {
                EXPECT_LE(ZorvLzfseDecoder::decode(damaged, cap).size(), cap);
            } catch (const ZorvLzfseError& error) {
                ++refused;
                EXPECT_TRUE(describedDamage.match(error.description()).hasMatch()) << error.what();
            }
        }
        EXPECT_GT(refused, 0) << "no change was ever noticed";
    }
}

TEST(ZorvLzfseDecoder, roundTripsThroughEveryLzvnInstruction)
{
    // Text with near and far repeats, long runs and incompressible stretches.
    QByteArray raw;
    QRandomGenerator random(7);
    QByteArray signature;
    for (int j = 0; j < 64; ++j)
        signature += char(random.bounded(256));
    raw += signature;
    for (int i = 0; i < 700; ++i) {
        raw += "\"Track " + QByteArray::number(i % 37) + "\": \"Titel " + QByteArray::number(i % 11) + "\",\n";
        // The runs grow from 300 bytes at i = 0 to 950 at i = 650.
        if (i % 50 == 0)
            raw += QByteArray(300 + i, 'x');
        if (i % 70 == 0) {
            for (int j = 0; j < 90; ++j)
                raw += char(random.bounded(256));
        }
    }
    raw += signature; // a repeat more than 16 KiB back
    // The closing signature starts 64 bytes before the end, so this size puts it more than 0x4000
    // bytes after the opening one.
    ASSERT_GT(raw.size(), 0x4000 + 64);
    const QByteArray stream = LzvnTestEncoder::encodeStream(raw);
    EXPECT_LT(stream.size(), raw.size() / 2);
    EXPECT_EQ(ZorvLzfseDecoder::decode(stream), raw);
    for (const QByteArray& small : {QByteArray(), QByteArray("a"), QByteArray("abcabcabcabc")})
        EXPECT_EQ(ZorvLzfseDecoder::decode(LzvnTestEncoder::encodeStream(small)), small);
}

TEST(ZorvLzfseDecoder, blocksContinueOneAnotherAndTrailingBytesAreIgnored)
{
    // The second block's match reaches back into the first block's output.
    const QByteArray first = storedBlock("abcdefgh");
    // The explicit length is needed because the first byte is zero. Eight bytes are out already,
    // so distance 8 points at "a" and the three bytes "abc" are copied.
    const QByteArray payload = QByteArray("\x00\x08", 2) + lzvnEnd; // small distance 8, length 3
    const QByteArray stream = first + lzvnBlock(3, payload) + endOfStream + "garbage";
    EXPECT_EQ(ZorvLzfseDecoder::decode(stream), QByteArray("abcdefghabc"));
    EXPECT_EQ(ZorvLzfseDecoder::decode(endOfStream), QByteArray());
}

TEST(ZorvLzfseDecoder, handMadeDamagedStreamsAreErrors)
{
    // The numbers carry the damage: 100 bytes announced with three present before the end,
    // distance 5 with no output yet, or 0xe9 asking for nine literals where three follow. In the
    // version 2 rows the header size sits at offset 24, as 0 in the first and as 5000 in the
    // second.
    const struct {
        const char* name;
        QByteArray stream;
    } cases[] = {
        {"empty input", QByteArray()},
        {"unknown block magic", "bvxZ" + u32(1) + "a" + endOfStream},
        {"no end-of-stream marker", storedBlock("abc")},
        {"stored block longer than the input", "bvx-" + u32(100) + "abc"},
        {"match before the start of the output", lzvnBlock(3, QByteArray("\x00\x05", 2) + lzvnEnd) + endOfStream},
        {"match with distance zero", lzvnBlock(3, QByteArray("\x00\x00", 2) + lzvnEnd) + endOfStream},
        {"repeat of a distance never set", lzvnBlock(3, QByteArray("\xf3", 1) + lzvnEnd) + endOfStream},
        {"undefined instruction", lzvnBlock(1, QByteArray("\x1e", 1) + lzvnEnd) + endOfStream},
        {"literals past the block size", lzvnBlock(2, QByteArray("\xe3xyz", 4) + lzvnEnd) + endOfStream},
        {"fewer bytes than announced", lzvnBlock(5, QByteArray("\xe3xyz", 4) + lzvnEnd) + endOfStream},
        {"payload without its end instruction", lzvnBlock(3, QByteArray("\xe3xyz", 4)) + endOfStream},
        {"literal run cut short", lzvnBlock(9, QByteArray("\xe9xyz", 4)) + endOfStream},
        {"version 2 header shorter than its fixed part",
         "bvx2" + u32(10) + QByteArray(24, '\0') + endOfStream},
        {"version 2 header longer than the input",
         "bvx2" + u32(10) + QByteArray(16, '\0') + u32(5000) + u32(0) + endOfStream},
        {"version 1 header cut short", "bvx1" + u32(10) + QByteArray(100, '\0')},
    };
    for (const auto& damaged : cases)
        expectDamaged(damaged.stream, damaged.name);
}

// A version 1 block whose tables give every symbol all the states, so that no bit is read: literals
// are all "A", each match takes four literals and copies three bytes from three back.
QByteArray version1Block(std::uint16_t literalFrequency, std::uint16_t initialLState)
{
    // Sizes in order: 14 bytes of output, 16 of payload, 8 literals, 2 matches, then 8 payload
    // bytes for the literals and 8 for the matches. Two matches of 4 literals plus 3 copied bytes
    // make 14.
    QByteArray header = "bvx1" + u32(14) + u32(16) + u32(8) + u32(2) + u32(8) + u32(8);
    header += u32(0) + QByteArray(8, '\0') + u32(0); // literal bits and states, L/M/D bits
    const auto u16 = [](std::uint16_t value) { return QByteArray(1, char(value & 0xff)) + char(value >> 8); };
    header += u16(initialLState) + u16(0) + u16(0);
    // Four tables lie one after another: 20 literal lengths, 20 match lengths, 64 distances and
    // 256 literal bytes, so the last starts at index 104. Their state counts are 64, 64, 256 and
    // 1024.
    std::vector<std::uint16_t> frequencies(20 + 20 + 64 + 256, 0);
    frequencies[4] = 64;                  // literal length 4
    frequencies[20 + 3] = 64;             // match length 3
    frequencies[40 + 3] = 256;            // distance 3
    frequencies[104 + 'A'] = literalFrequency;
    for (std::uint16_t frequency : frequencies)
        header += u16(frequency);
    header += QByteArray(2, '\0'); // padding to a multiple of four
    // 28 bytes of magic and sizes, 22 of bit counts and states, 720 of frequencies and 2 of
    // padding.
    EXPECT_EQ(header.size(), 772);
    return header + QByteArray(16, '\0');
}

TEST(ZorvLzfseDecoder, decodesVersion1Blocks)
{
    EXPECT_EQ(ZorvLzfseDecoder::decode(version1Block(1024, 0) + endOfStream), QByteArray(14, 'A'));
    // Both damaged blocks are one step past a limit: 1025 exceeds the 1024 literal states, and the
    // literal length states run from 0 to 63, so 64 is out of range.
    expectDamaged(version1Block(1025, 0) + endOfStream, "frequencies above the state count");
    expectDamaged(version1Block(1024, 64) + endOfStream, "initial state out of range");
}

TEST(ZorvLzfseDecoder, noOperationsAreSkippedAndOutputIsCapped)
{
    // 0x0e before and 0x16 after the three literals (0xe3) do nothing and add no output.
    const QByteArray payload = QByteArray("\x0e\xe3xyz\x16", 6) + lzvnEnd;
    EXPECT_EQ(ZorvLzfseDecoder::decode(lzvnBlock(3, payload) + endOfStream), QByteArray("xyz"));

    // A header that claims far more output than allowed is refused before anything is allocated.
    expectDamaged("bvx-" + u32(0xffffffffu) + endOfStream, "huge stored block");
    // The stream itself is valid; the second argument caps the output at 1000 bytes, so 2000 must
    // be refused.
    EXPECT_THROW(ZorvLzfseDecoder::decode(storedBlock(QByteArray(2000, 'a')) + endOfStream, 1000), ZorvLzfseError);
}

} // namespace
