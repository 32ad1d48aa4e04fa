#include "kit/checksum/ZorvChecksum.h"
#include "kit/checksum/ZorvIdenticalFileDigests.h"
#include "support/FileFixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using Contents = std::vector<QByteArray>;
using Digests = ZorvIdenticalFileDigests::Digests;

QByteArray changedAt(QByteArray bytes, qsizetype position)
{
    bytes[position] = static_cast<char>(bytes[position] ^ 0x5A);
    return bytes;
}

// What the digests must be, worked out without the class: a file equal to another of its set has the
// SHA-256 of its content, any other file none.
Digests expectedDigests(const Contents& set)
{
    Digests expected;
    for (const QByteArray& content : set) {
        const bool hasPartner = std::count(set.begin(), set.end(), content) >= 2;
        expected.push_back(hasPartner ? std::optional(QString::fromLatin1(
                                            QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex()))
                                      : std::nullopt);
    }
    return expected;
}

class ZorvIdenticalFileDigestsTest : public ::testing::Test {
protected:
    std::vector<QList<ZorvFilePath>> write(const std::vector<Contents>& sets)
    {
        std::vector<QList<ZorvFilePath>> paths;
        for (const Contents& set : sets) {
            QList<ZorvFilePath>& files = paths.emplace_back();
            for (const QByteArray& content : set)
                files.append(writeFixtureFile(m_directory.filePath(QStringLiteral("f%1").arg(m_written++)), content));
        }
        return paths;
    }

    QTemporaryDir m_directory;
    int m_written = 0;
};

TEST_F(ZorvIdenticalFileDigestsTest, filesWithAnIdenticalPartnerGetTheirOwnDigestAtEveryChunkSize)
{
    const QByteArray a = seededRandomBytes(100, 1);
    const QByteArray b = seededRandomBytes(64, 2); // exactly a number of small chunks
    // Copies, files that part at the start, in the middle, in the last byte or at a chunk border, a
    // shorter file that begins like a longer one, and two empty files.
    const std::vector<Contents> sets = {
        {a, a, changedAt(a, 50), changedAt(a, 99), changedAt(a, 0), a.left(60), changedAt(a, 50)},
        {b, changedAt(b, 32), b, changedAt(b, 63), b},
        {QByteArray(), QByteArray(), a},
        {a, b},
    };
    const std::vector<QList<ZorvFilePath>> paths = write(sets);
    for (const std::int64_t chunk : {std::int64_t{1}, std::int64_t{3}, std::int64_t{16}, std::int64_t{32},
                                     ZorvChecksum::defaultChunkSize}) {
        SCOPED_TRACE(chunk);
        const std::vector<Digests> digests = ZorvIdenticalFileDigests::of(paths, chunk);
        ASSERT_EQ(digests.size(), sets.size());
        for (std::size_t set = 0; set < sets.size(); ++set)
            EXPECT_EQ(digests[set], expectedDigests(sets[set])) << "set " << set;
    }
}

TEST_F(ZorvIdenticalFileDigestsTest, agreesWithTheWholeFileDigest)
{
    const QByteArray content = seededRandomBytes(3 * 1024 * 1024 + 17, 3);
    const std::vector<QList<ZorvFilePath>> paths = write({{content, content}});
    const std::vector<Digests> digests = ZorvIdenticalFileDigests::of(paths);
    ASSERT_TRUE(digests[0][0].has_value());
    EXPECT_EQ(*digests[0][0], ZorvChecksum::sha256(paths[0][0]));
    EXPECT_EQ(digests[0][1], digests[0][0]);
}

// Many files that agree for a long stretch and then fall apart into many different endings, some of
// them shared: every file is compared with every other, not only with the first of its run, also when
// the run is large enough to be compared on several threads and partners land in different slices.
TEST_F(ZorvIdenticalFileDigestsTest, aRunThatFallsApartIntoManyEndingsKeepsTheSharedOnes)
{
    const QByteArray beginning = seededRandomBytes(48, 4);
    Contents set;
    for (int i = 0; i < 100; ++i)
        set.push_back(beginning + seededRandomBytes(16, 100 + static_cast<quint32>(i % 29)));
    // The first file is unlike all others, so that nothing agrees with the one read first.
    set.insert(set.begin(), beginning + seededRandomBytes(16, 99));
    const std::vector<QList<ZorvFilePath>> paths = write({set});
    for (const std::int64_t chunk : {std::int64_t{8}, std::int64_t{64}}) {
        SCOPED_TRACE(chunk);
        EXPECT_EQ(ZorvIdenticalFileDigests::of(paths, chunk)[0], expectedDigests(set));
    }
}

TEST_F(ZorvIdenticalFileDigestsTest, unreadableFilesTakeNoPartAndLeaveTheirPartnersAlone)
{
    const QByteArray a = seededRandomBytes(40, 5);
    const QByteArray b = seededRandomBytes(40, 6);
    std::vector<QList<ZorvFilePath>> paths = write({{a, a, b}, {b, b}});
    paths[0].append(m_directory.filePath(QStringLiteral("missing")));
    paths[0].append(m_directory.path()); // a folder cannot be read as a file
    QFile::remove(paths[1][0].displayText()); // the first of a set, the one the others would be compared with

    const std::vector<Digests> digests = ZorvIdenticalFileDigests::of(paths, 16);
    const Digests expectedFirst = expectedDigests({a, a, b});
    EXPECT_EQ(digests[0], (Digests{expectedFirst[0], expectedFirst[1], std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(digests[1], (Digests{std::nullopt, std::nullopt}));
}

TEST_F(ZorvIdenticalFileDigestsTest, filesAreOnlyComparedWithinTheirSet)
{
    const QByteArray a = seededRandomBytes(40, 7);
    const QByteArray b = seededRandomBytes(40, 8);
    const std::vector<Contents> sets = {{a, b}, {b, a}, {a}, {}, {b, b}};
    const std::vector<Digests> digests = ZorvIdenticalFileDigests::of(write(sets), 16);
    ASSERT_EQ(digests.size(), sets.size());
    for (std::size_t set = 0; set < sets.size(); ++set)
        EXPECT_EQ(digests[set], expectedDigests(sets[set])) << "set " << set;
    EXPECT_TRUE(ZorvIdenticalFileDigests::of({}).empty());
}

// More sets than cores, of different lengths, so that the workers share and interleave them.
TEST_F(ZorvIdenticalFileDigestsTest, manySetsAtOnceGiveTheSameAnswersAsOneAtATime)
{
    std::vector<Contents> sets;
    for (quint32 s = 0; s < 60; ++s) {
        const QByteArray content = seededRandomBytes(1 + (s * 37) % 300, 200 + s);
        sets.push_back({content, changedAt(content, content.size() / 2), content});
    }
    const std::vector<QList<ZorvFilePath>> paths = write(sets);
    const std::vector<Digests> together = ZorvIdenticalFileDigests::of(paths, 32);
    for (std::size_t set = 0; set < sets.size(); ++set) {
        EXPECT_EQ(together[set], expectedDigests(sets[set])) << "set " << set;
        EXPECT_EQ(together[set], ZorvIdenticalFileDigests::of({paths[set]}, 32)[0]) << "set " << set;
    }
}

} // namespace
