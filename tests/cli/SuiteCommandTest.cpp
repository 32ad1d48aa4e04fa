/*
 * Runs the suite send and suite status commands of the command line tool and checks exit code,
 * both output streams and the effect on the suite's buses. For send, the test process plays the
 * part of the player: it starts a listener, runs the tool, then processes events until the
 * envelope arrives, or makes sure that none does. For status, the test publishes records through
 * the telemetry bus first and compares what the tool prints with the records' own JSON. Exit code
 * 1 stands for a player that is not running, 2 for arguments that are refused.
 */
#include "SuiteBusFixture.h"

#include "cli/CliRunner.h"
#include "kit/suite/ZorvSuiteCommandListener.h"

#include <QFile>

#include <unistd.h>

namespace {

// Both helpers build a bus by value on each call and for the same name, so a test can use a
// temporary bus wherever it needs one. A listener started from such a temporary goes on working
// after the bus object is gone.
class SuiteCommandTest : public SuiteBusTest {
protected:
    ZorvSuiteCommandBus player() { return commandBus(QStringLiteral("player")); }
    ZorvSuiteTelemetryBus telemetry() { return telemetryBus(QStringLiteral("player")); }
};

TEST_F(SuiteCommandTest, sendReachesTheRunningPlayer)
{
    std::vector<ZorvSuiteCommandEnvelope> handled;
    // The returned listener is kept in a variable so that it lives through all cases. The handler
    // holds a reference to the vector, which is declared first and therefore destroyed after the
    // listener.
    const auto listener = player().startListening(
        ZorvSuiteApp::zorvMusic, [&handled](const ZorvSuiteCommandEnvelope& envelope) { handled.push_back(envelope); });

    const struct {
        QStringList arguments;
        ZorvSuiteCommandKind kind;
        std::optional<QString> payload;
    } cases[] = {
        {{QStringLiteral("musicSetVolume"), QStringLiteral("--payload"), QStringLiteral("0.35")},
         ZorvSuiteCommandKind::musicSetVolume, QStringLiteral("0.35")},
        {{QStringLiteral("musicTogglePlayPause")}, ZorvSuiteCommandKind::musicTogglePlayPause, std::nullopt},
        {{QStringLiteral("musicNextTrack")}, ZorvSuiteCommandKind::musicNextTrack, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        // Emptied for each case, so that the size check below counts only the command sent in this
        // round.
        handled.clear();
        const ExternalToolRun run = runCli(QStringList{QStringLiteral("suite"), QStringLiteral("send")} + c.arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, QStringLiteral("Sent %1 to ZorvMusic\n").arg(c.kind.rawValue()));
        // The tool may be done before the envelope has been handed over, so events are processed
        // until the handler has run. Both checks are fatal because front() must not be called on
        // an empty vector.
        ASSERT_TRUE(processEventsUntil([&handled] { return !handled.empty(); }));
        ASSERT_EQ(handled.size(), 1U);
        EXPECT_EQ(handled.front().kind, c.kind);
        EXPECT_EQ(handled.front().payload, c.payload);
        // The tool sends in the name of the player itself, not under an app of its own.
        EXPECT_EQ(handled.front().sourceApp, ZorvSuiteApp::zorvMusic);
    }
}

// No listener is started here, and that is what makes the player count as not running. The check
// for the pending file shows that the failed command is not left behind to be picked up later.
TEST_F(SuiteCommandTest, sendWithoutARunningPlayerFailsAndWritesNothing)
{
    const ExternalToolRun run = runCli({QStringLiteral("suite"), QStringLiteral("send"), QStringLiteral("musicNextTrack")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("ZorvMusic is not running"))) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_FALSE(QFile::exists(player().pendingCommandPath(ZorvSuiteApp::zorvMusic)));
}

TEST_F(SuiteCommandTest, sendRefusesUnknownKindsAndUnfitPayloads)
{
    // With a listener in place, a refusal can't be put down to a missing player: that would give
    // exit code 1, not 2.
    const auto listener = player().startListening(ZorvSuiteApp::zorvMusic, [](const ZorvSuiteCommandEnvelope&) {
        ADD_FAILURE() << "a refused command reached the player";
    });
    // Kind names are matched with their case, so musicnexttrack is as unknown as musicStop. The
    // text nan has a case of its own because common number parsers accept it as a floating-point
    // value, though it is no usable volume.
    const struct {
        QStringList arguments;
        // Looked for anywhere in the error output, so a case may give just the part that matters.
        const char* message;
    } cases[] = {
        {{QStringLiteral("musicStop")}, "Unknown command kind: musicStop (expected musicTogglePlayPause, musicNextTrack, "
                                        "musicPreviousTrack or musicSetVolume)"},
        {{QStringLiteral("musicnexttrack")}, "Unknown command kind: musicnexttrack"},
        {{}, "No command kind given"},
        {{QStringLiteral("musicNextTrack"), QStringLiteral("musicPreviousTrack")}, "Unexpected argument: musicPreviousTrack"},
        {{QStringLiteral("musicNextTrack"), QStringLiteral("--payload"), QStringLiteral("1")}, "musicNextTrack takes no payload."},
        {{QStringLiteral("musicSetVolume")}, "musicSetVolume needs --payload"},
        {{QStringLiteral("musicSetVolume"), QStringLiteral("--payload"), QStringLiteral("loud")},
         "The volume must be a decimal number such as 0.4: loud"},
        {{QStringLiteral("musicSetVolume"), QStringLiteral("--payload"), QStringLiteral("nan")},
         "The volume must be a decimal number such as 0.4: nan"},
    };
    for (const auto& c : cases) {
        const ExternalToolRun run = runCli(QStringList{QStringLiteral("suite"), QStringLiteral("send")} + c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(player().pendingCommandPath(ZorvSuiteApp::zorvMusic)));
    // Events run for twice the bus's start-up check delay, so that a command sent by mistake would
    // still reach the listener and set off its failure before the test ends.
    processEventsFor(2 * ZorvSuiteCommandBus::startUpCheckDelay.count());
}

TEST_F(SuiteCommandTest, statusPrintsFreshRecordsAsJsonLines)
{
    // Nothing has been published yet: having no records is a success with empty output, not an
    // error.
    const ExternalToolRun empty = runCli({QStringLiteral("suite"), QStringLiteral("status")});
    EXPECT_EQ(empty.exitCode, 0) << empty.err.toStdString();
    EXPECT_EQ(empty.out, QString());

    // Two minutes old: shown by default, left out with a smaller maximum age.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 120, Qt::UTC);
    // The sender is the test process itself, which is still alive while the tool reads the
    // records.
    const ZorvMusicLiveStatus status({.timestamp = now,
                                      .senderPID = ::getpid(),
                                      .title = QStringLiteral("Saturn"),
                                      .artist = QStringLiteral("Nils"),
                                      .isPlaying = true,
                                      .elapsedSeconds = 12,
                                      .durationSeconds = 200,
                                      .volume = 0.5});
    const ZorvLiveActivityTile tile({.app = ZorvSuiteApp::zorvMusic,
                                     .timestamp = now,
                                     .senderPID = ::getpid(),
                                     .titleEN = QStringLiteral("Saturn"),
                                     .titleTR = QStringLiteral("Saturn"),
                                     .primaryMetric = QStringLiteral("Nils"),
                                     .progress = 0.06,
                                     .symbolName = QStringLiteral("waveform"),
                                     .tone = ZorvLiveActivityTone::active,
                                     .priority = 85});
    telemetry().publishMusicStatus(status, false);
    telemetry().publishLiveTile(tile, false);

    const ExternalToolRun run = runCli({QStringLiteral("suite"), QStringLiteral("status")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The expected text is built from toJson() of the published records, so each record must come
    // back byte for byte, one per line, the music status before the live tile.
    EXPECT_EQ(run.out, QStringLiteral("{\"musicStatus\":%1}\n{\"liveTile\":%2}\n")
                           .arg(QString::fromUtf8(status.toJson()), QString::fromUtf8(tile.toJson())));

    // The records are 120 seconds old, more than the 60 allowed here, so both are left out and the
    // exit code is still 0.
    const ExternalToolRun recentOnly = runCli({QStringLiteral("suite"), QStringLiteral("status"), QStringLiteral("--max-age"), QStringLiteral("60")});
    EXPECT_EQ(recentOnly.exitCode, 0) << recentOnly.err.toStdString();
    EXPECT_EQ(recentOnly.out, QString());

    // The first value is a number below the allowed range, the second no number at all; both get
    // the same message, followed by the value as given. It also shows that -1 is taken as the
    // value of --max-age and not as another option.
    for (const QString& age : {QStringLiteral("-1"), QStringLiteral("soon")}) {
        const ExternalToolRun wrong = runCli({QStringLiteral("suite"), QStringLiteral("status"), QStringLiteral("--max-age"), age});
        EXPECT_EQ(wrong.exitCode, 2);
        EXPECT_TRUE(wrong.err.contains(QStringLiteral("The maximum age must be a number of seconds, at least 0: ") + age))
            << wrong.err.toStdString();
    }
}

} // namespace
