/*
 * Checks the WAV writer byte by byte: samples go in as floats, one array per channel, and the
 * finished file is read back and decoded by two small helpers. The tests cover the header fields,
 * padding, conversion to 16 and 24 bits, and what happens when a writer is dropped before it is
 * finished. The file is only read after finish, since nothing appears under its name without that
 * call.
 */
#include "core/audio/file/WavFileWriter.h"

#include "kit/files/ZorvFileError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>

namespace {

// Reads up to four bytes, lowest first: 80 BB 00 00 gives 0xBB80, which is 48000. The cast to
// unsigned char keeps bytes from 0x80 up from being sign-extended into the higher bits.
std::uint32_t littleEndian(const QByteArray& bytes, qsizetype at, int size)
{
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

std::int32_t sampleAt(const QByteArray& bytes, qsizetype at, int size)
{
    const std::uint32_t raw = littleEndian(bytes, at, size);
    // The sample's top bit is moved to bit 31 so that shifting back copies the sign. For 3 bytes
    // the shift is 8: 0x800000 becomes 0x80000000 and then −8388608.
    const int shift = 32 - 8 * size;
    return static_cast<std::int32_t>(raw << shift) >> shift; // sign-extend
}

class WavFileWriterTest : public ::testing::Test {
protected:
    // Both channels must be equally long, because the frame count is taken from the left one. Each
    // call writes the same path, so a second call in one test replaces the first file.
    QByteArray writeFrames(int bits, const std::vector<float>& left, const std::vector<float>& right)
    {
        const QString path = m_directory.filePath(QStringLiteral("out.wav"));
        WavFileWriter writer(path, 48000, 2, bits);
        const std::array<const float*, 2> channels = {left.data(), right.data()};
        writer.write(channels, static_cast<qsizetype>(left.size()));
        writer.finish();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QTemporaryDir m_directory;
};

TEST_F(WavFileWriterTest, writesACanonicalPcmHeader)
{
    const QByteArray bytes = writeFrames(24, {0, 0, 0}, {0, 0, 0});
    ASSERT_EQ(bytes.size(), 44 + 3 * 2 * 3);
    EXPECT_EQ(bytes.left(4), "RIFF");
    // The RIFF size leaves out its own 8-byte header: 44 + 18 − 8 = 54.
    EXPECT_EQ(littleEndian(bytes, 4, 4), static_cast<std::uint32_t>(bytes.size() - 8));
    EXPECT_EQ(bytes.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(littleEndian(bytes, 16, 4), 16u);
    EXPECT_EQ(littleEndian(bytes, 20, 2), 1u) << "integer PCM";
    EXPECT_EQ(littleEndian(bytes, 22, 2), 2u);
    EXPECT_EQ(littleEndian(bytes, 24, 4), 48000u);
    EXPECT_EQ(littleEndian(bytes, 28, 4), 48000u * 6);
    EXPECT_EQ(littleEndian(bytes, 32, 2), 6u);
    EXPECT_EQ(littleEndian(bytes, 34, 2), 24u);
    EXPECT_EQ(bytes.mid(36, 4), "data");
    EXPECT_EQ(littleEndian(bytes, 40, 4), 18u);
}

TEST_F(WavFileWriterTest, oddDataIsPaddedToAnEvenChunk)
{
    const QString path = m_directory.filePath(QStringLiteral("mono.wav"));
    WavFileWriter writer(path, 44100, 1, 24);
    const float one[1] = {0.25f};
    const std::array<const float*, 1> channels = {one};
    writer.write(channels, 1);
    writer.finish();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // One 3-byte sample and a pad byte follow the header. The RIFF size does include the pad, 48 −
    // 8 = 40, although the data size does not.
    ASSERT_EQ(bytes.size(), 44 + 4);
    EXPECT_EQ(littleEndian(bytes, 40, 4), 3u) << "the data size counts the samples, not the pad byte";
    EXPECT_EQ(littleEndian(bytes, 4, 4), 40u);
    EXPECT_EQ(sampleAt(bytes, 44, 3), 2097152);
}

TEST_F(WavFileWriterTest, convertsFloatsByScalingAndRounding)
{
    const std::vector<float> left = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.7f, -3.0f, 1.0f / 8388608, 0.4f / 8388608};
    // The right channel is the left one reversed, so swapped or repeated channels would show up.
    const std::vector<float> right(left.rbegin(), left.rend());
    const struct {
        int bits;
        std::vector<std::int32_t> expected;
    } cases[] = {
        {24, {0, 4194304, -4194304, 8388607, -8388608, 8388607, -8388608, 1, 0}},
        {16, {0, 16384, -16384, 32767, -32768, 32767, -32768, 0, 0}},
    };
    for (const auto& c : cases) {
        const QByteArray bytes = writeFrames(c.bits, left, right);
        const int size = c.bits / 8;
        for (std::size_t frame = 0; frame < left.size(); ++frame) {
            const qsizetype at = 44 + static_cast<qsizetype>(frame) * 2 * size;
            EXPECT_EQ(sampleAt(bytes, at, size), c.expected[frame]) << c.bits << "-bit frame " << frame;
            EXPECT_EQ(sampleAt(bytes, at + size, size), c.expected[left.size() - 1 - frame]) << "right channel";
        }
    }
}

TEST_F(WavFileWriterTest, nothingAppearsUnlessFinished)
{
    const QString path = m_directory.filePath(QStringLiteral("abandoned.wav"));
    {
        // The inner block destroys the writer without finish before the folder is inspected.
        WavFileWriter writer(path, 44100, 1, 16);
        const float silence[4] = {};
        const std::array<const float*, 1> channels = {silence};
        writer.write(channels, 4);
    }
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QDir(m_directory.path()).entryList(QDir::Files).isEmpty()) << "no temporary file is left behind";

    // A folder that does not exist is reported by the constructor, before any samples are written.
    EXPECT_THROW(WavFileWriter(m_directory.filePath(QStringLiteral("no/such/folder/x.wav")), 44100, 2, 24),
                 ZorvFileError);
}

} // namespace
