/*
 * Raw DSD bytes are followed from file to DoP words in two separate halves. DsdRawReader must turn
 * DSF and DSDIFF files into frames holding two bytes for each channel in turn, and DopEncoder must
 * pack frames of that same layout into 24-bit words under a marker byte. The files are assembled
 * in memory, so the expected bytes are known exactly, and are then written below a TemporaryHome
 * for the reader to open. A file without DSD must be refused.
 */
#include "core/audio/file/AudioFile.h"
#include "core/audio/file/DopEncoder.h"
#include "core/audio/file/DsdRawReader.h"
#include "support/DsdFixtures.h"
#include "support/FileFixtures.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

std::uint32_t unsigned24(std::int32_t word)
{
    // Drops the sign extension so that a word can be compared with the 24 bits it carries:
    // 0xFFFA00FF becomes 0xFA00FF.
    return static_cast<std::uint32_t>(word) & 0xFFFFFF;
}

// Bytes of one channel stored in a row before the block of the next channel begins.
constexpr int blockSize = 4096;
constexpr qsizetype dsfAudioOffset = 92; // "DSD " 28 bytes, "fmt " 52, the "data" header 12

// A stereo DSF whose second channel is the first one inverted, so that the channels differ; and each
// channel's bytes as they are meant (the earliest bit first), without the last block's padding.
struct StereoDsf {
    QByteArray file;
    std::array<std::vector<std::uint8_t>, 2> channels;
};

StereoDsf stereoDsf(int rate, std::int64_t samples)
{
    StereoDsf dsf {dsfFile(rate, 2, samples, 1000), {}};
    // Rounded up, so that a last byte that is only partly filled still counts as audio.
    const std::int64_t bytes = (samples + 7) / 8;
    for (std::int64_t i = 0; i < bytes; ++i) {
        for (int channel = 0; channel < 2; ++channel) {
            // Blocks alternate between the channels. Byte 4097 of channel 1 lies in the second
            // pair of blocks, at 92 + (1 * 2 + 1) * 4096 + 1 = 12381.
            const qsizetype at = dsfAudioOffset + ((i / blockSize) * 2 + channel) * blockSize + i % blockSize;
            // The inversion is written into the file before the byte is read back below, so the
            // file and the expected bytes stay in step.
            if (channel == 1)
                dsf.file[at] = static_cast<char>(~static_cast<unsigned char>(dsf.file[at]));
            // DSF keeps the earliest bit least significant.
            std::uint8_t stored = static_cast<std::uint8_t>(dsf.file[at]);
            std::uint8_t meant = 0;
            // Reverses the bits, moving bit 0 to bit 7 and so on: a stored 0x12 is meant as 0x48.
            for (int bit = 0; bit < 8; ++bit)
                meant |= static_cast<std::uint8_t>(((stored >> bit) & 1) << (7 - bit));
            dsf.channels[static_cast<std::size_t>(channel)].push_back(meant);
        }
    }
    return dsf;
}

} // namespace

TEST(DopEncoderTest, packsTwoDsdBytesUnderAlternatingMarkers)
{
    DopEncoder encoder;
    // Two stereo frames: 0x12 0x34 is the first channel of frame 0, 0xAB 0xCD its second channel,
    // and the other four bytes make up frame 1.
    const std::uint8_t pairs[] = {0x12, 0x34, 0xAB, 0xCD, 0x00, 0xFF, 0x80, 0x01};
    std::int32_t words[4] = {};
    encoder.encode(pairs, 2, 2, words);
    EXPECT_EQ(unsigned24(words[0]), 0x051234u);
    EXPECT_EQ(unsigned24(words[1]), 0x05ABCDu) << "both channels of a frame share the marker";
    EXPECT_EQ(unsigned24(words[2]), 0xFA00FFu);
    EXPECT_EQ(unsigned24(words[3]), 0xFA8001u);
    EXPECT_EQ(words[2], static_cast<std::int32_t>(0xFFFA00FF)) << "a 24-bit sample, sign-extended";
    // Silence continues the alternation where the audio left it.
    encoder.encodeSilence(2, 1, words);
    EXPECT_EQ(unsigned24(words[0]), 0x056969u);
    EXPECT_EQ(unsigned24(words[1]), 0xFA6969u);
    // Each word carries 16 DSD bits of a channel, so the PCM rate is a sixteenth: 2,822,400 / 16 =
    // 176,400.
    EXPECT_EQ(DopEncoder::pcmRateFor(2822400), 176400);
    EXPECT_EQ(DopEncoder::pcmRateFor(5644800), 352800);
}

// The reader gives each channel's bytes in order, earliest bit first, across blocks, without the
// padding of the last block.
TEST(DsdRawReaderTest, givesTheDsdBytesOfEveryChannelInPairs)
{
    const TemporaryHome home;
    // 98,387 samples make 12,299 bytes per channel, an odd number, so the last pair has to be
    // filled up.
    const std::int64_t samples = 3 * blockSize * 8 + 8 * 10 + 3; // three blocks, then part of a fourth
    const StereoDsf dsf = stereoDsf(2822400, samples);
    const QString path = writeFixtureFile(home.filePath(QStringLiteral("two.dsf")), dsf.file);
    DsdRawReader reader(ZorvFilePath::fromArgument(path));
    EXPECT_EQ(reader.dsdRate(), 2822400);
    EXPECT_EQ(reader.channelCount(), 2);
    std::vector<std::uint8_t> pairs;
    // Four bytes a frame, two for each of two channels. A read of 1000 frames takes 2000 bytes per
    // channel, which does not divide 4096, so some reads cross a block boundary.
    std::vector<std::uint8_t> piece(1000 * 4);
    // read() returns the number of frames it delivered, and zero ends the loop; a short read
    // appends only the part that was filled.
    while (const std::size_t read = reader.read(piece.data(), 1000))
        pairs.insert(pairs.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(read * 4));
    const std::size_t bytes = dsf.channels[0].size();
    ASSERT_EQ(pairs.size(), (bytes + 1) / 2 * 4) << "every byte once, in pairs";
    for (std::size_t i = 0; i < bytes; ++i) {
        for (std::size_t channel = 0; channel < 2; ++channel) {
            // Byte 5 of channel 1 is the second byte of pair 2, at 2 * 4 + 1 * 2 + 1 = 11.
            const std::uint8_t got = pairs[(i / 2) * 4 + channel * 2 + i % 2];
            ASSERT_EQ(got, dsf.channels[channel][i]) << "byte " << i << " of channel " << channel;
        }
    }
    if (bytes % 2) {
        EXPECT_EQ(pairs.back(), DopEncoder::dsdSilence) << "an odd last byte is completed with silence";
    }
}

// A DSDIFF file keeps its bytes interleaved by channel, earliest bit first; FFmpeg's demuxer reads it.
TEST(DsdRawReaderTest, readsADsdiffFilesBytesAsTheyAre)
{
    const TemporaryHome home;
    constexpr int bytesPerChannel = 5000;
    QByteArray audio;
    for (int i = 0; i < bytesPerChannel; ++i) {
        // Both patterns wrap at 256 and differ from each other, so swapped channels or shifted
        // bytes show up: for i = 1 they are 7 and 252.
        audio.append(static_cast<char>(i * 7));
        audio.append(static_cast<char>(255 - i * 3));
    }
    // DSDIFF stores its numbers with the most significant byte first; bigEndian(2, 2) gives 00 02.
    const auto bigEndian = [](std::uint64_t value, int size) {
        QByteArray bytes;
        for (int i = size - 1; i >= 0; --i)
            bytes.append(static_cast<char>(value >> (8 * i)));
        return bytes;
    };
    // An identifier, an 8-byte size and the data. Data of odd length gets a zero byte to keep
    // chunks on even offsets, and the size does not count it.
    const auto chunk = [&](const char* id, const QByteArray& data) {
        QByteArray bytes = QByteArray(id) + bigEndian(static_cast<std::uint64_t>(data.size()), 8) + data;
        if (data.size() % 2)
            bytes.append('\0');
        return bytes;
    };
    // The 14 is the length of the text that follows. With the count byte that makes 15 bytes, and
    // the trailing zero brings the field to an even length.
    const QByteArray compression = QByteArray("DSD ") + char(14) + QByteArray("not compressed") + QByteArray(1, '\0');
    const QByteArray properties = QByteArray("SND ") + chunk("FS  ", bigEndian(2822400, 4))
        + chunk("CHNL", bigEndian(2, 2) + QByteArray("SLFTSRGT")) + chunk("CMPR", compression);
    // The first "DSD " is the form type of the enclosing FRM8 chunk, the later one the identifier
    // of the audio chunk. The properties come before the audio, as the format requires.
    const QByteArray body = QByteArray("DSD ") + chunk("FVER", bigEndian(0x01050000, 4)) + chunk("PROP", properties)
        + chunk("DSD ", audio);
    const QString path = writeFixtureFile(home.filePath(QStringLiteral("two.dff")), chunk("FRM8", body));

    DsdRawReader reader(ZorvFilePath::fromArgument(path));
    EXPECT_EQ(reader.dsdRate(), 2822400);
    ASSERT_EQ(reader.channelCount(), 2);
    std::vector<std::uint8_t> pairs;
    // 5000 bytes per channel are 2500 frames, so reads of 700 end with a partial one of 400.
    std::vector<std::uint8_t> piece(700 * 4);
    while (const std::size_t read = reader.read(piece.data(), 700))
        pairs.insert(pairs.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(read * 4));
    ASSERT_EQ(pairs.size(), static_cast<std::size_t>(bytesPerChannel) * 2);
    for (int i = 0; i < bytesPerChannel; ++i) {
        for (int channel = 0; channel < 2; ++channel) {
            const auto expected = static_cast<std::uint8_t>(audio[i * 2 + channel]);
            // Unlike the DSF case, the bits are expected unreversed, because the file already
            // holds the earliest bit first.
            ASSERT_EQ(pairs[static_cast<std::size_t>((i / 2) * 4 + channel * 2 + i % 2)], expected)
                << "byte " << i << " of channel " << channel;
        }
    }
}

TEST(DsdRawReaderTest, refusesAFileThatIsNotDsd)
{
    const TemporaryHome home;
    const QString path = home.filePath(QStringLiteral("pcm.wav"));
    // A WAV of 16-bit silence.
    QByteArray wav("RIFF\x24\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x44\xac\x00\x00\x88\x58\x01\x00\x02\x00\x10\x00"
                   "data\x00\x00\x00\x00", 44);
    // The array is built with an explicit length of 44 because the header contains zero bytes, at
    // which a plain C string would end. The literal is split before "data" because its first
    // letters would otherwise be read as hex digits of the escape before them.
    writeFixtureFile(path, wav);
    // The refusal comes from the constructor and has the type AudioFile throws, so one handler can
    // serve both.
    EXPECT_THROW(DsdRawReader reader(ZorvFilePath::fromArgument(path)), AudioFile::OpenError);
}
