// "Show in Folder" through the kit's file revealer, on a session bus of the test's own with a small file
// manager standing in for the desktop's.
#include "app/fixtures/StudioTest.h"

#include "kit/log/ZorvFileRevealer.h"

#include "support/FakeFileManager.h"
#include "support/PrivateSessionBus.h"

#include <QDBusConnection>

namespace {

class StudioShowInFolderTest : public StudioTest {
protected:
    // The folder opener lives inside the test's home, and its directory has to exist before the
    // file can be written. Without a private bus the test stops here.
    void SetUp() override
    {
        ASSERT_TRUE(m_bus.isRunning()) << "dbus-daemon could not be started";
        m_opener = m_home.filePath(QStringLiteral("bin/open-folder"));
        QDir().mkpath(QFileInfo(m_opener).absolutePath());
        writeFolderOpener(m_opener);
    }

    // The controller goes first, while the revealer and its bus connection still exist. Qt keeps
    // connections by name for the whole process, so without the disconnects the next test would
    // get the old connection, to a bus that has ended, under the same name.
    void TearDown() override
    {
        m_studio.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("studio"));
        QDBusConnection::disconnectFromBus(QStringLiteral("file-manager"));
    }

    // The controller with a revealer on the private bus.
    MusicStudioViewModel& startRevealing()
    {
        // The revealer has to be in place before start(), and m_fileRevealer points into the
        // optional, so m_revealer must not be reset while the controller is in use.
        m_revealer.emplace(QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("studio")), m_opener);
        m_fileRevealer = &*m_revealer;
        return start();
    }

    void startFileManager() { ASSERT_TRUE(m_fileManager.registerOn(m_bus.address(), QStringLiteral("file-manager"))); }

    // The leading :: is needed, since the plain name would find this member and not the free
    // function.
    QString openedFolder() const { return ::openedFolder(m_opener); }

    static QString idOf(const AudioTrack& track) { return track.id.toString(QUuid::WithoutBraces).toUpper(); }

    PrivateSessionBus m_bus;
    FakeFileManager m_fileManager;
    std::optional<ZorvFileRevealer> m_revealer;
    QString m_opener;
};

TEST_F(StudioShowInFolderTest, theFileManagerIsAskedToShowTheTracksFile)
{
    startFileManager();
    // The space, the non-ASCII letters and above all the # test the encoding: an unescaped # would
    // start a URL fragment and cut the path short.
    const QString file = makeWav(QStringLiteral("with space/Şarkı #1.wav"));
    MusicStudioViewModel& studio = startRevealing();
    ASSERT_EQ(studio.library().trackCount(), 1);

    // The random id reaches no track. Had it caused a request, the count of one shown item below
    // would be wrong.
    studio.showInFolder(QUuid::createUuid().toString()); // not a track: nothing
    studio.showInFolder(idOf(studio.library().tracks().first()));
    ASSERT_TRUE(waitUntil([&] { return !m_fileManager.shownItems.isEmpty(); }));
    ASSERT_EQ(m_fileManager.shownItems.size(), 1);
    const QUrl shown(m_fileManager.shownItems.first());
    EXPECT_EQ(shown.scheme(), QStringLiteral("file"));
    EXPECT_EQ(shown.toLocalFile(), file);
    // Once the file manager has been asked, the opener must not run as well.
    EXPECT_TRUE(openedFolder().isEmpty());
    EXPECT_FALSE(studio.toasts().isError());
}

TEST_F(StudioShowInFolderTest, withoutAFileManagerTheFolderOpensAndAFailureIsSaid)
{
    const QString file = makeWav(QStringLiteral("Album/track.wav"));
    // No file manager is registered on the bus, so the request cannot be served there and the
    // revealer falls back to the opener, which gets the folder and not the file.
    MusicStudioViewModel& studio = startRevealing();
    studio.showInFolder(idOf(studio.library().tracks().first()));
    ASSERT_TRUE(waitUntil([&] { return !openedFolder().isEmpty(); }));
    EXPECT_EQ(openedFolder(), QFileInfo(file).absolutePath());
    EXPECT_FALSE(studio.toasts().isError());

    // The same revealer object, now with an opener that is not there.
    m_revealer.emplace(QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("studio")),
                       m_home.filePath(QStringLiteral("bin/no-such-opener")));
    // The pointer taken in startRevealing is still good, because emplace builds the new revealer
    // in the same storage of the optional. Now both ways fail, and only then is an error shown.
    studio.showInFolder(idOf(studio.library().tracks().first()));
    ASSERT_TRUE(waitUntil([&] { return studio.toasts().isError(); }));
    EXPECT_EQ(studio.toasts().message(), QStringLiteral("Could not show track.wav in its folder."));
}

} // namespace
