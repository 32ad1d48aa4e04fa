/*
 * Checks reading, atomic replacement and renaming of files on a real file system, with names taken
 * as raw bytes. The operations return a Failure that is empty on success, so ASSERT_FALSE on a
 * call means that it worked. Every test works in a freshly made folder and, besides the contents,
 * looks at side effects: entries left behind, permissions, links and files that a refused
 * operation must not touch.
 */
#include "kit/files/ZorvFileSystem.h"

#include "support/ByteNamedFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class ZorvFileSystemTest : public ::testing::Test {
protected:
    ZorvFilePath folder() const { return ZorvFilePath(m_directory.path()).child(QByteArrayView(byteNamedFolder())); }
    ZorvFilePath file(const ByteName& name) const { return folder().child(QByteArrayView(name.stem + ".bin")); }

    void SetUp() override { ASSERT_EQ(::mkdir(folder().c_str(), 0755), 0); }
    // Runs before the destructor of m_directory, which removes the directory itself.
    void TearDown() override { removeContents(m_directory.path()); }

    static QByteArray contents(const ZorvFilePath& path)
    {
        QFile file;
        EXPECT_FALSE(ZorvFileSystem::openForReading(path, file)) << path.displayText().toStdString();
        return file.readAll();
    }
    static mode_t mode(const ZorvFilePath& path)
    {
        struct stat status {};
        EXPECT_EQ(::stat(path.c_str(), &status), 0);
        // Drops the file type bits and keeps the permission bits, so the result compares directly
        // with a value such as 0640.
        return status.st_mode & 07777;
    }
    // Names in the folder, so that a leftover temporary file shows.
    QList<QByteArray> entries() const { return entryNames(folder().native()); }

    QTemporaryDir m_directory;
};

TEST_F(ZorvFileSystemTest, writesReadsAndRenamesEveryNameByItsBytes)
{
    for (const ByteName& name : byteNames()) {
        const ZorvFilePath path = file(name);
        // The pieces are written one after the other and read back below as one content.
        ASSERT_FALSE(ZorvFileSystem::replaceAtomically(path, {"first ", name.stem})) << name.what;
        EXPECT_TRUE(ZorvFileSystem::isFile(path)) << name.what;
        EXPECT_EQ(contents(path), "first " + name.stem) << name.what;
        const ZorvFilePath renamed = path.withSuffix(".renamed");
        ASSERT_FALSE(ZorvFileSystem::renameWithoutReplacing(path, renamed)) << name.what;
        EXPECT_FALSE(ZorvFileSystem::exists(path)) << name.what;
        EXPECT_EQ(contents(renamed), "first " + name.stem) << name.what;
    }
    // Each name ends as exactly one renamed file. A leftover would raise the count, and two names
    // falling together would lower it.
    EXPECT_EQ(entries().size(), byteNames().size()) << "no temporary file is left behind";
}

TEST_F(ZorvFileSystemTest, replacingKeepsPermissionsAndWritesThroughALink)
{
    const ZorvFilePath target = file(byteNames()[0]);
    ASSERT_FALSE(ZorvFileSystem::replaceAtomically(target, {"old"}));
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    const ZorvFilePath link = folder().child(QByteArrayView("link.bin"));
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);

    ASSERT_FALSE(ZorvFileSystem::replaceAtomically(link, {"new"}));
    EXPECT_EQ(contents(target), "new");
    EXPECT_EQ(mode(target), 0640u);
    // lstat() looks at the link itself; stat() would follow it and report the regular file behind
    // it.
    struct stat status {};
    ASSERT_EQ(::lstat(link.c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode)) << "the link stays a link";
}

TEST_F(ZorvFileSystemTest, failuresSayWhyAndChangeNothing)
{
    const ZorvFilePath a = file(byteNames()[0]);
    const ZorvFilePath b = file(byteNames()[1]);
    ASSERT_FALSE(ZorvFileSystem::replaceAtomically(a, {"a"}));
    ASSERT_FALSE(ZorvFileSystem::replaceAtomically(b, {"b"}));

    const ZorvFileSystem::Failure taken = ZorvFileSystem::renameWithoutReplacing(a, b);
    ASSERT_TRUE(taken);
    EXPECT_EQ(*taken, ZorvFileSystem::describe(EEXIST));
    EXPECT_EQ(contents(a), "a");
    EXPECT_EQ(contents(b), "b");

    QFile missing;
    EXPECT_EQ(ZorvFileSystem::openForReading(folder().child(QByteArrayView("gone")), missing), ZorvFileSystem::describe(ENOENT));
    QFile aFolder;
    // On Linux a plain open() for reading succeeds on a folder, so this case needs its own
    // refusal.
    EXPECT_EQ(ZorvFileSystem::openForReading(folder(), aFolder), ZorvFileSystem::describe(EISDIR));

    if (::geteuid() != 0) { // root writes anywhere
        // Takes write permission from the folder, not from the file: the replacement needs a new
        // entry there, so it is refused although the file's own mode allows writing.
        ASSERT_EQ(::chmod(folder().c_str(), 0555), 0);
        EXPECT_EQ(ZorvFileSystem::replaceAtomically(a, {"lost?"}), ZorvFileSystem::describe(EACCES));
        // Restored before cleanup, which could not delete entries from a read-only folder. The
        // check above is an EXPECT, so this line is reached even if it fails.
        ASSERT_EQ(::chmod(folder().c_str(), 0755), 0);
        EXPECT_EQ(contents(a), "a");
    }
    // Only the two original files remain; none of the failed calls added an entry.
    EXPECT_EQ(entries().size(), 2);
}

} // namespace
