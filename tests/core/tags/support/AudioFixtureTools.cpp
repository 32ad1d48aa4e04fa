/*
 * Makes audio and image files for the tag tests and reads files back with independent programs.
 * The generators go through runOrFail and the readers call run directly, so one QProcess routine
 * with a time limit serves both. Sound starts as a sine tone from ffmpeg, and lame and flac get it
 * through a temporary WAV file. The readers reduce a tool's output to maps or lists that a test
 * can compare.
 */
#include "AudioFixtureTools.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace AudioFixtureTools {

ToolRun run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Ends the tool's standard input, so a program that asks a question meets end of file instead
    // of waiting for an answer.
    process.closeWriteChannel();
    // The limit is two minutes. A tool still running then is killed and waited for again, so it
    // has ended before its status and output are read.
    if (!process.waitForFinished(120'000)) {
        process.kill();
        process.waitForFinished();
    }
    // A process that crashed or was killed has no meaningful exit code. It gets -1, so a check
    // against 0 fails.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

namespace {

// ASSERT_EQ needs a function that returns void, and on failure it leaves only this one. The test
// is marked as failed but the caller runs on, so makeMp3 and makeFlac still remove their WAV file.
void runOrFail(const QString& program, const QStringList& arguments)
{
    const ToolRun result = run(program, arguments);
    ASSERT_EQ(result.exitCode, 0) << program.toStdString() << ' ' << arguments.join(u' ').toStdString() << "\n"
                                  << result.err.toStdString();
}

QStringList sineInput(double seconds)
{
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(seconds)};
}

// Without -y ffmpeg would stop at an existing output file, because its input is closed and it
// cannot ask.
QStringList quietOverwrite()
{
    return {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y")};
}

} // namespace

void makeWave(const QString& path, double seconds)
{
    runOrFail(QStringLiteral("ffmpeg"), quietOverwrite() + sineInput(seconds)
                                            + QStringList{QStringLiteral("-ac"), QStringLiteral("2"),
                                                          QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), path});
}

// The WAV name is derived from path, so files made side by side under different names do not
// collide.
void makeMp3(const QString& path, const QStringList& lameArguments, double seconds)
{
    const QString wave = path + QStringLiteral(".source.wav");
    makeWave(wave, seconds);
    runOrFail(QStringLiteral("lame"), QStringList{QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("128")}
                                          + lameArguments + QStringList{wave, path});
    QFile::remove(wave);
}

void makeFlac(const QString& path, const QStringList& flacArguments, double seconds)
{
    const QString wave = path + QStringLiteral(".source.wav");
    makeWave(wave, seconds);
    runOrFail(QStringLiteral("flac"), QStringList{QStringLiteral("--silent"), QStringLiteral("-f")} + flacArguments
                                          + QStringList{QStringLiteral("-o"), path, wave});
    QFile::remove(wave);
}

// The sine tone is input 0, so extraInputs count from 1 in -map options. Order matters because
// ffmpeg applies options to the next file named: inputs first, then output options, then path.
void makeWithFfmpeg(const QString& path, const QStringList& extraArguments, const QStringList& extraInputs)
{
    runOrFail(QStringLiteral("ffmpeg"), quietOverwrite() + sineInput(1.0) + extraInputs + extraArguments + QStringList{path});
}

QByteArray makeImage(const QString& path, const QString& codec)
{
    // Yields a single 32 x 32 frame. Naming image2 outright keeps the output format independent of
    // the extension of path.
    runOrFail(QStringLiteral("ffmpeg"), quietOverwrite()
                                            + QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                          QStringLiteral("color=c=teal:s=32x32"), QStringLiteral("-frames:v"),
                                                          QStringLiteral("1"), QStringLiteral("-c:v"), codec,
                                                          QStringLiteral("-f"), QStringLiteral("image2"), path});
    return readFile(path);
}

QMap<QString, QString> ffprobeTags(const QString& path)
{
    const ToolRun result = run(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"),
                                                           QStringLiteral("-show_entries"), QStringLiteral("format_tags"),
                                                           QStringLiteral("-of"), QStringLiteral("json"), path});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QJsonObject tags = QJsonDocument::fromJson(result.out).object().value(QStringLiteral("format")).toObject()
                                 .value(QStringLiteral("tags")).toObject();
    QMap<QString, QString> map;
    // Lower-case keys hide differences in spelling between containers, such as TITLE and title.
    // Output that is not valid JSON gives an empty map.
    for (auto it = tags.begin(); it != tags.end(); ++it)
        map.insert(it.key().toLower(), it.value().toString());
    return map;
}

QStringList exiftoolId3v2Tags(const QString& path)
{
    const ToolRun listed = run(QStringLiteral("exiftool"), {QStringLiteral("-a"), QStringLiteral("-u"), QStringLiteral("-G1"),
                                                             QStringLiteral("-s"), QStringLiteral("-ID3:all"), path});
    EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    QStringList tags;
    // Keeps name and value but drops the version digit: "[ID3v2_3] Title : Song" becomes "Title:
    // Song", and a version 4 line gives the same text. ID3v1 lines do not match and are left out.
    static const QRegularExpression line(QStringLiteral("^\\[ID3v2_\\d\\]\\s+(\\S+)\\s*: (.*)$"));
    for (const QString& text : QString::fromUtf8(listed.out).split(u'\n')) {
        if (const QRegularExpressionMatch match = line.match(text); match.hasMatch())
            tags.append(match.captured(1) + QStringLiteral(": ") + match.captured(2));
    }
    return tags;
}

QStringList metaflacTags(const QString& path)
{
    // The dash sends the tags to standard output as NAME=value lines. A value that contains a line
    // break therefore ends up as more than one entry.
    const ToolRun result = run(QStringLiteral("metaflac"), {QStringLiteral("--export-tags-to=-"), path});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    return QString::fromUtf8(result.out).split(u'\n', Qt::SkipEmptyParts);
}

QStringList metaflacBlockTypes(const QString& path)
{
    const ToolRun result = run(QStringLiteral("metaflac"), {QStringLiteral("--list"), path});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // Picture blocks have a second "type:" line, the picture type ("3 (Cover (front))"), not in capitals.
    static const QRegularExpression blockType(QStringLiteral("^  type: \\d+ \\(([A-Z_]+)\\)$"),
                                              QRegularExpression::MultilineOption);
    QStringList types;
    // A line "  type: 4 (VORBIS_COMMENT)" gives VORBIS_COMMENT. Matches come in the order of the
    // listing, so tests can check block order too.
    for (const QRegularExpressionMatch& match : blockType.globalMatch(QString::fromUtf8(result.out)))
        types.append(match.captured(1));
    return types;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // ASSERT cannot be used in a function that returns a value, so a file that does not open marks
    // the test as failed and yields an empty array.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // The file is flushed and closed when this object goes out of scope, so the caller can hand
    // the path to a tool straight away.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray sha256(QByteArrayView bytes)
{
    // Hex text of 64 characters stays readable when a comparison fails, unlike the raw digest or
    // the audio itself.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

} // namespace AudioFixtureTools
