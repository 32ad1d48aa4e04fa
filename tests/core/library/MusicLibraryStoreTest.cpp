/*
 * Exercises the store that keeps the music library and the app configuration as JSON files in one
 * folder, working on real files below a temporary home. The plain tests write through a store or
 * straight to disk, then read back through the same store, a second store or the raw bytes. The
 * guarded tests put two stores on one folder, with the second one playing another program, and
 * follow how outside changes are merged into a save. Queued saves and queued looks at the file
 * need a flush() before the disk is examined.
 */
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

#include <mutex>

#include <gtest/gtest.h>

namespace {

class MusicLibraryStoreTest : public ::testing::Test {
protected:
    // Spelled out by hand instead of asked of the store, so a change in the store's path rule
    // shows up as a mismatch.
    QString defaultBase() const { return m_home.filePath(QStringLiteral(".local/share/Zorvantis/ZorvMusic")); }

    // A file that can't be opened reads as empty bytes, the same as an empty file. Tests that
    // depend on the difference ask for existence separately.
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Goes past the store, so to the store these bytes are something it did not write itself.
    static void write(const QString& path, const QByteArray& bytes)
    {
        writeFixtureFile(path, bytes);
    }

    // Tracks are numbered from 0, so library(3, 2) holds tracks 0 to 2 and two playlists, given
    // /music/0.flac and /music/1.flac. Most tests use a different track count for each save, and
    // the count then tells which save a file came from.
    static MusicLibrarySnapshot library(int tracks, int playlists = 1)
    {
        MusicLibrarySnapshot snapshot;
        for (int i = 0; i < tracks; ++i)
            snapshot.tracks.append(sampleTrack(i));
        for (int i = 0; i < playlists; ++i)
            snapshot.playlists.append(samplePlaylist(i, {QStringLiteral("/music/%1.flac").arg(i)}));
        return snapshot;
    }

    // Returns bare file names in name order; callers put the base folder in front before reading
    // one.
    QStringList damagedCopies(const QString& base) const
    {
        return QDir(base).entryList({QStringLiteral("library.json.damaged-*")}, QDir::Files, QDir::Name);
    }

    // GoogleTest builds a new fixture object for each test, so each gets its own home. As a base
    // class member it is also ready before the derived fixture's members, which take their folder
    // from it.
    TemporaryHome m_home;
};

TEST_F(MusicLibraryStoreTest, defaultFolderIsUnderTheXdgDataHome)
{
    const MusicLibraryStore store;
    EXPECT_EQ(store.baseDirectory(), defaultBase());
    EXPECT_EQ(store.libraryFilePath(), defaultBase() + QStringLiteral("/library.json"));
    EXPECT_EQ(store.configFilePath(), defaultBase() + QStringLiteral("/config.json"));
    EXPECT_EQ(store.demoTracksDirectoryPath(), defaultBase() + QStringLiteral("/DemoTracks"));
    // Looks at the parent folder, so creating even a part of the path in the constructor would
    // fail here.
    EXPECT_FALSE(QFileInfo::exists(m_home.filePath(QStringLiteral(".local/share/Zorvantis")))) << "nothing is created";
}

TEST_F(MusicLibraryStoreTest, firstStartGivesAnEmptyLibraryAndDefaults)
{
    MusicLibraryStore store;
    QString failure;
    // A missing file and a damaged one both load as an empty snapshot. Only the failure text tells
    // them apart, which is why it is checked next.
    EXPECT_EQ(store.loadLibrary(&failure), MusicLibrarySnapshot());
    EXPECT_TRUE(failure.isEmpty()) << "a missing file is not a failure";
    EXPECT_EQ(store.loadConfig(), MusicAppConfig());

    const MusicLibrarySnapshot saved = library(2);
    store.saveLibrary(saved);
    store.saveConfig(MusicAppConfig());
    EXPECT_TRUE(QFileInfo(defaultBase()).isDir()) << "the save creates Zorvantis/ZorvMusic";
    EXPECT_EQ(store.loadLibrary(), saved);
    // The second store took no part in the save, so equality here can't come from anything the
    // first one holds in memory.
    EXPECT_EQ(MusicLibraryStore().loadLibrary(), saved) << "a second store reads the same file";
}

TEST_F(MusicLibraryStoreTest, explicitFolderKeepsTheDefaultLocationUntouched)
{
    const QString base = m_home.filePath(QStringLiteral("elsewhere/deeper"));
    // A decoy with five tracks in the default place. If the store fell back to it, the load below
    // would not be empty, and if the save went there, the final count would be 1 instead of 5.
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
    // Each queued save has its own track count, 1 to 30, so a final count of 30 shows that the
    // newest one ended up in the file. Only the end state is checked: a store that skipped some of
    // the earlier writes would pass too.
    for (int i = 1; i <= 30; ++i)
        store.saveLibraryAsync(library(i, 0));
    MusicAppConfig config;
    config.volume = 0.25f;
    store.saveConfigAsync(config);
    // By the time this returns, both the library and the config writes must be on disk; the loads
    // below rely on it.
    store.flush();
    EXPECT_EQ(store.loadLibrary().tracks.size(), 30);
    EXPECT_FLOAT_EQ(store.loadConfig().volume, 0.25f);
}

TEST_F(MusicLibraryStoreTest, aQueuedWriteHoldsTheRecordAsItWasWhenSaved)
{
    MusicLibraryStore store(m_home.filePath(QStringLiteral("lib")));
    MusicLibrarySnapshot snapshot = library(1);
    store.saveLibraryAsync(snapshot);
    // The background write may run before or after this line. Either way the file must hold one
    // track, which means the queued write can't depend on the caller's object staying unchanged.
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
    // A line break inside a text value is escaped in JSON, so a raw newline could only come from
    // the layout.
    EXPECT_FALSE(libraryBytes.contains('\n'));
    // An unset scan time is left out altogether; a key with a null value would still be found by
    // contains().
    EXPECT_FALSE(QJsonDocument::fromJson(libraryBytes).object().contains(QStringLiteral("lastScannedAt")));
    // Pins the four-space indent, the default value, and through the comma that another key
    // follows.
    EXPECT_TRUE(read(store.configFilePath()).contains("\n    \"gaplessEnabled\": true,\n"));

    // The 600 milliseconds are there to be lost: the stored text ends in 05Z, so fractions are cut
    // off, not rounded up to 06.
    snapshot.lastScannedAt = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 600), Qt::UTC);
    store.saveLibrary(snapshot);
    EXPECT_EQ(QJsonDocument::fromJson(read(store.libraryFilePath())).object().value(QStringLiteral("lastScannedAt")),
              QStringLiteral("2026-01-02T03:04:05Z"));
}

TEST_F(MusicLibraryStoreTest, extraKeysAreReadAndDroppedOnTheNextSave)
{
    MusicLibraryStore store(m_home.filePath(QStringLiteral("lib")));
    // Starts from a properly encoded library, so the added key is the only thing in the file that
    // the decoder doesn't expect.
    QJsonObject root = QJsonDocument::fromJson(LibraryFileCodec::encode(library(1))).object();
    root.insert(QStringLiteral("futureFeature"), true);
    write(store.libraryFilePath(), QJsonDocument(root).toJson());
    const MusicLibrarySnapshot loaded = store.loadLibrary();
    EXPECT_EQ(loaded.tracks.size(), 1);
    // The snapshot is all that passes from the load to the save, so a key it doesn't carry
    // disappears from the file.
    store.saveLibrary(loaded);
    EXPECT_FALSE(read(store.libraryFilePath()).contains("futureFeature"));
}

TEST_F(MusicLibraryStoreTest, unreadableConfigGivesTheDefaults)
{
    MusicLibraryStore store(m_home.filePath(QStringLiteral("lib")));
    // The first text is well-formed JSON with a repeat mode that can't be used. Nothing is
    // salvaged from it: the volume of 0.1 is given up as well, and the result equals a default
    // config. The other two are a cut-off file and an empty one.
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
    // Renames the key in all three tracks but leaves the JSON well formed. The failure therefore
    // comes from decoding a track, not from parsing, and its text can say which track is at fault.
    damaged.replace("\"fileSizeBytes\"", "\"size\"");
    write(store.libraryFilePath(), damaged);

    QString failure;
    EXPECT_EQ(store.loadLibrary(&failure), MusicLibrarySnapshot()) << "loads as an empty library";
    EXPECT_TRUE(failure.contains(QStringLiteral("track 1"))) << failure.toStdString();
    EXPECT_EQ(read(store.libraryFilePath()), damaged) << "loading leaves the file alone";
    EXPECT_TRUE(damagedCopies(base).isEmpty()) << "nothing is copied before a save";

    // This is the step that makes the copy. The order matters: the damaged bytes must be set aside
    // before the new library takes their place, or they would be lost.
    store.saveLibrary(library(1, 0));
    const QStringList copies = damagedCopies(base);
    ASSERT_EQ(copies.size(), 1);
    // Matches a name such as library.json.damaged-20260102T030405Z. The anchors at both ends rule
    // out further text around the stamp.
    EXPECT_TRUE(copies.first().contains(QRegularExpression(QStringLiteral(R"(^library\.json\.damaged-\d{8}T\d{6}Z$)"))))
        << copies.first().toStdString();
    EXPECT_EQ(read(base + u'/' + copies.first()), damaged) << "the copy holds the damaged file byte for byte";
    EXPECT_EQ(store.loadLibrary().tracks.size(), 1) << "then the new library is written";

    // The file is in good order by now, so the memory of the damaged load must be gone; otherwise
    // each later save would add a copy.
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
        // The result isn't needed. The load is where the store finds the damage, and the save
        // after it makes the copy.
        store.loadLibrary();
        store.saveLibrary(library(1, 0));
    }
    const QStringList copies = damagedCopies(base);
    ASSERT_EQ(copies.size(), 2);
    // Compared as a set because the order of the copies' names isn't fixed here. If both copies
    // held the same bytes, the set would shrink to one entry and the check would fail.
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
    // Takes the queued path as well as the direct one: flush() has to return even though the write
    // behind it can't succeed.
    store.saveConfigAsync(MusicAppConfig());
    store.flush();
    EXPECT_EQ(read(blocked), QByteArray("not a folder"));
    // The failed save must not live on in memory either; a load gives what the disk has, which is
    // nothing.
    EXPECT_TRUE(store.loadLibrary().tracks.isEmpty());
}

TEST_F(MusicLibraryStoreTest, aReplacingWriteKeepsOneGenerationBeforeIt)
{
    MusicLibraryStore store(m_home.filePath(QStringLiteral("lib")));
    store.saveLibrary(library(3), MusicLibraryStore::LibraryWrite::replacing);
    EXPECT_FALSE(QFile::exists(store.previousLibraryFilePath())) << "no file before the first: nothing to keep";
    const QByteArray first = read(store.libraryFilePath());

    store.saveLibrary(library(2));
    EXPECT_FALSE(QFile::exists(store.previousLibraryFilePath())) << "an ordinary save keeps nothing aside";
    const QByteArray second = read(store.libraryFilePath());
    // Without this the next step proves little: if both files had the same bytes, the kept one
    // could be either.
    ASSERT_NE(first, second);

    // The file on disk now holds two tracks, and those go to the previous file while one track is
    // written. The next replacing save moves that one track there in turn, so the two-track
    // generation is gone.
    store.saveLibrary(library(1), MusicLibraryStore::LibraryWrite::replacing);
    EXPECT_EQ(read(store.previousLibraryFilePath()), second);
    EXPECT_EQ(store.loadLibrary().tracks.size(), 1);
    store.saveLibrary(library(0), MusicLibraryStore::LibraryWrite::replacing);
    EXPECT_EQ(LibraryFileCodec::decode(read(store.previousLibraryFilePath())).tracks.size(), 1) << "one generation";
    // The wildcard would also catch numbered, temporary or damaged files, so this shows that
    // nothing else beginning with library.json is left behind.
    EXPECT_EQ(QDir(store.baseDirectory()).entryList({QStringLiteral("library.json*")}, QDir::Files),
              (QStringList{QStringLiteral("library.json"), QStringLiteral("library.json.previous")}));
}

// A studio's store and another program writing the same file behind its back.
class GuardedLibraryStoreTest : public MusicLibraryStoreTest {
protected:
    // The order counts. The file must exist before the studio store loads it, and that load gives
    // the state against which outside changes are told apart. The size is asserted because the
    // tests index tracks 0 to 2; a fatal failure here keeps the test body from running.
    void SetUp() override
    {
        m_other.saveLibrary(library(3));
        // The lock keeps the list sound whichever thread the store reports a merge from.
        m_studio.guardAgainstOtherWriters([this](const MusicLibraryStore::OutsideChangeMerge& merge) {
            const std::lock_guard lock(m_mergesMutex);
            m_merges.append(merge);
        });
        m_known = m_studio.loadLibrary();
        ASSERT_EQ(m_known.tracks.size(), 3);
    }

    // The other program's write: a new track, a play counted on the first.
    MusicLibrarySnapshot writeFromOutside()
    {
        // Loads afresh, so the change is built on what is in the file now. The result has four
        // tracks: the three known ones, the first with 10 more plays, and the new one at index 3.
        MusicLibrarySnapshot theirs = m_other.loadLibrary();
        theirs.tracks.append(sampleTrack(9));
        theirs.tracks[0].playCount += 10;
        // This store has no guard set, so its save simply replaces the file.
        m_other.saveLibrary(theirs);
        return theirs;
    }

    // Hands out a copy made under the lock, so a test can go on reading it while further merges
    // are recorded.
    QList<MusicLibraryStore::OutsideChangeMerge> merges()
    {
        const std::lock_guard lock(m_mergesMutex);
        return m_merges;
    }

    // Declared before the two stores because members are initialized in declaration order and both
    // are built from it.
    const QString m_base = m_home.filePath(QStringLiteral("lib"));
    MusicLibraryStore m_other{m_base};
    MusicLibraryStore m_studio{m_base};
    // The three-track library as the studio loaded it. Tests copy it and edit the copy, so it
    // stays the common starting point of both writers.
    MusicLibrarySnapshot m_known;
    std::mutex m_mergesMutex;
    QList<MusicLibraryStore::OutsideChangeMerge> m_merges;
};

TEST_F(GuardedLibraryStoreTest, aSaveAfterAnotherWriterMergesInsteadOfWritingOver)
{
    const MusicLibrarySnapshot theirs = writeFromOutside();
    MusicLibrarySnapshot ours = m_known;
    // Touches a track the other program left alone, so the two sets of changes don't collide and
    // the expected merge is plain to work out.
    ours.tracks[1].isFavorite = !ours.tracks[1].isFavorite;
    m_studio.saveLibrary(ours);

    MusicLibrarySnapshot expected = ours;
    expected.tracks[0].playCount = theirs.tracks[0].playCount;
    expected.tracks.append(theirs.tracks[3]);
    EXPECT_EQ(m_other.loadLibrary().tracks, expected.tracks) << "both writers' work is in the file";
    const QList<MusicLibraryStore::OutsideChangeMerge> seen = merges();
    ASSERT_EQ(seen.size(), 1);
    // The report keeps both sides: sent is the library as it was passed to the save, without the
    // other's track, and merged() is what went into the file.
    EXPECT_EQ(seen[0].sent, ours);
    EXPECT_EQ(seen[0].merged().tracks, expected.tracks);
    // Counts only what came from outside: the appended track as added, the one with 10 more plays
    // as changed. The studio's own favorite flag is in neither number.
    EXPECT_EQ(seen[0].counts.tracksAdded, 1);
    EXPECT_EQ(seen[0].counts.tracksChanged, 1);

    // Until the owner adopts the merge, a save made from its older library still carries the other's work.
    ours.tracks[2].rating = 5;
    // This library still has three tracks and the old play count. The file must keep the fourth
    // track and the extra plays all the same, and gain the new rating.
    m_studio.saveLibrary(ours);
    expected.tracks[2].rating = 5;
    EXPECT_EQ(m_other.loadLibrary().tracks, expected.tracks);
    EXPECT_EQ(merges().size(), 1) << "its own write is not someone else's";

    // Adopted: the owner's saves are written as they are again.
    m_studio.acknowledgeMerge(seen[0].generation);
    // The oldest state makes the difference visible: the fourth track, the extra plays, the
    // favorite flag and the rating all vanish from the file, as nothing is merged in any more.
    m_studio.saveLibrary(m_known);
    EXPECT_EQ(m_other.loadLibrary().tracks, m_known.tracks);
}

TEST_F(GuardedLibraryStoreTest, aWatcherLookWritesOnlyWhenTheFileChanged)
{
    const QByteArray before = read(m_studio.libraryFilePath());
    MusicLibrarySnapshot ours = m_known;
    // An edit that exists only in memory. The first look below must not write it, since looking is
    // not a save; it reaches the file only together with a merge.
    ours.tracks[1].rating = 5;
    m_studio.mergeOutsideChangesAsync(ours);
    m_studio.flush();
    EXPECT_EQ(read(m_studio.libraryFilePath()), before) << "nothing changed outside: nothing written";

    writeFromOutside();
    m_studio.mergeOutsideChangesAsync(ours);
    m_studio.flush();
    const MusicLibrarySnapshot now = m_other.loadLibrary();
    // Three tracks plus the one from outside. The assertion also guards the index used next.
    ASSERT_EQ(now.tracks.size(), 4);
    EXPECT_EQ(now.tracks[1].rating, 5);
    EXPECT_EQ(merges().size(), 1);
}

TEST_F(GuardedLibraryStoreTest, anUnreadableFileFromOutsideIsKeptAsideBeforeTheSave)
{
    // The studio doesn't load in between, so the save itself has to notice that the file is not
    // the one it knew.
    write(m_studio.libraryFilePath(), "{\"tracks\": [half");
    m_studio.saveLibrary(m_known);
    ASSERT_EQ(damagedCopies(m_base).size(), 1);
    EXPECT_EQ(read(m_base + u'/' + damagedCopies(m_base).first()), QByteArray("{\"tracks\": [half"));
    EXPECT_EQ(m_other.loadLibrary().tracks, m_known.tracks);
    // Nothing could be read from the file, so there was nothing to merge or report, and the
    // library is written as given.
    EXPECT_TRUE(merges().isEmpty());
}

TEST_F(GuardedLibraryStoreTest, withTheGuardOffTheStoreWritesWhatItIsGiven)
{
    // An empty callback replaces the one from SetUp and switches the guard off.
    m_studio.guardAgainstOtherWriters({});
    writeFromOutside();
    m_studio.saveLibrary(m_known);
    // The fourth track and the 10 extra plays are overwritten without a report, the opposite of
    // the guarded save.
    EXPECT_EQ(m_other.loadLibrary().tracks, m_known.tracks);
    EXPECT_TRUE(merges().isEmpty());
}

} // namespace
