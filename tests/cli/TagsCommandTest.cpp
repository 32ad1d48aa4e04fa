/*
 * Runs the tags and rename commands of the command line tool on small audio files that lame and
 * flac encode for each test, with the tags given to the encoder. The tests compare exit code,
 * error text and the printed JSON lines with values worked out from the encoder arguments or from
 * the files on disk, so the tool is not checked against itself alone. Where a command changes a
 * file, they read it again or look for it under its old and new names. Exit code 1 means that a
 * file could not be handled, 2 that the arguments were wrong.
 */
#include "cli/CliRunner.h"
#include "support/TemporaryHome.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Returns nothing because ASSERT_EQ can only be used in a function returning void. A failed
// assertion leaves this function but not its caller, so the test goes on and its later checks fail
// as well.
void runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits up to 60,000 ms, one minute, for the program to end.
    process.waitForFinished(60'000);
    ASSERT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
}

// Uses EXPECT_TRUE because a fatal assertion can't be used in a function that returns a value. A
// file that can't be opened is reported as a failure and read as an empty array.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Each test gets a home directory of its own, and the helpers put all their files in it, so the
// tests can use short fixed names. A second file of the same name within one test replaces the
// first.
class TagsCommandTest : public ::testing::Test {
protected:
    // Half a second of sine as MP3 (lame) or FLAC (flac), with the given tool arguments.
    QString makeAudio(const QString& name, const QStringList& toolArguments = {})
    {
        // The wave file is written anew on every call; -y lets ffmpeg replace the earlier one. It
        // holds 0.5 s at 48,000 Hz, which makes the 24,000 samples that the stream information
        // test expects.
        const QString wave = m_home.filePath(QStringLiteral("source.wav"));
        runTool(QStringLiteral("ffmpeg"), {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                                           QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                           QStringLiteral("sine=duration=0.5:sample_rate=48000"), wave});
        const QString path = m_home.filePath(name);
        // The ending of the name picks the encoder, and any name not ending in .flac goes to lame.
        // The tool arguments are put before the file names, and they must suit the chosen encoder:
        // -T for flac, --tt for lame.
        if (name.endsWith(QStringLiteral(".flac")))
            runTool(QStringLiteral("flac"), QStringList{QStringLiteral("--silent"), QStringLiteral("-f")} + toolArguments
                                                + QStringList{QStringLiteral("-o"), path, wave});
        else
            runTool(QStringLiteral("lame"), QStringList{QStringLiteral("--quiet")} + toolArguments + QStringList{wave, path});
        return path;
    }

    // Writes a single red frame of 16 by 16 pixels. The path is the same on every call, so a test
    // can embed the picture through one call and later read cover.png for the expected size and
    // hash.
    QString makeImage()
    {
        const QString path = m_home.filePath(QStringLiteral("cover.png"));
        runTool(QStringLiteral("ffmpeg"), {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                                           QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                           QStringLiteral("color=c=red:s=16x16"), QStringLiteral("-frames:v"),
                                           QStringLiteral("1"), QStringLiteral("-f"), QStringLiteral("image2"), path});
        return path;
    }

    TemporaryHome m_home;
};

// The exact location printed beside the name.
QString urlOf(const QString& path) { return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded()); }

TEST_F(TagsCommandTest, showPrintsOneObjectPerFileWithoutAbsentKeys)
{
    // The track number is given with a total, 3/9, and only the 3 is expected in the output. The
    // title has a letter outside ASCII, so the text encoding is checked on the way in and out.
    const QString flac = makeAudio(QStringLiteral("a.flac"), {QStringLiteral("-T"), QStringLiteral("TITLE=Çay"),
                                                              QStringLiteral("-T"), QStringLiteral("TRACKNUMBER=3/9"),
                                                              QStringLiteral("--picture"), makeImage()});
    const QString bare = makeAudio(QStringLiteral("b.mp3"));
    const ExternalToolRun run = runCli({QStringLiteral("tags"), QStringLiteral("show"), flac, bare});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Size and hash are computed from the picture file itself, which shows that the embedded bytes
    // are the same as those handed to the encoder.
    const QByteArray image = readFile(m_home.filePath(QStringLiteral("cover.png")));
    // Whole objects are compared, so a key with a null or empty value would fail the test as
    // surely as a wrong one. The MP3 without tags must come out with file and url alone.
    EXPECT_EQ(cliJsonLines(run.out),
              (QList<QJsonObject>{
                  {{QStringLiteral("file"), flac}, {QStringLiteral("url"), urlOf(flac)}, {QStringLiteral("title"), QStringLiteral(u"Çay")},
                   {QStringLiteral("trackNumber"), 3}, {QStringLiteral("artworkMimeType"), QStringLiteral("image/png")},
                   {QStringLiteral("artworkBytes"), image.size()},
                   {QStringLiteral("artworkSHA256"),
                    QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex())}},
                  {{QStringLiteral("file"), bare}, {QStringLiteral("url"), urlOf(bare)}}}));
    // The comparison above can't see the order of keys, since QJsonObject keeps them sorted by
    // name. The raw text shows that file is printed first, where sorted keys would begin with
    // artworkBytes.
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("{\"file\":")));
}

TEST_F(TagsCommandTest, showKeepsGoingPastUnreadableFilesAndFails)
{
    // The --add-id3v2 option makes lame write an ID3v2 tag even if the older ID3v1 form could hold
    // the values.
    const QString good = makeAudio(QStringLiteral("good.mp3"), {QStringLiteral("--tt"), QStringLiteral("Good"),
                                                                QStringLiteral("--add-id3v2")});
    const QString missing = m_home.filePath(QStringLiteral("missing.mp3"));
    // The missing file comes first, so the object for the good one can only appear if the command
    // carries on after the error.
    const ExternalToolRun run = runCli({QStringLiteral("tags"), QStringLiteral("show"), missing, good});
    EXPECT_EQ(run.exitCode, 1);
    // The failed file gets no object of its own; it shows up only in the error output and in the
    // exit code.
    EXPECT_EQ(cliJsonLines(run.out), (QList<QJsonObject>{{{QStringLiteral("file"), good}, {QStringLiteral("url"), urlOf(good)},
                                                           {QStringLiteral("title"), QStringLiteral("Good")}}}));
    EXPECT_EQ(run.err, QStringLiteral("The file “missing.mp3” couldn’t be opened: No such file or directory.\n"));
}

TEST_F(TagsCommandTest, showAllListsEveryFrameAndASetKeepsThem)
{
    const QString mp3 = makeAudio(QStringLiteral("all.mp3"), {QStringLiteral("--tt"), QStringLiteral("Old"), QStringLiteral("--tv"),
                                                              QStringLiteral("TXXX=replaygain_track_gain=-6.20 dB"), QStringLiteral("--tv"),
                                                              QStringLiteral("TCOM=Composer"), QStringLiteral("--add-id3v2")});
    // Reads the file through the tool again on each call, so it can be used before and after the
    // change. Anything but exactly one output line gives an empty array, which avoids an index out
    // of range and lets the checks on the content fail instead.
    const auto entries = [&] {
        const ExternalToolRun run = runCli({QStringLiteral("tags"), QStringLiteral("show"), QStringLiteral("--all"), mp3});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QList<QJsonObject> lines = cliJsonLines(run.out);
        return lines.size() == 1 ? lines[0].value(QStringLiteral("entries")).toArray() : QJsonArray();
    };
    // A TXXX frame is split at the equals sign into description and value. The TCOM and TIT2
    // entries below have no description key, and since whole objects are compared, an extra key
    // would count as a mismatch.
    const QJsonObject replayGain{{QStringLiteral("id"), QStringLiteral("TXXX")},
                                 {QStringLiteral("description"), QStringLiteral("replaygain_track_gain")},
                                 {QStringLiteral("value"), QStringLiteral("-6.20 dB")}};
    const QJsonObject composer{{QStringLiteral("id"), QStringLiteral("TCOM")}, {QStringLiteral("value"), QStringLiteral("Composer")}};
    const QJsonObject oldTitle{{QStringLiteral("id"), QStringLiteral("TIT2")}, {QStringLiteral("value"), QStringLiteral("Old")}};
    const QJsonArray before = entries();
    // Looks for the three known entries instead of comparing the whole list, since an encoder may
    // add frames of its own.
    EXPECT_TRUE(before.contains(replayGain) && before.contains(composer) && before.contains(oldTitle))
        << QJsonDocument(before).toJson().toStdString();

    ASSERT_EQ(runCli({QStringLiteral("tags"), QStringLiteral("set"), mp3, QStringLiteral("--title"), QStringLiteral("New")}).exitCode, 0);
    QJsonArray after = entries();
    EXPECT_TRUE(after.contains(replayGain) && after.contains(composer) && !after.contains(oldTitle))
        << QJsonDocument(after).toJson().toStdString();
    // The old title is gone and the count is the same, so one entry has taken its place: a title
    // added twice or another frame dropped would change the count.
    EXPECT_EQ(after.size(), before.size()) << "only the title frame was replaced";

    const QString flac = makeAudio(QStringLiteral("all.flac"), {QStringLiteral("-T"), QStringLiteral("TITLE=Çay"),
                                                                QStringLiteral("--picture"), makeImage()});
    const ExternalToolRun run = runCli({QStringLiteral("tags"), QStringLiteral("show"), QStringLiteral("--all"), flac});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Each entry is noted as id and description with a slash between them. A missing description
    // reads as empty text, so the stream information block becomes STREAMINFO/ and the picture
    // PICTURE/front cover.
    QStringList ids;
    // If there is no output line, value(0) gives an empty object, the loop does not run, and the
    // check below fails with an empty list.
    for (const QJsonValue entry : cliJsonLines(run.out).value(0).value(QStringLiteral("entries")).toArray())
        ids.append(entry[QStringLiteral("id")].toString() + u'/' + entry[QStringLiteral("description")].toString());
    EXPECT_TRUE(ids.contains(QStringLiteral("STREAMINFO/")) && ids.contains(QStringLiteral("TITLE/"))
                && ids.contains(QStringLiteral("PICTURE/front cover")))
        << ids.join(u' ').toStdString();
}

TEST_F(TagsCommandTest, streamInfoOfFlacFilesOnly)
{
    const QString flac = makeAudio(QStringLiteral("s.flac"));
    const ExternalToolRun run = runCli({QStringLiteral("tags"), QStringLiteral("streaminfo"), flac});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The source is 0.5 s of mono sine at 48,000 Hz, hence 0.5 × 48,000 = 24,000 samples. The raw
    // text is compared, so the order of the keys and the form of the numbers count too.
    EXPECT_EQ(run.out, QStringLiteral("{\"sampleRate\":48000,\"channels\":1,\"bitDepth\":16,\"totalSamples\":24000,\"duration\":0.5}\n"));

    // A readable file of another format is a failure of the file, exit code 1, and not a usage
    // error.
    const ExternalToolRun mp3 = runCli({QStringLiteral("tags"), QStringLiteral("streaminfo"), makeAudio(QStringLiteral("s.mp3"))});
    EXPECT_EQ(mp3.exitCode, 1);
    EXPECT_EQ(mp3.err, QStringLiteral("The file “s.mp3” has no FLAC stream information.\n"));
    EXPECT_TRUE(mp3.out.isEmpty());
}

TEST_F(TagsCommandTest, setChangesOnlyTheGivenFields)
{
    // The encoder options set title, artist and comment. The artist is not named in the set
    // command below and so has to survive it.
    const QString mp3 = makeAudio(QStringLiteral("s.mp3"), {QStringLiteral("--tt"), QStringLiteral("Old"), QStringLiteral("--ta"),
                                                            QStringLiteral("Band"), QStringLiteral("--tc"), QStringLiteral("Note"),
                                                            QStringLiteral("--add-id3v2")});
    const QString cover = makeImage();
    // An empty value removes a field: --comment is given empty text here, and the expected object
    // has no comment key. Year, disc and artwork are new to the file.
    const ExternalToolRun set = runCli({QStringLiteral("tags"), QStringLiteral("set"), mp3, QStringLiteral("--title"), QStringLiteral("Yeni"),
                               QStringLiteral("--comment"), QString(), QStringLiteral("--year"), QStringLiteral("2024"),
                               QStringLiteral("--disc"), QStringLiteral("2"), QStringLiteral("--artwork"), cover});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    const QJsonObject expected{{QStringLiteral("file"), mp3}, {QStringLiteral("url"), urlOf(mp3)}, {QStringLiteral("title"), QStringLiteral("Yeni")},
                               {QStringLiteral("artist"), QStringLiteral("Band")}, {QStringLiteral("year"), 2024},
                               {QStringLiteral("discNumber"), 2}, {QStringLiteral("artworkMimeType"), QStringLiteral("image/png")},
                               {QStringLiteral("artworkBytes"), readFile(cover).size()},
                               {QStringLiteral("artworkSHA256"), QString::fromLatin1(QCryptographicHash::hash(readFile(cover), QCryptographicHash::Sha256).toHex())}};
    // The set command prints the file in the same form as show, after the change.
    EXPECT_EQ(cliJsonLines(set.out), QList<QJsonObject>{expected});
    // A separate run of show reads the file again, which proves that the values were written and
    // not just echoed.
    EXPECT_EQ(cliJsonLines(runCli({QStringLiteral("tags"), QStringLiteral("show"), mp3}).out), QList<QJsonObject>{expected});

    // The year goes by way of an empty value, the picture through its own option. Title, artist
    // and disc number are not mentioned and must stay.
    const ExternalToolRun removed = runCli({QStringLiteral("tags"), QStringLiteral("set"), mp3, QStringLiteral("--remove-artwork"),
                                   QStringLiteral("--year"), QString()});
    ASSERT_EQ(removed.exitCode, 0) << removed.err.toStdString();
    EXPECT_EQ(cliJsonLines(removed.out),
              (QList<QJsonObject>{{{QStringLiteral("file"), mp3}, {QStringLiteral("url"), urlOf(mp3)}, {QStringLiteral("title"), QStringLiteral("Yeni")},
                                   {QStringLiteral("artist"), QStringLiteral("Band")}, {QStringLiteral("discNumber"), 2}}}));
}

TEST_F(TagsCommandTest, setFailuresLeaveTheFileAlone)
{
    // The file holds MP3 data under the name song.WAV. The expected message names the format .wav,
    // so the ending decides, in lower case, and not the content.
    const QString wav = m_home.filePath(QStringLiteral("song.WAV"));
    QFile::copy(makeAudio(QStringLiteral("w.mp3")), wav);
    const QByteArray before = readFile(wav);
    // The second and third cases use the same unsupported file but expect code 2, so wrong
    // arguments are reported before the format is looked at. The last case names no file at all.
    const struct {
        QStringList arguments;
        int exitCode;
        QString err;
    } cases[] = {
        {{wav, QStringLiteral("--title"), QStringLiteral("x")}, 1,
         QStringLiteral("Direct binary tag writing is supported for MP3 (ID3v2.3) and FLAC (Vorbis Comment). "
                        "Format '.wav' will update library catalog only.\n")},
        {{wav, QStringLiteral("--track"), QStringLiteral("two")}, 2, QStringLiteral("--track needs a whole number, not “two”.\n")},
        {{wav, QStringLiteral("--artwork"), wav, QStringLiteral("--remove-artwork")}, 2,
         QStringLiteral("--artwork and --remove-artwork exclude each other.\n")},
        {{}, 2, QStringLiteral("Missing argument.\n")},
    };
    for (const auto& c : cases) {
        const ExternalToolRun run = runCli(QStringList{QStringLiteral("tags"), QStringLiteral("set")} + c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.err.toStdString();
        // Only the start is compared, so more text may follow the message.
        EXPECT_TRUE(run.err.startsWith(c.err)) << run.err.toStdString();
        // Read again after every case, so that a write that was begun and then given up would show
        // as changed bytes.
        EXPECT_EQ(readFile(wav), before);
    }
}

TEST_F(TagsCommandTest, fromFilenamePrintsTheSuggestion)
{
    // Neither file exists: the suggestion comes from the text of the name alone. In the first
    // name, 1-03 is split into disc 1 and track 3, without the leading zero; in the second, the
    // directory and the ending are dropped.
    const struct {
        QString name;
        QString json;
    } cases[] = {
        {QStringLiteral("1-03 - Artist - Song.flac"), QStringLiteral("{\"discNumber\":1,\"trackNumber\":3,\"artist\":\"Artist\",\"title\":\"Song\"}\n")},
        {QStringLiteral("/x/Intro.mp3"), QStringLiteral("{\"title\":\"Intro\"}\n")},
    };
    for (const auto& c : cases) {
        const ExternalToolRun run = runCli({QStringLiteral("tags"), QStringLiteral("from-filename"), c.name});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, c.json);
    }
}

TEST_F(TagsCommandTest, renameNamesFilesAfterTheirTags)
{
    // The artist holds a slash, which can't be part of a file name, so AC/DC becomes AC DC. Track
    // 4 is padded to two digits, which gives 04 - AC DC - Song.mp3.
    const QString mp3 = makeAudio(QStringLiteral("x.mp3"), {QStringLiteral("--tt"), QStringLiteral("Song"), QStringLiteral("--ta"),
                                                            QStringLiteral("AC/DC"), QStringLiteral("--tn"), QStringLiteral("4"),
                                                            QStringLiteral("--add-id3v2")});
    const ExternalToolRun run = runCli({QStringLiteral("rename"), QStringLiteral("--template"), QStringLiteral("trackArtistTitle"), mp3});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString renamed = m_home.filePath(QStringLiteral("04 - AC DC - Song.mp3"));
    // The output gives both names as path and as URL, so a caller can follow the file to its new
    // place.
    EXPECT_EQ(cliJsonLines(run.out), (QList<QJsonObject>{{{QStringLiteral("old"), mp3}, {QStringLiteral("new"), renamed},
                                                           {QStringLiteral("oldUrl"), urlOf(mp3)}, {QStringLiteral("newUrl"), urlOf(renamed)}}}));
    EXPECT_TRUE(QFile::exists(renamed));
    EXPECT_FALSE(QFile::exists(mp3));

    // This artist is spelled with a space from the start, so different tags lead to the very name
    // that the first file now has.
    const QString other = makeAudio(QStringLiteral("y.mp3"), {QStringLiteral("--tt"), QStringLiteral("Song"), QStringLiteral("--ta"),
                                                              QStringLiteral("AC DC"), QStringLiteral("--tn"), QStringLiteral("4"),
                                                              QStringLiteral("--add-id3v2")});
    const ExternalToolRun clash = runCli({QStringLiteral("rename"), QStringLiteral("--template"), QStringLiteral("trackArtistTitle"), other});
    EXPECT_EQ(clash.exitCode, 1);
    EXPECT_EQ(clash.err, QStringLiteral("A file named '04 - AC DC - Song.mp3' already exists in this folder.\n"));
    // On a clash the second file keeps its old name, and the command fails with code 1 instead of
    // replacing the file already there.
    EXPECT_TRUE(QFile::exists(other));
}

TEST_F(TagsCommandTest, renameNeedsAKnownTemplate)
{
    // One run lacks the template, the other names an unknown one. The file a.mp3 is never made; a
    // usage error is expected, not one about a missing file.
    for (const QStringList& arguments : {QStringList{QStringLiteral("a.mp3")},
                                         QStringList{QStringLiteral("--template"), QStringLiteral("titleOnly"), QStringLiteral("a.mp3")}}) {
        const ExternalToolRun run = runCli(QStringList{QStringLiteral("rename")} + arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(QStringLiteral("Usage: zorvmusic-cli rename --template"))) << run.err.toStdString();
    }
}

} // namespace
