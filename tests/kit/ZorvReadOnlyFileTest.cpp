/*
 * Writes a file under names given as raw bytes and reads it back through ZorvReadOnlyFile, by
 * stretches and into a caller's buffer. The fixture makes a byte-named folder inside a temporary
 * directory before each test and empties that directory afterwards.
 */
#include "kit/files/ZorvFileSystem.h"
#include "kit/files/ZorvReadOnlyFile.h"

#include "support/ByteNamedFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class ZorvReadOnlyFileTest : public ::testing::Test {
protected:
    ZorvFilePath folder() const { return ZorvFilePath(m_directory.path()).child(QByteArrayView(byteNamedFolder())); }

    void SetUp() override { ASSERT_EQ(::mkdir(folder().c_str(), 0755), 0); }
    void TearDown() override { removeContents(m_directory.path()); }

    QTemporaryDir m_directory;
};

// Stretches anywhere in the file, each name by its bytes; at the end only what is there.
TEST_F(ZorvReadOnlyFileTest, readsStretchesAtOffsetsOfFilesNamedByTheirBytes)
{
    QByteArray bytes;
    // The values repeat only every 256 bytes, since 7 is odd, so a read from a slightly wrong
    // offset gives different bytes.
    for (int i = 0; i < 10'000; ++i)
        bytes.append(static_cast<char>(i * 7));
    for (const ByteName& name : byteNames()) {
        SCOPED_TRACE(name.what);
        const ZorvFilePath path = folder().child(QByteArrayView(name.stem + ".bin"));
        ASSERT_FALSE(ZorvFileSystem::replaceAtomically(path, {bytes}));
        const ZorvReadOnlyFile file(path);
        ASSERT_TRUE(file.isOpen()) << file.failure().toStdString();
        EXPECT_EQ(file.size(), bytes.size());
        const struct {
            qint64 offset, length;
            QByteArray expected;
        } stretches[] = {
            {0, 16, bytes.first(16)},
            {4321, 1000, bytes.sliced(4321, 1000)},
            {9990, 100, bytes.sliced(9990)}, // runs past the end
            {10'000, 10, QByteArray()},
            {20'000, 10, QByteArray()},
        };
        for (const auto& stretch : stretches) {
            // A stretch starting at or past the end must give an empty array, not an empty
            // optional.
            const std::optional<QByteArray> read = file.read(stretch.offset, stretch.length);
            ASSERT_TRUE(read) << stretch.offset;
            EXPECT_EQ(*read, stretch.expected) << stretch.offset;
        }
        char buffer[8];
        // Only 4 bytes remain from 9996 to 10'000; the rest of the buffer is uninitialised and
        // must not be compared.
        EXPECT_EQ(file.readInto(9996, buffer, 8), 4);
        EXPECT_EQ(QByteArray(buffer, 4), bytes.sliced(9996));
    }
}

TEST_F(ZorvReadOnlyFileTest, aMissingFileOrAFolderIsRefusedWithTheReason)
{
    const ZorvReadOnlyFile missing(folder().child(QByteArrayView("missing.bin")));
    EXPECT_FALSE(missing.isOpen());
    EXPECT_EQ(missing.failure(), ZorvFileSystem::describe(ENOENT));
    // On Linux a plain read-only open of a folder succeeds, yet the refusal must already show in
    // isOpen().
    const ZorvReadOnlyFile aFolder(folder());
    EXPECT_FALSE(aFolder.isOpen());
    EXPECT_EQ(aFolder.failure(), ZorvFileSystem::describe(EISDIR));
}

} // namespace
