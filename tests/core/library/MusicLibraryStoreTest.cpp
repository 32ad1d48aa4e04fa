#include "core/library/MusicLibraryStore.h"

#include "core/library/LibraryFileCodec.h"
#include "support/TemporaryHome.h"
#include "support/TrackFixtures.h"
#include "support/FileFixtures.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class MusicLibraryStoreTest : public ::testing::Test {
protected:
    QString defaultBase() const { return m_home.filePath(QStringLiteral(".local/share/Zorvantis/ZorvMusic")); }

    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void write(const QString& path, const QByteArray& bytes)
    {
        writeFixtureFile(path, bytes);
    }

    static MusicLibrarySnapshot library(int tracks, int playlists = 1)
    {
        MusicLibrarySnapshot snapshot;
        for (int i = 0; i < tracks; ++i)
            snapshot.tracks.append(sampleTrack(i));
        for (int i = 0; i < playlists; ++i)
            snapshot.playlists.append(samplePlaylist(i, {QStringLiteral("/music/%1.flac").arg(i)}));
        return snapshot;
    }

    QStringList damagedCopies(const QString& base) const
    {
        return QDir(base).entryList({QStringLiteral("library.json.damaged-*")}, QDir::Files, QDir::Name);
    }

    TemporaryHome m_home;
};

TEST_F(MusicLibraryStoreTest, defaultFolderIsUnderTheXdgDataHome)
{
    const MusicLibraryStore store;
    EXPECT_EQ(store.baseDirectory(), defaultBase());
    EXPECT_EQ(store.libraryFilePath(), defaultBase() + QStringLiteral("/library.json"));
    EXPECT_EQ(store.configFilePath(), defaultBase() + QStringLiteral("/config.json"));
    EXPECT_EQ(store.demoTracksDirectoryPath(), defaultBase() + QStringLiteral("/DemoTracks"));
    EXPECT_FALSE(QFileInfo::exists(m_home.filePath(QStringLiteral(".local/share/Zorvantis")))) << "nothing is created";
}

TEST_F(MusicLibraryStoreTest, firstStartGivesAnEmptyLibraryAndDefaults)
{
    MusicLibraryStore store;
    QString failure;
    EXPECT_EQ(store.loadLibrary(&failure), MusicLibrarySnapshot());
    EXPECT_TRUE(failure.isEmpty()) << "a missing file is not a failure";
    EXPECT_EQ(store.loadConfig(), MusicAppConfig());

    const MusicLibrarySnapshot saved = library(2);
    store.saveLibrary(saved);
    store.saveConfig(MusicAppConfig());
    EXPECT_TRUE(QFileInfo(defaultBase()).isDir()) << "the save creates Zorvantis/ZorvMusic";
    EXPECT_EQ(store.loadLibrary(), saved);
    EXPECT_EQ(MusicLibraryStore().loadLibrary(), saved) << "a second store reads the same file";
}

TEST_F(MusicLibraryStoreTest, explicitFolderKeepsTheDefaultLocationUntouched)
{
    const QString base = m_home.filePath(QStringLiteral("elsewhere/deeper"));
    write(defaultBase() + QStringLiteral("/library.json"), LibraryFileCodec::encode(library(5)));
    MusicLibraryStore store(base);
    EXPECT_EQ(store.baseDirectory(), base);
    EXPECT_TRUE(store.loadLibrary().tracks.isEmpty()) << "the default file is not read";
    store.saveLibrary(library(1));
    store.saveConfig(MusicAppConfig());
    EXPECT_TRUE(QFileInfo::exists(base + QStringLiteral("/library.json")));
    EXPECT_TRUE(QFileInfo::exists(base + QStringLiteral("/config.json")));
    EXPECT_EQ(LibraryFileCodec::decode(read(defaultBase() + QStringLiteral("/library.json"))).tracks.size(), 5);
    EXPECT_FALSE(QFileInfo::exists(defaultBase() + QStringLiteral("/config.json")));
}

TEST_F(MusicLibraryStoreTest, flushWaitsForQueuedWritesAndTheLastOneWins)
{
    MusicLibraryStore store(m_home.filePath(QStringLiteral("lib")));
    for (int i = 1; i <= 30; ++i)
        store.saveLibraryAsync(library(i, 0));
    MusicAppConfig config;
    config.volume = 0.25f;
    store.saveConfigAsync(config);
    store.flush();
    EXPECT_EQ(store.loadLibrary().tracks.size(), 30);
    EXPECT_FLOAT_EQ(store.loadConfig().volume, 0.25f);
}

TEST_F(MusicLibraryStoreTest, aQueuedWriteHoldsTheRecordAsItWasWhenSaved)
{
    MusicLibraryStore store(m_home.filePath(QStringLiteral("lib")));
    MusicLibrarySnapshot snapshot = library(1);
    store.saveLibraryAsync(snapshot);
    snapshot.tracks.clear();
    store.flush();
    EXPECT_EQ(store.loadLibrary().tracks.size(), 1);
}

TEST_F(MusicLibraryStoreTest, writesCompactLibraryAndPrettyConfig)
{
    MusicLibraryStore store(m_home.filePath(QStringLiteral("lib")));
    MusicLibrarySnapshot snapshot = library(2);
    store.saveLibrary(snapshot);
    store.saveConfig(MusicAppConfig());
    const QByteArray libraryBytes = read(store.libraryFilePath());
    EXPECT_FALSE(libraryBytes.contains('\n'));
    EXPECT_FALSE(QJsonDocument::fromJson(libraryBytes).object().contains(QStringLiteral("lastScannedAt")));
    EXPECT_TRUE(read(store.configFilePath()).contains("\n    \"gaplessEnabled\": true,\n"));

    snapshot.lastScannedAt = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 600), Qt::UTC);
    store.saveLibrary(snapshot);
    EXPECT_EQ(QJsonDocument::fromJson(read(store.libraryFilePath())).object().value(QStringLiteral("lastScannedAt")),
              QStringLiteral("2026-01-02T03:04:05Z"));
}

TEST_F(MusicLibraryStoreTest, extraKeysAreReadAndDroppedOnTheNextSave)
{
    MusicLibraryStore store(m_home.filePath(QStringLiteral("lib")));
    QJsonObject root = QJsonDocument::fromJson(LibraryFileCodec::encode(library(1))).object();
    root.insert(QStringLiteral("futureFeature"), true);
    write(store.libraryFilePath(), QJsonDocument(root).toJson());
    const MusicLibrarySnapshot loaded = store.loadLibrary();
    EXPECT_EQ(loaded.tracks.size(), 1);
    store.saveLibrary(loaded);
    EXPECT_FALSE(read(store.libraryFilePath()).contains("futureFeature"));
}

TEST_F(MusicLibraryStoreTest, unreadableConfigGivesTheDefaults)
{
    MusicLibraryStore store(m_home.filePath(QStringLiteral("lib")));
    for (const QByteArray& content : {QByteArray("{\"repeatMode\": \"shuffle\", \"volume\": 0.1}"), QByteArray("{"),
                                      QByteArray()}) {
        write(store.configFilePath(), content);
        EXPECT_EQ(store.loadConfig(), MusicAppConfig()) << content.toStdString();
    }
}

TEST_F(MusicLibraryStoreTest, damagedLibraryIsKeptBeforeTheNextSave)
{
    const QString base = m_home.filePath(QStringLiteral("lib"));
    MusicLibraryStore store(base);
    QByteArray damaged = LibraryFileCodec::encode(library(3, 2));
    damaged.replace("\"fileSizeBytes\"", "\"size\"");
    write(store.libraryFilePath(), damaged);

    QString failure;
    EXPECT_EQ(store.loadLibrary(&failure), MusicLibrarySnapshot()) << "loads as an empty library";
    EXPECT_TRUE(failure.contains(QStringLiteral("track 1"))) << failure.toStdString();
    EXPECT_EQ(read(store.libraryFilePath()), damaged) << "loading leaves the file alone";
    EXPECT_TRUE(damagedCopies(base).isEmpty()) << "nothing is copied before a save";

    store.saveLibrary(library(1, 0));
    const QStringList copies = damagedCopies(base);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(copies.first().contains(QRegularExpression(QStringLiteral(R"(^library\.json\.damaged-\d{8}T\d{6}Z$)"))))
        << copies.first().toStdString();
    EXPECT_EQ(read(base + u'/' + copies.first()), damaged) << "the copy holds the damaged file byte for byte";
    EXPECT_EQ(store.loadLibrary().tracks.size(), 1) << "then the new library is written";

    store.saveLibrary(library(2, 0));
    EXPECT_EQ(damagedCopies(base).size(), 1) << "only the save after the damaged load makes a copy";
}

TEST_F(MusicLibraryStoreTest, damagedCopiesAreNeverOverwritten)
{
    const QString base = m_home.filePath(QStringLiteral("lib"));
    MusicLibraryStore store(base);
    // Two damaged files in the same second must land in two copies.
    for (const QByteArray& damaged : {QByteArray("{\"tracks\": [oops"), QByteArray("not json at all")}) {
        write(store.libraryFilePath(), damaged);
        store.loadLibrary();
        store.saveLibrary(library(1, 0));
    }
    const QStringList copies = damagedCopies(base);
    ASSERT_EQ(copies.size(), 2);
    QSet<QByteArray> contents;
    for (const QString& copy : copies)
        contents.insert(read(base + u'/' + copy));
    EXPECT_EQ(contents, (QSet<QByteArray>{"{\"tracks\": [oops", "not json at all"}));
}

TEST_F(MusicLibraryStoreTest, writeFailuresAreSilentAndLeaveOldFilesAlone)
{
    // A plain file where the folder should be: nothing can be written below it.
    const QString blocked = m_home.filePath(QStringLiteral("blocked"));
    write(blocked, "not a folder");
    MusicLibraryStore store(blocked + QStringLiteral("/inner"));
    store.saveLibrary(library(1));
    store.saveConfigAsync(MusicAppConfig());
    store.flush();
    EXPECT_EQ(read(blocked), QByteArray("not a folder"));
    EXPECT_TRUE(store.loadLibrary().tracks.isEmpty());
}

} // namespace
