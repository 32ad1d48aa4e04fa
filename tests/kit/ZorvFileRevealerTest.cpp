#include "kit/log/ZorvAppLogger.h"
#include "kit/log/ZorvFileRevealer.h"
#include "support/FakeFileManager.h"
#include "support/PrivateSessionBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Creates the application on first use and returns that same one afterwards. QCoreApplication
// keeps references to argc and argv, so both are static and outlive the call.
QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "kit_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv); // lives for the rest of the test program
    return *QCoreApplication::instance();
}

// Runs the event loop in steps of at most 50 ms until the condition holds or about ten seconds
// have passed. The condition is evaluated once more for the result, so it must be repeatable and
// free of side effects.
bool waitFor(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 10'000)
        application().processEvents(QEventLoop::AllEvents, 50);
    return condition();
}

class ZorvFileRevealerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application has to exist before Qt D-Bus connections are used.
        application();
        ASSERT_TRUE(m_bus.isRunning()) << "dbus-daemon could not be started";
        m_client = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("revealer-client")));
        ASSERT_TRUE(m_client->isConnected());

        m_opener = m_work.filePath(QStringLiteral("open-folder"));
        writeFolderOpener(m_opener);
    }

    void TearDown() override
    {
        // Qt closes a named connection only when the last object referring to it is gone, so the
        // client's copy is dropped first. Both names are global to the process and have to be free
        // again, or the next test would be handed a connection to this test's bus.
        m_client.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("revealer-client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("file-manager"));
    }

    // Puts the fake file manager on the bus.
    FakeFileManager& startFileManager()
    {
        EXPECT_TRUE(m_fileManager.registerOn(m_bus.address(), QStringLiteral("file-manager")));
        return m_fileManager;
    }

    // The leading :: picks the free function, which this member's name would otherwise hide.
    QString openedFolder() const { return ::openedFolder(m_opener); }

    // Declared first and so destroyed last, after the client and the file manager that use the
    // bus.
    PrivateSessionBus m_bus;
    std::unique_ptr<QDBusConnection> m_client;
    FakeFileManager m_fileManager;
    QTemporaryDir m_work;
    QString m_opener;
};

TEST_F(ZorvFileRevealerTest, asksTheFileManagerToShowTheFile)
{
    FakeFileManager& fileManager = startFileManager();
    const QString file = m_work.filePath(QStringLiteral("with space/zorvmusic.log"));
    const ZorvFileRevealer revealer(*m_client, m_opener);
    EXPECT_EQ(revealer.reveal(file), ZorvFileRevealer::Outcome::shownInFileManager);
    ASSERT_TRUE(waitFor([&fileManager] { return !fileManager.shownItems.isEmpty(); }));
    EXPECT_EQ(fileManager.shownItems, QStringList{QUrl::fromLocalFile(file).toString()});
    // The opener is only a fallback and must not run as well.
    EXPECT_TRUE(openedFolder().isEmpty());
}

TEST_F(ZorvFileRevealerTest, opensTheFolderWithoutAFileManager)
{
    const QString folder = m_work.filePath(QStringLiteral("logs; rm -rf nothing"));
    const ZorvFileRevealer revealer(*m_client, m_opener);
    EXPECT_EQ(revealer.reveal(QDir(folder).filePath(QStringLiteral("zorvmusic.log"))),
              ZorvFileRevealer::Outcome::openedFolder);
    ASSERT_TRUE(waitFor([this] { return !openedFolder().isEmpty(); }));
    // The folder arrives as one argument, untouched by any shell.
    EXPECT_EQ(openedFolder(), folder);

    // With neither a file manager nor an opener that can be started, the caller is told of the
    // failure.
    EXPECT_EQ(ZorvFileRevealer(*m_client, m_work.filePath(QStringLiteral("no-such-opener"))).openFolder(folder),
              ZorvFileRevealer::Outcome::failed);
}

TEST_F(ZorvFileRevealerTest, aNameThatIsNotUtf8ArrivesAsItsExactFileURL)
{
    const ZorvFilePath folder = ZorvFilePath(m_work.path()).child(QByteArrayView("m\xfasica"));
    const ZorvFilePath file = folder.child(QByteArrayView("caf\xe9 latin1.flac"));
    const QString folderURL = QUrl::fromLocalFile(m_work.path()).toString() + QStringLiteral("/m%FAsica");
    const ZorvFileRevealer revealer(*m_client, m_opener);
    // No file manager is on the bus yet, so the folder goes to the opener, here as a URL because
    // the byte FA cannot be passed on as text.
    EXPECT_EQ(revealer.reveal(file), ZorvFileRevealer::Outcome::openedFolder);
    ASSERT_TRUE(waitFor([this] { return !openedFolder().isEmpty(); }));
    EXPECT_EQ(openedFolder(), folderURL);

    // The same revealer must notice a file manager that appears after it was constructed.
    FakeFileManager& fileManager = startFileManager();
    EXPECT_EQ(revealer.reveal(file), ZorvFileRevealer::Outcome::shownInFileManager);
    ASSERT_TRUE(waitFor([&fileManager] { return !fileManager.shownItems.isEmpty(); }));
    EXPECT_EQ(fileManager.shownItems, QStringList{folderURL + QStringLiteral("/caf%E9%20latin1.flac")});
}

TEST_F(ZorvFileRevealerTest, loggerRevealsItsFileOrElseItsFolder)
{
    // The file manager is present from the start, so the folder opened below shows that the logger
    // asked for the folder and did not merely fall back to it.
    FakeFileManager& fileManager = startFileManager();
    const QString logs = m_work.filePath(QStringLiteral("logs"));
    ZorvAppLogger logger(QStringLiteral("ZorvMusic"), logs);
    const ZorvFileRevealer revealer(*m_client, m_opener);

    // No file yet: the folder is created and opened.
    logger.revealInFinder(revealer);
    EXPECT_TRUE(QDir(logs).exists());
    ASSERT_TRUE(waitFor([this] { return !openedFolder().isEmpty(); }));
    EXPECT_EQ(openedFolder(), logs);
    EXPECT_TRUE(fileManager.shownItems.isEmpty());

    // The first message creates the log file, so the same call now reveals the file itself.
    logger.info(QStringLiteral("started"), QStringLiteral("lifecycle"));
    logger.revealInFinder(revealer);
    ASSERT_TRUE(waitFor([&fileManager] { return !fileManager.shownItems.isEmpty(); }));
    EXPECT_EQ(fileManager.shownItems, QStringList{QUrl::fromLocalFile(logger.currentLogFileURL()).toString()});
}

} // namespace
