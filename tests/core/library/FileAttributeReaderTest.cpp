/*
 * Compares two ways of reading a file's size and modification time: one reader object reused
 * across folders, and the static call that takes a single path. Both must agree for plain files,
 * symbolic links and paths that lead nowhere. The case order matters, because the reused reader
 * carries its open folder from one call to the next.
 */
#include "core/library/FileAttributeReader.h"

#include "support/FileFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace {

constexpr std::int64_t modifiedSeconds = 1'700'000'000;
constexpr long modifiedNanoseconds = 250'999'999; // read as 250 ms

void setModificationTime(const QString& path)
{
    // The first entry is the access time and the second the modification time; swapping them would
    // leave the time under test unset.
    const timespec times[2] = {{modifiedSeconds, 0}, {modifiedSeconds, modifiedNanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// Files of several folders in turn, so that the reader keeps a folder open and moves to the next.
TEST(FileAttributeReader, readsSizeAndModificationTimeThroughEachFolder)
{
    const QTemporaryDir root;
    const QDir dir(root.path());
    for (const char* name : {"a/one.flac", "a/two.flac", "b/three.flac", "b/sub/four.flac"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        // Each file is as many bytes long as its relative name, so "a/one.flac" has 10 and a
        // mix-up between files of different name lengths shows in the size.
        writeFixtureFile(path, QByteArray(static_cast<int>(std::strlen(name)), 'x'));
        setModificationTime(path);
    }
    // The target is relative to the link's own folder "a". The expected size of 12 is that of
    // b/three.flac, so the link is followed.
    ASSERT_EQ(::symlink("../b/three.flac", QFile::encodeName(dir.filePath(QStringLiteral("a/link.flac"))).constData()), 0);
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(dir.filePath(QStringLiteral("a/broken.flac"))).constData()), 0);

    // The first file returns after a folder that does not exist, to show that a failed move leaves
    // the reader usable. The last case then takes a regular file for a folder.
    const struct {
        const char* name;
        std::optional<std::int64_t> size; // nothing: no file there
    } cases[] = {
        {"a/one.flac", 10},       {"a/two.flac", 10},          {"b/three.flac", 12},      {"a/link.flac", 12},
        {"a/missing.flac", {}},   {"a/broken.flac", {}},       {"b/sub/four.flac", 15},   {"gone/five.flac", {}},
        {"a/one.flac", 10},       {"a/one.flac/x.flac", {}},
    };
    // Nanoseconds are cut, not rounded: 250'999'999 gives 250 ms, not 251.
    const QDateTime modified = QDateTime::fromMSecsSinceEpoch(modifiedSeconds * 1000 + 250, Qt::UTC);
    FileAttributeReader reader;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        const QByteArray nativePath = QFile::encodeName(path);
        const std::optional<FileAttributeReader::Attributes> read =
            reader.read(nativePath.constData(), nativePath.lastIndexOf('/') + 1);
        const std::optional<FileAttributeReader::Attributes> single = FileAttributeReader::read(path);
        ASSERT_EQ(read.has_value(), c.size.has_value());
        ASSERT_EQ(single.has_value(), c.size.has_value());
        if (!c.size)
            continue;
        EXPECT_EQ(read->size, *c.size);
        EXPECT_EQ(read->modified, modified);
        EXPECT_EQ(single->size, *c.size);
        EXPECT_EQ(single->modified, modified);
    }
}

} // namespace
