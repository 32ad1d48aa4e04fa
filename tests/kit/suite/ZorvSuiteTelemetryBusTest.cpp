/*
 * Checks how live status and tile records pass between suite applications as JSON files. Tests
 * publish through a bus into the fixture's base directory, then inspect the file bytes or read
 * back through a bus, which drops records that are too old or whose sender has ended. The files
 * are the shared state: publishing again for an application replaces its earlier record, and
 * planted tiles bypass publishing to set up other directory contents. Notifications are separate
 * from the files and are observed on a second connection.
 */
#include "SuiteBusFixture.h"

#include "kit/suite/ZorvSuiteFreshness.h"
#include "support/FileFixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <unistd.h>

namespace {

// A whole-second moment near now, so that freshness within a few seconds holds for the test's duration.
QDateTime secondsAgo(qint64 seconds)
{
    // The ISO text in the files has no fraction of a second, so a moment with milliseconds would
    // not compare equal after reading back. A negative argument gives a time in the future.
    return QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - seconds, Qt::UTC);
}

// The process id of a process that has ended and been reaped.
qint32 deadProcessID()
{
    QProcess process;
    process.start(QStringLiteral("true"), {});
    EXPECT_TRUE(process.waitForStarted());
    // The id has to be taken before waitForFinished(), since QProcess reports 0 once the process
    // is no longer running. That wait also reaps the child; until then its id would still count as
    // existing.
    const auto pid = static_cast<qint32>(process.processId());
    EXPECT_TRUE(process.waitForFinished());
    return pid;
}

ZorvMusicLiveStatus playingStatus(qint32 senderPID = ::getpid(), qint64 age = 0)
{
    // The quotes and non-ASCII letters make the round trip cover JSON escaping and UTF-8. With the
    // default arguments the record is fresh: stamped now, with this running test process as
    // sender.
    return ZorvMusicLiveStatus({.timestamp = secondsAgo(age),
                                .senderPID = senderPID,
                                .title = QStringLiteral("Saturn \"Rings\""),
                                .artist = QStringLiteral("Nils Ekström"),
                                .album = QStringLiteral("Güz"),
                                .qualityBadge = QStringLiteral("FLAC 24/96"),
                                .isPlaying = true,
                                .elapsedSeconds = 61.5,
                                .durationSeconds = 200,
                                .volume = 0.8});
}

ZorvLiveActivityTile tile(int priority, qint64 age, qint32 senderPID = ::getpid())
{
    // Priority and age also go into the texts, which tells tiles apart in a failure. Progress and
    // the second metric stay unset, which the check for left-out keys relies on.
    return ZorvLiveActivityTile({.app = ZorvSuiteApp::zorvMusic,
                                 .timestamp = secondsAgo(age),
                                 .senderPID = senderPID,
                                 .titleEN = QStringLiteral("Tile %1").arg(priority),
                                 .titleTR = QStringLiteral("Karo %1").arg(priority),
                                 .primaryMetric = QStringLiteral("%1 s").arg(age),
                                 .priority = priority});
}

class ZorvSuiteTelemetryBusTest : public SuiteBusTest {
protected:
    // Returned by value on each call, so a test publishes through one bus object and reads back
    // through another.
    ZorvSuiteTelemetryBus bus() { return telemetryBus(QStringLiteral("player")); }
    std::optional<ZorvMusicLiveStatus> readStatus(double maxAge = 60)
    {
        return bus().readMusicStatus(QDateTime::currentDateTimeUtc(), maxAge);
    }
    std::vector<ZorvLiveActivityTile> readTiles(double maxAge = 60)
    {
        return bus().readLiveTiles(QDateTime::currentDateTimeUtc(), maxAge);
    }
    QByteArray fileBytes(const QString& relativePath)
    {
        // A file that cannot be opened gives empty bytes, so a check that some text is absent also
        // passes without a file. Pair such a check with one that the record reads back.
        QFile file(QDir(baseDirectory()).filePath(relativePath));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Writes a tile file as another suite application might have left it.
    QString plantTile(const QString& fileName, const QByteArray& bytes)
    {
        return writeFixtureFile(QDir(baseDirectory()).filePath(QStringLiteral("LiveTiles/") + fileName), bytes);
    }
};

TEST(ZorvSuiteTelemetryRecordsTest, constructionClampsTheValues)
{
    const ZorvMusicLiveStatus status({.senderPID = 7, .elapsedSeconds = -3, .durationSeconds = 200, .volume = 1.2});
    EXPECT_EQ(status.elapsedSeconds(), 0.0);
    EXPECT_EQ(status.durationSeconds(), 200.0);
    EXPECT_EQ(status.volume(), 1.0);
    EXPECT_EQ(status.progress(), 0.0);

    // Progress is elapsed over duration, held to 0 to 1: 50 / 200 is 0.25, and 300 / 200 is cut to
    // 1. A zero or negative duration gives 0 instead of a division. NaN is a case of its own
    // because ordered comparisons with it are false, so std::clamp would let it through; here it
    // must end as 0.
    const struct {
        double elapsed, duration, volume;
        double expectedVolume, expectedProgress;
    } cases[] = {
        {50, 200, 0.5, 0.5, 0.25},
        {300, 200, -0.1, 0.0, 1.0},
        {50, 0, 0.3, 0.3, 0.0},
        {50, -10, 0.3, 0.3, 0.0},
        {std::nan(""), 200, std::nan(""), 0.0, 0.0},
    };
    for (const auto& c : cases) {
        const ZorvMusicLiveStatus clamped({.elapsedSeconds = c.elapsed, .durationSeconds = c.duration, .volume = c.volume});
        EXPECT_EQ(clamped.volume(), c.expectedVolume) << c.elapsed << " " << c.duration;
        EXPECT_EQ(clamped.progress(), c.expectedProgress) << c.elapsed << " " << c.duration;
    }

    // An unset progress stays unset and is distinct from 0, while NaN is stored as 0.
    const struct {
        std::optional<double> progress;
        std::optional<double> stored;
    } tiles[] = {{1.5, 1.0}, {-0.5, 0.0}, {0.25, 0.25}, {std::nan(""), 0.0}, {std::nullopt, std::nullopt}};
    for (const auto& c : tiles)
        EXPECT_EQ(ZorvLiveActivityTile({.progress = c.progress}).progress(), c.stored);

    const ZorvLiveActivityTile plain({.app = ZorvSuiteApp::zorvMusic});
    EXPECT_EQ(plain.symbolName(), QStringLiteral("music.note.list"));
    EXPECT_EQ(ZorvLiveActivityTile({.symbolName = QStringLiteral("waveform")}).symbolName(), QStringLiteral("waveform"));
    EXPECT_EQ(plain.id(), QStringLiteral("ZorvMusic"));
}

TEST_F(ZorvSuiteTelemetryBusTest, publishedRecordsAreWrittenInFieldOrderAndReadBack)
{
    // Kept in a variable because its timestamp comes from the clock: the expected text must use
    // this record's own time, not a second reading.
    const ZorvMusicLiveStatus status = playingStatus();
    bus().publishMusicStatus(status, false);
    EXPECT_EQ(fileBytes(QStringLiteral("zorvmusic-live.json")),
              QByteArray(R"({"timestamp":")") + status.timestamp().toString(Qt::ISODate).toUtf8()
                  + R"(","senderPID":)" + QByteArray::number(::getpid())
                  + R"(,"title":"Saturn \"Rings\"","artist":"Nils Ekström","album":"Güz","qualityBadge":"FLAC 24/96",)"
                    R"("isPlaying":true,"elapsedSeconds":61.5,"durationSeconds":200,"volume":0.8})");
    EXPECT_EQ(readStatus(), status);

    // Sets each member that the expected text lists, so the full field order shows. The progress
    // 0.3075 is 61.5 / 200, in line with 1:01/3:20.
    const ZorvLiveActivityTile full({.app = ZorvSuiteApp::zorvMusic,
                                     .timestamp = secondsAgo(0),
                                     .senderPID = ::getpid(),
                                     .titleEN = QStringLiteral("Saturn"),
                                     .titleTR = QStringLiteral("Satürn"),
                                     .primaryMetric = QStringLiteral("Nils"),
                                     .secondaryMetric = QStringLiteral("FLAC · 1:01/3:20"),
                                     .progress = 0.3075,
                                     .symbolName = QStringLiteral("waveform"),
                                     .tone = ZorvLiveActivityTone::active,
                                     .priority = 85});
    bus().publishLiveTile(full, false);
    const QString tilePath = QStringLiteral("LiveTiles/zorvmusic.json");
    EXPECT_EQ(fileBytes(tilePath),
              QByteArray(R"({"app":"ZorvMusic","timestamp":")") + full.timestamp().toString(Qt::ISODate).toUtf8()
                  + R"(","senderPID":)" + QByteArray::number(::getpid())
                  + R"(,"titleEN":"Saturn","titleTR":"Satürn","primaryMetric":"Nils","secondaryMetric":"FLAC · 1:01/3:20",)"
                    R"("progress":0.3075,"symbolName":"waveform","tone":"active","priority":85})");
    EXPECT_EQ(readTiles(), std::vector{full});

    // Without a progress and a second metric, their keys are left out.
    const ZorvLiveActivityTile idle = tile(30, 0);
    // The same application means the same file: this overwrites the full tile, and the read below
    // returns the idle one alone.
    bus().publishLiveTile(idle, false);
    EXPECT_FALSE(fileBytes(tilePath).contains("\"progress\""));
    EXPECT_FALSE(fileBytes(tilePath).contains("\"secondaryMetric\""));
    EXPECT_EQ(readTiles(), std::vector{idle});
}

TEST_F(ZorvSuiteTelemetryBusTest, peersAreNotifiedOnlyWhenAsked)
{
    NotificationRecorder recorder(connection(QStringLiteral("peer")));
    // Uses the same "player" connection name as bus(), because the order of messages is kept per
    // sender, not between two senders.
    const ZorvSuiteNotificationCenter marker(connection(QStringLiteral("player")));
    const QString updated = QString::fromLatin1(ZorvSuiteTelemetryBus::telemetryUpdatedNotification);
    EXPECT_EQ(updated, QStringLiteral("com.zorvantis.suite.telemetryUpdated"));

    // One connection's messages keep their order: once the marker is heard, an earlier notification would have been.
    const auto publishAndMark = [&](bool notify) {
        recorder.names.clear();
        bus().publishLiveTile(tile(30, 0), notify);
        bus().publishMusicStatus(playingStatus(), notify);
        marker.post(QStringLiteral("marker"));
        EXPECT_TRUE(processEventsUntil([&recorder] { return recorder.names.contains(u"marker"); }));
        return recorder.names;
    };
    EXPECT_EQ(publishAndMark(false), QStringList{QStringLiteral("marker")});
    // Tile and status share one notification name, and two publishes give two notifications, not
    // one merged.
    EXPECT_EQ(publishAndMark(true), (QStringList{updated, updated, QStringLiteral("marker")}));

    // Clearing never notifies.
    recorder.names.clear();
    // Both files exist here, left by the last publishAndMark call, so there is something to
    // remove.
    bus().clearLiveTile(ZorvSuiteApp::zorvMusic);
    bus().clearStatus(ZorvSuiteApp::zorvMusic);
    marker.post(QStringLiteral("marker"));
    // Waits for the first name of any kind: a notification from clearing would arrive before the
    // marker and make the comparison below fail.
    ASSERT_TRUE(processEventsUntil([&recorder] { return !recorder.names.isEmpty(); }));
    EXPECT_EQ(recorder.names, QStringList{QStringLiteral("marker")});
}

TEST_F(ZorvSuiteTelemetryBusTest, recordsOfEndedOrSilentWritersAreNotFresh)
{
    const qint32 dead = deadProcessID();
    // The age limit is 60 s; 50 and 70 leave ten seconds of room on either side, so a slow run
    // does not change the outcome. A time 50 s ahead still counts, which tolerates clocks that
    // differ. Ids 0 and -1 must be refused by value: to kill() they mean a process group or all
    // processes that may be signalled, so a probe with them could succeed.
    const struct {
        const char* name;
        qint32 senderPID;
        qint64 ageSeconds;
        bool fresh;
    } cases[] = {
        {"this process, now", ::getpid(), 0, true},
        {"this process, 50 s ago", ::getpid(), 50, true},
        {"this process, 50 s ahead", ::getpid(), -50, true},
        {"this process, 70 s ago", ::getpid(), 70, false},
        {"an ended process, now", dead, 0, false},
        {"no process id", 0, 0, false},
        {"a negative process id", -1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round overwrites the previous status and tile, so the checks below see this row
        // alone.
        bus().publishMusicStatus(playingStatus(c.senderPID, c.ageSeconds), false);
        bus().publishLiveTile(tile(40, c.ageSeconds, c.senderPID), false);
        EXPECT_EQ(readStatus(60).has_value(), c.fresh);
        EXPECT_EQ(readTiles(60).size(), c.fresh ? 1U : 0U);
    }
    EXPECT_TRUE(ZorvSuiteFreshness::processExists(1)) << "init exists even where it may not be signalled";
}

TEST_F(ZorvSuiteTelemetryBusTest, tilesComeByPriorityThenNewestFirst)
{
    // The newest tile has the lowest priority, so priority has to win over age. The two with 85
    // are then ordered by age, 1 s before 5 s.
    const ZorvLiveActivityTile first = tile(40, 0);
    const ZorvLiveActivityTile olderHigh = tile(85, 5);
    const ZorvLiveActivityTile newerHigh = tile(85, 1);
    // File names in the order a, b, c are the reverse of the expected result, so the order must
    // come from the records. The three tiles name the same application and still stay separate.
    // The upper-case extension of c.JSON is accepted too.
    plantTile(QStringLiteral("a.json"), first.toJson());
    plantTile(QStringLiteral("b.json"), olderHigh.toJson());
    plantTile(QStringLiteral("c.JSON"), newerHigh.toJson());
    // Left out: hidden, another extension, broken, stale, written by an ended process.
    plantTile(QStringLiteral(".hidden.json"), tile(99, 0).toJson());
    // Priority 99 would put such a tile first if it slipped through.
    plantTile(QStringLiteral("d.json.tmp"), tile(99, 0).toJson());
    plantTile(QStringLiteral("e.json"), "{\"app\":");
    plantTile(QStringLiteral("f.json"), tile(99, 600).toJson());
    plantTile(QStringLiteral("g.json"), tile(99, 0, deadProcessID()).toJson());
    QDir().mkpath(QDir(baseDirectory()).filePath(QStringLiteral("LiveTiles/folder.json")));

    EXPECT_EQ(readTiles(), (std::vector{newerHigh, olderHigh, first}));
}

TEST_F(ZorvSuiteTelemetryBusTest, readingIsLenientAboutMissingMembersOnly)
{
    const QByteArray stamp = "\"timestamp\":\"" + secondsAgo(0).toString(Qt::ISODate).toUtf8() + "\"";
    const QByteArray pid = "\"senderPID\":" + QByteArray::number(::getpid());

    const std::optional<ZorvLiveActivityTile> sparse =
        ZorvLiveActivityTile::fromJson("{\"app\":\"ZorvMusic\"," + stamp + "," + pid + "}");
    ASSERT_TRUE(sparse);
    // The expected record borrows the parsed timestamp because reading the clock again could land
    // in the next second. The timestamp itself is therefore not checked here.
    EXPECT_EQ(*sparse, ZorvLiveActivityTile({.app = ZorvSuiteApp::zorvMusic, .timestamp = sparse->timestamp(), .senderPID = ::getpid()}));
    EXPECT_EQ(sparse->symbolName(), QStringLiteral("music.note.list"));
    EXPECT_EQ(sparse->tone(), ZorvLiveActivityTone::neutral);

    const std::optional<ZorvMusicLiveStatus> sparseStatus = ZorvMusicLiveStatus::fromJson("{" + stamp + "," + pid + ",\"title\":\"Only\"}");
    ASSERT_TRUE(sparseStatus);
    EXPECT_EQ(*sparseStatus, ZorvMusicLiveStatus({.timestamp = sparseStatus->timestamp(), .senderPID = ::getpid(), .title = QStringLiteral("Only")}));

    // Application, time and sender have no default, so a tile without one of them is refused.
    // Other members may be absent, but one that is present with an unknown name or a wrong type
    // rejects the whole tile instead of falling back to its default.
    const QByteArray rejectedTiles[] = {
        "{" + stamp + "," + pid + "}",                                             // no app
        "{\"app\":\"ZorvMusic\"," + pid + "}",                                     // no timestamp
        "{\"app\":\"ZorvMusic\"," + stamp + "}",                                   // no sender
        "{\"app\":\"ZorvNotes\"," + stamp + "," + pid + "}",                       // unknown application
        "{\"app\":\"ZorvMusic\"," + stamp + "," + pid + ",\"tone\":\"loud\"}",     // unknown tone
        "{\"app\":\"ZorvMusic\"," + stamp + "," + pid + ",\"priority\":\"85\"}",   // wrong type
        "{\"app\":\"ZorvMusic\"," + stamp + "," + pid + ",\"progress\":true}",     // wrong type
    };
    for (const QByteArray& json : rejectedTiles)
        EXPECT_FALSE(ZorvLiveActivityTile::fromJson(json)) << json.constData();
    for (const QByteArray& json : {"{" + stamp + "}", "{" + stamp + "," + pid + ",\"isPlaying\":\"yes\"}", QByteArray("[]")})
        EXPECT_FALSE(ZorvMusicLiveStatus::fromJson(json)) << json.constData();
}

TEST_F(ZorvSuiteTelemetryBusTest, clearingRemovesOnlyWhatExists)
{
    // Never written: nothing happens and nothing is reported.
    bus().clearStatus(ZorvSuiteApp::zorvMusic);
    bus().clearLiveTile(ZorvSuiteApp::zorvMusic);
    // Clearing must not create the base directory as a side effect.
    EXPECT_FALSE(QDir(baseDirectory()).exists());

    bus().publishMusicStatus(playingStatus(), false);
    bus().publishLiveTile(tile(30, 0), false);
    // Status and tile are separate files, so clearing one leaves the other readable.
    bus().clearStatus(ZorvSuiteApp::zorvMusic);
    EXPECT_EQ(readStatus(), std::nullopt);
    EXPECT_EQ(readTiles().size(), 1U);
    bus().clearLiveTile(ZorvSuiteApp::zorvMusic);
    EXPECT_TRUE(readTiles().empty());
}

} // namespace
