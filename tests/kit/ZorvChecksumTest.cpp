/*
 * Checks whole-file SHA-256 digests and the cheaper partial fingerprint on files written to a
 * temporary directory. Expected values come from known digests or from Qt's own hash over the same
 * bytes, so the checksum code is never compared only with itself. The later tests pin down what a
 * fingerprint can and cannot tell apart, and that unreadable paths end in a ZorvFileError.
 */
#include "kit/checksum/ZorvChecksum.h"
#include "kit/files/ZorvFileError.h"
#include "support/FileFixtures.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

class ZorvChecksumTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& content)
    {
        return writeFixtureFile(m_directory.filePath(name), content);
    }

    // The fingerprint recomputed with an independent SHA-256: size (8 bytes, little-endian), head, tail.
    static std::string expectedFingerprint(const QByteArray& content, qsizetype sample)
    {
        QByteArray input;
        // Least significant byte first: a size of 4097 (0x1001) gives the bytes 01 10 and then six
        // zeros.
        for (int i = 0; i < 8; ++i)
            input.append(static_cast<char>((static_cast<quint64>(content.size()) >> (8 * i)) & 0xFF));
        input.append(content.left(sample));
        // Content no longer than the sample is already complete in the head, so it gets no tail.
        // One byte more and the two overlap: with 4097 bytes and a sample of 4096 the tail starts
        // at byte 1, and the shared bytes are hashed twice.
        if (sample < content.size())
            input.append(content.mid(content.size() - sample, sample));
        return QCryptographicHash::hash(input, QCryptographicHash::Sha256).toHex().toStdString();
    }

    QTemporaryDir m_directory;
};

TEST_F(ZorvChecksumTest, sha256MatchesKnownDigests)
{
    const struct {
        QByteArray content;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZorvChecksum::sha256(write(QStringLiteral("known"), c.content)).toStdString(), c.digest);
}

TEST_F(ZorvChecksumTest, sha256IsTheSameForEveryChunkSize)
{
    // The odd 17 bytes leave a short last read for the chunk sizes of 1 MiB and 4096. A chunk size
    // of 0 must give the same digest too.
    const QByteArray content = seededRandomBytes(3 * 1024 * 1024 + 17, 7);
    const QString path = write(QStringLiteral("big.bin"), content);
    const std::string expected = QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex().toStdString();
    for (std::int64_t chunk : {std::int64_t{1} << 20, std::int64_t{4096}, std::int64_t{1000003}, std::int64_t{0}})
        EXPECT_EQ(ZorvChecksum::sha256(path, chunk).toStdString(), expected) << chunk;
}

TEST_F(ZorvChecksumTest, partialFingerprintCoversSizeHeadAndTail)
{
    const qsizetype sample = 4096;
    // The sizes sit on both sides of each border: empty, shorter than the sample, exactly one
    // sample, head and tail overlapping, and exactly touching at twice the sample.
    for (qsizetype size : {qsizetype{0}, qsizetype{100}, sample, sample + 1, 2 * sample - 1, 2 * sample, qsizetype{50000}}) {
        const QByteArray content = seededRandomBytes(size, static_cast<quint32>(size));
        const QString path = write(QStringLiteral("sample.bin"), content);
        EXPECT_EQ(ZorvChecksum::partialFingerprint(path, sample).toStdString(), expectedFingerprint(content, sample))
            << size;
    }
}

TEST_F(ZorvChecksumTest, filesDifferingOnlyInTheMiddleShareAFingerprintButNotADigest)
{
    QByteArray content = seededRandomBytes(100'000, 3);
    const QString first = write(QStringLiteral("first.bin"), content);
    // Byte 50,000 lies outside both samples, which cover bytes 0 to 4095 and 95,904 to 99,999. XOR
    // with a nonzero value is sure to change it.
    content[50'000] = static_cast<char>(content[50'000] ^ 0x5A);
    const QString second = write(QStringLiteral("second.bin"), content);

    EXPECT_EQ(ZorvChecksum::partialFingerprint(first, 4096), ZorvChecksum::partialFingerprint(second, 4096));
    EXPECT_NE(ZorvChecksum::sha256(first), ZorvChecksum::sha256(second));
}

TEST_F(ZorvChecksumTest, fingerprintTellsFilesOfDifferentSizeApart)
{
    // Same head and tail bytes, different size: the size prefix must separate them.
    const QString short_ = write(QStringLiteral("short.bin"), QByteArray(10, 'x'));
    const QString long_ = write(QStringLiteral("long.bin"), QByteArray(11, 'x'));
    EXPECT_NE(ZorvChecksum::partialFingerprint(short_, 4), ZorvChecksum::partialFingerprint(long_, 4));
}

TEST_F(ZorvChecksumTest, missingFilesAreReportedWithTheirName)
{
    const QString missing = m_directory.filePath(QStringLiteral("gone.flac"));
    for (const auto& operation : {std::function<void()>([&] { ZorvChecksum::sha256(missing); }),
                                  std::function<void()>([&] { ZorvChecksum::partialFingerprint(missing, 4096); })}) {
        try {
            operation();
            // Reached only if nothing was thrown; FAIL() then leaves the test. An exception of
            // another type is not caught here and fails the test as well.
            FAIL() << "expected an error";
        } catch (const ZorvFileError& error) {
            EXPECT_TRUE(error.description().contains(QStringLiteral("gone.flac"))) << error.what();
        }
    }
}

TEST_F(ZorvChecksumTest, aFolderCannotBeHashed)
{
    EXPECT_THROW(ZorvChecksum::sha256(m_directory.path()), ZorvFileError);
}

} // namespace
