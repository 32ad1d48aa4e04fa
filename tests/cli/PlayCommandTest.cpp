#include "cli/CliRunner.h"
#include "support/ExternalTool.h"
#include "support/TemporaryHome.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

namespace {

class PlayCommandTest : public ::testing::Test {
protected:
    // A short sox tone; `rate` and `bits` pick the format.
    QString tone(const QString& name, double seconds, int rate = 44100, int bits = 16)
    {
        const QString path = m_home.filePath(name);
        const ExternalToolRun run = runExternalTool(QStringLiteral("sox"),
            {QStringLiteral("-n"), QStringLiteral("-r"), QString::number(rate), QStringLiteral("-b"), QString::number(bits),
                QStringLiteral("-c"), QStringLiteral("2"), path, QStringLiteral("synth"), QString::number(seconds),
                QStringLiteral("sine"), QStringLiteral("440"), QStringLiteral("gain"), QStringLiteral("-6")});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return path;
    }

    static std::vector<QJsonObject> events(const QString& out)
    {
        std::vector<QJsonObject> parsed;
        for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts))
            parsed.push_back(QJsonDocument::fromJson(line.toUtf8()).object());
        return parsed;
    }

    static QStringList names(const std::vector<QJsonObject>& events)
    {
        QStringList list;
        for (const QJsonObject& event : events) {
            const QString name = event.value(QStringLiteral("event")).toString();
            if (name != u"progress")
                list << (name == u"state" ? QStringLiteral("state:") + event.value(QStringLiteral("state")).toString() : name);
        }
        return list;
    }

    TemporaryHome m_home;
};

TEST_F(PlayCommandTest, playsAQueueGaplesslyWhereTheFormatsAllow)
{
    const QString a = tone(QStringLiteral("a.flac"), 0.6);
    const QString b = tone(QStringLiteral("b.flac"), 0.4);
    const QString c = tone(QStringLiteral("c.flac"), 0.3, 96000, 24);
    const ExternalToolRun run = runCli({QStringLiteral("play"), QStringLiteral("--output"), QStringLiteral("null"), a, b, c});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const std::vector<QJsonObject> printed = events(run.out);
    EXPECT_EQ(names(printed), (QStringList {QStringLiteral("state:playing"), QStringLiteral("gapless"), QStringLiteral("state:stopped"),
                                  QStringLiteral("finished"), QStringLiteral("state:playing"), QStringLiteral("state:stopped"),
                                  QStringLiteral("finished")}));
    EXPECT_EQ(printed[0].value(QStringLiteral("sampleFormat")).toString(), QStringLiteral("s16le"));
    EXPECT_EQ(printed[0].value(QStringLiteral("file")).toString(), a);
    const auto third = std::find_if(printed.begin() + 1, printed.end(), [](const QJsonObject& e) {
        return e.value(QStringLiteral("state")).toString() == u"playing";
    });
    ASSERT_NE(third, printed.end());
    EXPECT_EQ(third->value(QStringLiteral("sampleRate")).toDouble(), 96000);
    EXPECT_EQ(third->value(QStringLiteral("sampleFormat")).toString(), QStringLiteral("s24le"));
}

TEST_F(PlayCommandTest, noGaplessStartsEveryFileOnItsOwn)
{
    const QString a = tone(QStringLiteral("a.wav"), 0.3);
    const QString b = tone(QStringLiteral("b.wav"), 0.3);
    const ExternalToolRun run = runCli({QStringLiteral("play"), QStringLiteral("--output"), QStringLiteral("null"), QStringLiteral("--no-gapless"), a, b});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(names(events(run.out)).count(QStringLiteral("finished")), 2);
    EXPECT_FALSE(names(events(run.out)).contains(QStringLiteral("gapless")));
}

TEST_F(PlayCommandTest, unplayableFilesAreReportedSkippedAndFailTheRun)
{
    const QString good = tone(QStringLiteral("good.flac"), 0.3);
    const QString bad = m_home.filePath(QStringLiteral("bad.flac"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("fLaC but nothing else");
    file.close();
    const ExternalToolRun run = runCli({QStringLiteral("play"), QStringLiteral("--output"), QStringLiteral("null"), bad, good});
    EXPECT_EQ(run.exitCode, 1);
    const std::vector<QJsonObject> printed = events(run.out);
    const auto error = std::find_if(printed.begin(), printed.end(), [](const QJsonObject& e) { return e.value(QStringLiteral("event")).toString() == u"error"; });
    ASSERT_NE(error, printed.end());
    EXPECT_TRUE(error->value(QStringLiteral("message")).toString().startsWith(QStringLiteral("Playback error: The file “bad.flac” cannot be played")));
    EXPECT_TRUE(names(printed).contains(QStringLiteral("finished")));
    EXPECT_TRUE(run.err.contains(QStringLiteral("Some files could not be played.")));
}

TEST_F(PlayCommandTest, usageMistakesExitWithTwo)
{
    const QString a = tone(QStringLiteral("a.flac"), 0.1);
    const QList<QStringList> cases = {
        {QStringLiteral("play")},
        {QStringLiteral("play"), QStringLiteral("--volume"), QStringLiteral("1.5"), a},
        {QStringLiteral("play"), QStringLiteral("--eq"), QStringLiteral("loudest"), a},
        {QStringLiteral("play"), QStringLiteral("--preamp"), QStringLiteral("20"), a},
        {QStringLiteral("play"), QStringLiteral("--start"), QStringLiteral("soon"), a},
    };
    for (const QStringList& arguments : cases) {
        const ExternalToolRun run = runCli(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}

TEST_F(PlayCommandTest, anUnknownOutputFailsWithItsDescription)
{
    const QString a = tone(QStringLiteral("a.flac"), 0.1);
    const ExternalToolRun run = runCli({QStringLiteral("play"), QStringLiteral("--output"), QStringLiteral("speakers"), a});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(run.err.trimmed().isEmpty());
}

TEST_F(PlayCommandTest, interruptStopsCleanly)
{
    const QString a = tone(QStringLiteral("a.flac"), 30);
    QProcess process;
    process.start(QStringLiteral(ZORV_CLI_PATH), {QStringLiteral("play"), QStringLiteral("--output"), QStringLiteral("null"), a});
    ASSERT_TRUE(process.waitForReadyRead(10'000));
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(10'000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    const QStringList printed = names(events(QString::fromUtf8(process.readAllStandardOutput())));
    EXPECT_EQ(printed.mid(printed.size() - 2), (QStringList {QStringLiteral("interrupted"), QStringLiteral("state:stopped")}));
}

} // namespace
