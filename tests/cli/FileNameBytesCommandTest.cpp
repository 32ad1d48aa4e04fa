// File names that are bytes in old encodings (and names with a line break or a leading dash) given to
// zorvmusic-cli exactly as a shell hands them over: QProcess would pass them as text and change them, so
// the command runs through bash, which builds each name from its bytes.
#include "cli/CliRunner.h"
#include "kit/files/ZorvFilePath.h"
#include "kit/files/ZorvFileSystem.h"
#include "support/ByteNamedFiles.h"
#include "support/ExternalTool.h"
#include "support/TemporaryHome.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// The bytes as one bash word that reproduces them exactly: $'\xHH…'.
QString shellWord(const QByteArray& bytes)
{
    // Each byte is escaped, plain letters too, so quotes, blanks and line breaks need no special
    // case: an “a” and a line break become $'\x61\x0a'. The cast matters where char is signed:
    // 0xE8 would otherwise be a negative number and not print as two digits.
    QString word = QStringLiteral("$'");
    for (const char byte : bytes)
        word += QStringLiteral("\\x%1").arg(static_cast<unsigned char>(byte), 2, 16, QLatin1Char('0'));
    return word + u'\'';
}

// Each test gets its own folder, named in bytes, with one FLAC for each entry of byteNames(). The
// tool is started inside that folder, so the tests can pass bare file names.
class FileNameBytesCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The path is put together from bytes and handed to the system calls as it is, with no
        // conversion to text on the way. The parent folder is made first, because mkdir creates
        // one level only.
        m_folder = ZorvFilePath(m_home.filePath(QStringLiteral("music"))).child(QByteArrayView(byteNamedFolder()));
        ASSERT_EQ(::mkdir(QFile::encodeName(m_home.filePath(QStringLiteral("music"))).constData(), 0755), 0);
        ASSERT_EQ(::mkdir(m_folder.c_str(), 0755), 0);
        // sox gets a plain name, since a name passed through QProcess is converted as text. The
        // rename below then gives the file its real bytes. It also moves tone.flac away, so sox
        // makes a new one in each round.
        const QString made = m_home.filePath(QStringLiteral("tone.flac"));
        for (const ByteName& name : byteNames()) {
            const ExternalToolRun sox = runExternalTool(QStringLiteral("sox"),
                {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-b"), QStringLiteral("16"),
                    QStringLiteral("-c"), QStringLiteral("2"), made, QStringLiteral("synth"), QStringLiteral("0.3"),
                    QStringLiteral("sine"), QStringLiteral("440")});
            ASSERT_EQ(sox.exitCode, 0) << sox.err.toStdString();
            const ZorvFilePath file = m_folder.child(QByteArrayView(name.stem + ".flac"));
            ASSERT_EQ(std::rename(QFile::encodeName(made).constData(), file.c_str()), 0);
            // Keeps the order of byteNames(), so the same index gives a file and its description
            // in the failure messages.
            m_files.append(file);
        }
    }
    // TearDown runs before the members are destroyed, so the home's path is still valid here.
    void TearDown() override { removeContents(m_home.path()); }

    // Runs zorvmusic-cli in the byte-named folder with `words` (already shell words) after the command.
    static ExternalToolRun run(const ZorvFilePath& folder, const QString& words)
    {
        // With && the tool never starts in the wrong folder if cd fails. exec replaces bash, so
        // the exit code is the tool's own. The three values are filled in by one arg call, which
        // leaves a percent sign inside a value alone.
        return runExternalTool(QStringLiteral("bash"),
            {QStringLiteral("-c"), QStringLiteral("cd %1 && exec %2 %3").arg(shellWord(folder.native()), QStringLiteral(ZORV_CLI_PATH), words)});
    }
    QString fileWords(const QString& separator = QStringLiteral(" ")) const
    {
        QStringList words;
        // Only the last part of the path is used, so these words are valid only for a run in
        // m_folder.
        for (const ZorvFilePath& file : m_files)
            words.append(shellWord(file.fileName().toByteArray()));
        return words.join(separator);
    }

    TemporaryHome m_home;
    ZorvFilePath m_folder;
    QList<ZorvFilePath> m_files;
};

TEST_F(FileNameBytesCommandTest, tagsShowAndSetTakeTheNamesAsGivenAndPrintDisplayTextAndTheExactURL)
{
    // The -- ends the options, so a name with a leading dash is taken as a file.
    const ExternalToolRun shown = run(m_folder, QStringLiteral("tags show -- ") + fileWords());
    ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    const QList<QJsonObject> lines = cliJsonLines(shown.out);
    ASSERT_EQ(lines.size(), m_files.size()) << shown.out.toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The display name is text for people; the exact bytes are held by the URL, where they are
        // percent-encoded. An encoded URL is plain ASCII, so toLatin1 loses nothing.
        EXPECT_EQ(lines[i].value(QStringLiteral("file")).toString(), m_files[i].displayName()) << byteNames()[i].what;
        EXPECT_EQ(lines[i].value(QStringLiteral("url")).toString().toLatin1(), m_files[i].toUrl().toEncoded()) << byteNames()[i].what;
    }

    // Mixes both kinds of argument in one command: the title is passed as ordinary text, the file
    // name as escaped bytes.
    const ExternalToolRun set = run(m_folder, QStringLiteral("tags set --title Caf%1 -- %2").arg(QString::fromUtf8("é"), shellWord(m_files[0].fileName().toByteArray())));
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    EXPECT_EQ(cliJsonLines(set.out).value(0).value(QStringLiteral("title")).toString(), QStringLiteral("Café"));
    // The name contains the byte 0xE8 and is meant to match no file, so the system's own reason
    // must appear with exit code 1.
    const ExternalToolRun missing = run(m_folder, QStringLiteral("tags show ") + shellWord("caf\xe8 latin1.flac"));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("couldn’t be opened: No such file or directory"))) << missing.err.toStdString();
}

TEST_F(FileNameBytesCommandTest, scanListsEveryFileOfAFolderNamedInBytes)
{
    // The argument is a bare dot, so the folder's bytes reach the tool only through its working
    // directory. They must still appear unchanged in each track's absolute URL.
    const ExternalToolRun scanned = run(m_folder, QStringLiteral("scan ."));
    ASSERT_EQ(scanned.exitCode, 0) << scanned.err.toStdString();
    QList<QByteArray> urls;
    for (const QJsonObject& track : cliJsonLines(scanned.out))
        urls.append(track.value(QStringLiteral("url")).toString().toLatin1());
    for (qsizetype i = 0; i < m_files.size(); ++i)
        EXPECT_TRUE(urls.contains(m_files[i].toUrl().toEncoded())) << byteNames()[i].what << ": " << scanned.out.toStdString();
    // The loop above accepts the tracks in any order; the count adds that none is listed twice and
    // nothing else is found.
    EXPECT_EQ(urls.size(), m_files.size());
}

TEST_F(FileNameBytesCommandTest, playPlaysEveryName)
{
    const ExternalToolRun played = run(m_folder, QStringLiteral("play --output null -- ") + fileWords());
    ASSERT_EQ(played.exitCode, 0) << played.err.toStdString();
    QList<QByteArray> finished;
    for (const QJsonObject& event : cliJsonLines(played.out)) {
        EXPECT_NE(event.value(QStringLiteral("event")).toString(), QStringLiteral("error")) << played.out.toStdString();
        // Either event is taken as the end of one track, so their sum must equal the number of
        // files.
        if (event.value(QStringLiteral("event")).toString() == u"finished" || event.value(QStringLiteral("event")).toString() == u"gapless")
            finished.append(event.value(QStringLiteral("url")).toString().toLatin1());
    }
    // Stops the test on a wrong count, as last() may not be called on an empty list. Of the URLs
    // only the final one is compared.
    ASSERT_EQ(finished.size(), m_files.size()) << played.out.toStdString();
    EXPECT_EQ(finished.last(), m_files.last().toUrl().toEncoded());
}

TEST_F(FileNameBytesCommandTest, renameBuildsTheNewNameFromTheTagsInTheSameFolder)
{
    const QString latin1 = shellWord(m_files[0].fileName().toByteArray());
    // The tags have to be written first, because the new name is built from them: track 3 and
    // title Song give “03 - Song.flac”, with the number padded to two digits and the ending kept.
    ASSERT_EQ(run(m_folder, QStringLiteral("tags set --title Song --track 3 ") + latin1).exitCode, 0);
    const ExternalToolRun renamed = run(m_folder, QStringLiteral("rename --template trackTitle ") + latin1);
    ASSERT_EQ(renamed.exitCode, 0) << renamed.err.toStdString();
    const QJsonObject line = cliJsonLines(renamed.out).value(0);
    const ZorvFilePath expected = m_folder.child(QStringLiteral("03 - Song.flac"));
    EXPECT_EQ(line.value(QStringLiteral("oldUrl")).toString().toLatin1(), m_files[0].toUrl().toEncoded());
    EXPECT_EQ(line.value(QStringLiteral("newUrl")).toString().toLatin1(), expected.toUrl().toEncoded()) << renamed.out.toStdString();
    EXPECT_EQ(line.value(QStringLiteral("old")).toString(), m_files[0].displayText());
    // The disk is checked besides the printed line: the new name exists and the old one is gone,
    // so the file was moved and not copied.
    EXPECT_TRUE(ZorvFileSystem::isFile(expected));
    EXPECT_FALSE(ZorvFileSystem::exists(m_files[0]));
}

} // namespace
