/*
 * Moves files to a Trash inside a temporary folder and checks both halves of a move: the file
 * itself under files, and the record of its old path and deletion time under info. Names are
 * handled as bytes, since one such as caf\xe9.wav isn't valid UTF-8 and would be changed by a trip
 * through QString. XDG_DATA_HOME points into the temporary folder, so the user's own Trash isn't
 * the one in use.
 */
#include "kit/files/ZorvFileSystem.h"
#include "kit/files/ZorvTrash.h"

#include "support/ByteNamedFiles.h"
#include "support/EnvironmentOverride.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class ZorvTrashTest : public ::testing::Test {
protected:
    ZorvFilePath root() const { return ZorvFilePath(m_directory.path()); }
    QByteArray read(const ZorvFilePath& path) const
    {
        // A true result from openForReading() stands for an error, hence the check for false.
        QFile file;
        EXPECT_FALSE(ZorvFileSystem::openForReading(path, file)) << path.displayText().toStdString();
        return file.readAll();
    }

    // Runs before the members are destroyed, so files whose names QString can't hold are gone
    // before QTemporaryDir removes the folder.
    void TearDown() override { removeContents(m_directory.path()); }

    // Has to stay above m_dataHome, because members are built in this order and the override uses
    // this path.
    QTemporaryDir m_directory;
    // The home Trash lies in the same temporary folder, on the same file system as the files; the folders
    // above it are made as needed.
    EnvironmentOverride m_dataHome {"XDG_DATA_HOME", m_directory.filePath(QStringLiteral("home/.local/share")).toUtf8()};
};

TEST_F(ZorvTrashTest, everyNameGoesToTheHomeTrashWithItsExactPathRecorded)
{
    const ZorvFilePath folder = root().child(QByteArrayView(byteNamedFolder()));
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    // A fixed time lets the DeletionDate line be compared exactly.
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
    const ZorvFilePath trash = root().child(QByteArrayView("home/.local/share/Trash"));
    for (const ByteName& name : byteNames()) {
        const ZorvFilePath file = folder.child(QByteArrayView(name.stem + ".wav"));
        // The content is the file's own stem, which later shows that the right file arrived under
        // the right name.
        ASSERT_FALSE(ZorvFileSystem::replaceAtomically(file, {name.stem}));

        const ZorvTrash::Outcome outcome = ZorvTrash::moveToTrash(file, when);
        ASSERT_TRUE(outcome.trashedAs) << name.what << ": " << outcome.failure.toStdString();
        EXPECT_FALSE(ZorvFileSystem::exists(file)) << name.what;
        EXPECT_EQ(*outcome.trashedAs, trash.child(QByteArrayView("files")).child(file.fileName())) << name.what;
        EXPECT_EQ(read(*outcome.trashedAs), name.stem) << name.what;
        const QByteArray info = read(trash.child(QByteArrayView("info")).child(QByteArrayView(file.fileName().toByteArray() + ".trashinfo")));
        // The path is encoded byte by byte with its slashes kept: the byte \xe9 becomes %E9, so
        // the exact name can be recovered.
        EXPECT_EQ(info, "[Trash Info]\nPath=" + file.native().toPercentEncoding("/") + "\nDeletionDate=2026-03-04T05:06:07\n")
            << name.what;
    }
}

TEST_F(ZorvTrashTest, aSecondFileOfTheSameNameGetsANumberedName)
{
    const ZorvFilePath trashFiles = root().child(QByteArrayView("home/.local/share/Trash/files"));
    for (const char* folderName : {"a", "b"}) {
        const ZorvFilePath folder = root().child(QByteArrayView(folderName));
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        ASSERT_FALSE(ZorvFileSystem::replaceAtomically(folder.child(QByteArrayView("caf\xe9.wav")), {folderName}));
        ASSERT_TRUE(ZorvTrash::moveToTrash(folder.child(QByteArrayView("caf\xe9.wav"))).trashedAs);
    }
    // The first file keeps its name; the second gets its number before the extension, giving
    // "caf\xe9 2.wav".
    EXPECT_EQ(read(trashFiles.child(QByteArrayView("caf\xe9.wav"))), "a");
    EXPECT_EQ(read(trashFiles.child(QByteArrayView("caf\xe9 2.wav"))), "b");
}

TEST_F(ZorvTrashTest, aFileThatIsNotThereIsReportedAndNothingIsRecorded)
{
    const ZorvTrash::Outcome outcome = ZorvTrash::moveToTrash(root().child(QByteArrayView("caf\xe9.wav")));
    EXPECT_FALSE(outcome.trashedAs);
    // The byte \xe9 alone isn't valid UTF-8, so the message shows the replacement character in its
    // place.
    EXPECT_EQ(outcome.failure, QStringLiteral("The file “caf\uFFFD.wav” couldn’t be moved to the Trash: %1.").arg(ZorvFileSystem::describe(ENOENT)));
    EXPECT_FALSE(ZorvFileSystem::exists(root().child(QByteArrayView("home/.local/share/Trash/info/caf\xe9.wav.trashinfo"))));
}

} // namespace
