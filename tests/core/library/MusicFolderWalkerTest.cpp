/*
 * Checks which files a folder walk reports and in what order, against real folder trees made in
 * temporary folders. The extension test works on names alone; the others walk the disk and compare
 * the paths handed to the callback with an expected list. For the order, QDirIterator serves as
 * the reference, both for one whole walk and for a walk split into the top folder and its
 * branches. Links, pipes, hidden entries and unopenable folders cover what must be left out.
 */
#include "core/library/MusicFolderWalker.h"

#include "core/model/AudioCodecKind.h"
#include "support/FileFixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <variant>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Collects the paths of one whole walk in callback order, and checks on the way that nameStart
// points just past the last slash.
QStringList walked(const MusicFolderWalker& walker, const QString& folder)
{
    QStringList paths;
    const bool opened = walker.walk(folder, [&](const QByteArray& nativePath, qsizetype nameStart) {
        const QString path = QFile::decodeName(nativePath);
        // The left side counts characters of the decoded path. That agrees with a byte offset as
        // long as the folders above the name are plain ASCII; the name itself may hold anything,
        // as "Café ünï.M4A" does below.
        EXPECT_EQ(path.lastIndexOf(u'/') + 1, nameStart) << qPrintable(path);
        paths.append(path);
    });
    EXPECT_TRUE(opened);
    return paths;
}

TEST(MusicFolderWalker, extensionsMatchTheLowerCasedTextAfterTheLastDot)
{
    const MusicFolderWalker audio(AudioCodecKind::supportedExtensions());
    const MusicFolderWalker unusual({QStringLiteral("ä"), QStringLiteral("k")});
    const struct {
        // A reference, so the rows share the two walkers above, which must outlive the table.
        const MusicFolderWalker& walker;
        const char* name;
        bool listed;
    } cases[] = {
        {audio, "song.flac", true},
        {audio, "SONG.FLAC", true},
        {audio, "mixed.Mp3", true},
        {audio, "archive.tar.wave", true},
        {audio, "song.mp3.txt", false},
        {audio, "song.aifc", false},
        {audio, "song.", false},
        {audio, "mp3", false},
        {audio, "song.mp3 ", false},
        {audio, "song.\xEF\xBC\xAD\xEF\xBC\xB0\xEF\xBC\x93", false}, // full-width "ＭＰ３"
        {unusual, "x.\xC3\x84", true},                                // "Ä" lower-cases to "ä"
        {unusual, "x.\xE2\x84\xAA", true},                            // the Kelvin sign lower-cases to "k"
        {unusual, "x.K", true},
        {unusual, "x.a", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.walker.hasListedExtension(c.name), c.listed) << c.name;
}

// The order of the walk is the order the file system lists each folder in, with a sub-folder's files
// where the sub-folder comes up: the same as QDirIterator's.
TEST(MusicFolderWalker, walksDepthFirstInListingOrder)
{
    const QTemporaryDir root;
    for (const char* name : {"a/1.flac", "a/b/2.flac", "a/b/c/3.flac", "a/b/4.flac", "d/5.flac", "6.flac", "e/f/7.flac",
                             "e/8.flac", "9.flac", "g/h/i/j/10.flac"})
        writeFixtureFile(root.filePath(QString::fromLatin1(name)), "x");
    for (int i = 0; i < 30; ++i)
        writeFixtureFile(root.filePath(QStringLiteral("many/%1.wav").arg(i)), "x");

    QStringList expected;
    QDirIterator reference(root.path(), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (reference.hasNext())
        expected.append(reference.next());
    // 10 named files and 30 in "many". The check keeps an empty or partial reference list from
    // passing as a match.
    ASSERT_EQ(expected.size(), 40);
    const MusicFolderWalker walker(AudioCodecKind::supportedExtensions());
    EXPECT_EQ(walked(walker, root.path()), expected);

    // Split up: the sub-folders of the top handed over in their place, then walked one by one.
    ASSERT_EQ(::symlink("a", QFile::encodeName(root.filePath(QStringLiteral("link"))).constData()), 0);
    // The link and the hidden folder come after expected was filled, and the split walk is held to
    // that same list, so neither may add a path.
    writeFixtureFile(root.filePath(QStringLiteral(".hidden/11.flac")), "x");
    // One list for both callbacks keeps files and sub-folders in the order they came up. Folders
    // stay native bytes, the form walkBranch takes.
    QList<std::variant<QString, QByteArray>> pieces; // a file, or a sub-folder to walk
    ASSERT_TRUE(walker.walk(
        root.path(), [&](const QByteArray& nativePath, qsizetype) { pieces.append(QFile::decodeName(nativePath)); },
        [&](const QByteArray& nativeFolder) { pieces.append(nativeFolder); }));
    QStringList split;
    int branches = 0;
    for (const auto& piece : pieces) {
        // A file goes straight into the result; a folder is walked at this very point, so its
        // files land where the whole walk would have put them.
        if (const QString* file = std::get_if<QString>(&piece)) {
            split.append(*file);
            continue;
        }
        ++branches;
        walker.walkBranch(std::get<QByteArray>(piece), [&](const QByteArray& nativePath, qsizetype) {
            split.append(QFile::decodeName(nativePath));
        });
    }
    EXPECT_EQ(branches, 5) << "a, d, e, g and many; not the link or the hidden folder";
    EXPECT_EQ(split, expected);
}

TEST(MusicFolderWalker, listsFilesAndLinksToThemButNoFoldersOrHiddenEntries)
{
    const QTemporaryDir base;
    const QDir music(base.filePath(QStringLiteral("music")));
    writeFixtureFile(base.filePath(QStringLiteral("elsewhere/target.mp3")), "x");
    writeFixtureFile(base.filePath(QStringLiteral("elsewhere/folder/inside.mp3")), "x");
    writeFixtureFile(music.filePath(QStringLiteral(".hidden/in-hidden.flac")), "x");
    // A folder with a music extension: it must not be reported itself, but the file inside it
    // must.
    writeFixtureFile(music.filePath(QStringLiteral("folder.flac/in-folder.wav")), "x");
    const struct {
        const char* name;
        const char* linkTarget; // relative to the link; nullptr for a plain file
        bool listed;
    } cases[] = {
        {"plain.flac", nullptr, true},
        {"Café ünï.M4A", nullptr, true},
        {".hidden.flac", nullptr, false},
        {"notes.txt", nullptr, false},
        {"link-to-file.mp3", "../elsewhere/target.mp3", true},
        {"link-to-link.mp3", "link-to-file.mp3", true},
        {".hidden-link.mp3", "../elsewhere/target.mp3", false},
        {"broken.mp3", "nowhere.mp3", false},
        {"loop.mp3", "loop.mp3", false},
        {"link-to-folder", "../elsewhere/folder", false},
        {"link-to-folder.mp3", "../elsewhere/folder", false},
        // Reading these would block or never end: only links to regular files are listed.
        {"link-to-pipe.mp3", "pipe.mp3", false},
        {"link-to-device.flac", "/dev/zero", false},
    };
    // Starts with the one expected file that has no row in the table.
    QStringList expected = {music.filePath(QStringLiteral("folder.flac/in-folder.wav"))};
    for (const auto& c : cases) {
        const QString path = music.filePath(QString::fromUtf8(c.name));
        if (c.linkTarget)
            ASSERT_EQ(::symlink(c.linkTarget, QFile::encodeName(path).constData()), 0) << c.name;
        else
            writeFixtureFile(path, "x");
        if (c.listed)
            expected.append(path);
    }
    // Made after the link that points to it, which is fine because the link is resolved during the
    // walk. The pipe has a listed extension as well, so its own path is checked too.
    ASSERT_EQ(::mkfifo(QFile::encodeName(music.filePath(QStringLiteral("pipe.mp3"))).constData(), 0600), 0);

    QStringList paths = walked(MusicFolderWalker(AudioCodecKind::supportedExtensions()), music.path());
    // Listing order belongs to the file system and is not the matter here, so both lists are
    // sorted.
    paths.sort();
    expected.sort();
    EXPECT_EQ(paths, expected);
}

TEST(MusicFolderWalker, aFolderThatCannotBeOpenedListsNothing)
{
    const QTemporaryDir root;
    const QString file = writeFixtureFile(root.filePath(QStringLiteral("file.flac")), "x");
    const MusicFolderWalker walker(AudioCodecKind::supportedExtensions());
    // Two ways to fail: nothing at the path, and a file where a folder is expected. Both must
    // return false, not an empty success.
    for (const QString& folder : {root.filePath(QStringLiteral("missing")), file}) {
        int found = 0;
        EXPECT_FALSE(walker.walk(folder, [&](const QByteArray&, qsizetype) { ++found; })) << qPrintable(folder);
        EXPECT_EQ(found, 0);
    }
}

} // namespace
