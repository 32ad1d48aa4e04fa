/*
 * Checks the installed man pages and shell completions against the program's own help text.
 * commandsOfHelp() runs the program for its command list and once more per listed command, so a
 * command added to the help is covered with no edit here. The man page test searches the page's
 * text for those words and options; the first completion test asks each shell for them at the
 * position where they are typed. The last test instead compares a fixed table of command lines
 * with the exact offers, in a folder of empty files made for it.
 */
#include "cli/CliRunner.h"
#include "cli/ShellCompletion.h"
#include "core/model/AudioCodecKind.h"
#include "support/EnvironmentOverride.h"
#include "support/TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

// The man page and the shell completions that the package installs say what `--help` says: every
// command, and every option of each.

namespace {

using ShellCompletion::packagingFolder;
using ShellCompletion::Shell;
using ShellCompletion::shells;

// One line of the command list. The completion test reads words[0] without asking for the size, so
// an entry needs at least one word.
struct CliCommandHelp {
    QStringList words;   // "tags", "set"
    // With the leading dashes, in the order first seen and without repeats.
    QStringList options; // "--title", …
};

// The commands of `zorvmusic-cli --help`, each with the options its own `--help` lists.
QList<CliCommandHelp> commandsOfHelp()
{
    const ExternalToolRun help = runCli({QStringLiteral("--help")});
    // The non-fatal form is needed here: a gtest ASSERT returns without a value, which a function
    // returning a list cannot do.
    EXPECT_EQ(help.exitCode, 0);
    // Ends the command's name at the first placeholder or option: "tags set FILE" would give
    // "tags" and "set", since capitals, brackets and leading dashes do not match.
    static const QRegularExpression word(QStringLiteral("^[a-z][a-z-]*$"));
    // In the usage line, options stand after a space or a bracket; in the list, at the start of a line.
    static const QRegularExpression usageOption(QStringLiteral("[ \\[](--[a-z][a-z-]*)"));
    // MultilineOption lets ^ match after each line break; without it just the very start of the
    // text could match. Exactly two spaces of indentation are accepted.
    static const QRegularExpression listedOption(QStringLiteral("^  (--[a-z][a-z-]*)"), QRegularExpression::MultilineOption);
    QList<CliCommandHelp> commands;
    for (const QString& line : help.out.split(u'\n')) {
        if (!line.startsWith(QStringLiteral("  zorvmusic-cli ")))
            continue;
        CliCommandHelp command;
        // simplified() removes the indentation and folds column gaps into single spaces, so the
        // split yields no empty tokens; mid(1) drops the program's name.
        for (const QString& token : line.simplified().split(u' ').mid(1)) {
            if (!word.match(token).hasMatch())
                break;
            command.words.append(token);
        }
        const ExternalToolRun own = runCli(command.words + QStringList{QStringLiteral("--help")});
        EXPECT_EQ(own.exitCode, 0) << command.words.join(u' ').toStdString();
        // The first line of the command's help goes to the usage pattern, and what follows the
        // first "Options:" to the list pattern. Help without that heading gives an empty text
        // there, and so no match.
        for (const auto& [pattern, text] : {std::pair{&usageOption, own.out.section(u'\n', 0, 0)},
                                            std::pair{&listedOption, own.out.section(QStringLiteral("Options:"), 1)}}) {
            for (auto match = pattern->globalMatch(text); match.hasNext();) {
                const QString name = match.next().captured(1);
                // An option may stand in both the usage line and the list.
                if (!command.options.contains(name))
                    command.options.append(name);
            }
        }
        commands.append(command);
    }
    return commands;
}

// A file that cannot be opened records a failure and gives an empty text, so the searches that
// follow fail too.
QString fileText(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

// A man page as it reads: font changes gone and "\-" a plain hyphen.
QString manPageText(const QString& name)
{
    QString text = fileText(packagingFolder + QStringLiteral("/man/") + name);
    // The pattern reads as a backslash, an f and one of the four letters: "\fB\-\-title\fR"
    // becomes "\-\-title" here and "--title" after the replacement below.
    text.remove(QRegularExpression(QStringLiteral("\\\\f[BIRP]")));
    return text.replace(QStringLiteral("\\-"), QStringLiteral("-"));
}

TEST(PackagedDocumentationTest, theManPageNamesEveryCommandAndOption)
{
    const QList<CliCommandHelp> commands = commandsOfHelp();
    // With an empty or badly read list the loop below would check nothing and pass.
    ASSERT_GE(commands.size(), 20);
    const QString page = manPageText(QStringLiteral("zorvmusic-cli.1"));
    for (const CliCommandHelp& command : commands) {
        SCOPED_TRACE(command.words.join(u' ').toStdString());
        EXPECT_TRUE(page.contains(command.words.join(u' '))) << "the command is not in the man page";
        for (const QString& option : command.options)
            EXPECT_TRUE(page.contains(option)) << option.toStdString() << " is not in the man page";
    }
    for (const char* section : {".SH FILES", ".SH EXIT STATUS", ".SH ENVIRONMENT"})
        EXPECT_TRUE(page.contains(QString::fromLatin1(section))) << section;
    const QString application = manPageText(QStringLiteral("zorvmusic.1"));
    for (const char* part : {"--help", "--version", ".SH FILES", ".SH EXIT STATUS", "library.json"})
        EXPECT_TRUE(application.contains(QString::fromLatin1(part))) << part;
}

// Every command word is offered where it can be typed, and each command's options after "--".
TEST(PackagedDocumentationTest, eachShellCompletesEveryCommandAndItsOptions)
{
    // No sound server answers here: `devices` lists nothing, quickly.
    const EnvironmentOverride noServer("PULSE_SERVER", "unix:/nonexistent");
    const TemporaryHome home;
    // Read once for all shells, because it starts a process per command.
    const QList<CliCommandHelp> commands = commandsOfHelp();
    for (const Shell& shell : shells()) {
        SCOPED_TRACE(shell.name);
        const QStringList first = shell.complete(QStringLiteral("zorvmusic-cli "), home.path());
        for (const CliCommandHelp& command : commands) {
            SCOPED_TRACE(command.words.join(u' ').toStdString());
            EXPECT_TRUE(first.contains(command.words[0])) << first.join(u' ').toStdString();
            // A one-word command has no second position to ask about.
            if (command.words.size() > 1) {
                const QStringList second = shell.complete(QStringLiteral("zorvmusic-cli %1 ").arg(command.words[0]), home.path());
                EXPECT_TRUE(second.contains(command.words[1])) << second.join(u' ').toStdString();
            }
            const QStringList options = shell.complete(QStringLiteral("zorvmusic-cli %1 --").arg(command.words.join(u' ')), home.path());
            for (const QString& option : command.options)
                EXPECT_TRUE(options.contains(option)) << option.toStdString() << " not offered among " << options.join(u' ').toStdString();
        }
        // The options before any command belong to the program itself.
        const QStringList program = shell.complete(QStringLiteral("zorvmusic-cli --"), home.path());
        EXPECT_TRUE(program.contains(QStringLiteral("--help")) && program.contains(QStringLiteral("--version")));
    }
}

// Arguments are the files each command reads (every extension the library scans, in either case, and
// folders to go into) and the values an option takes.
TEST(PackagedDocumentationTest, eachShellOffersTheFilesAndValuesACommandTakes)
{
    const EnvironmentOverride noServer("PULSE_SERVER", "unix:/nonexistent");
    const TemporaryHome home;
    QStringList audio;
    for (const QString& extension : AudioCodecKind::supportedExtensions())
        audio.append(QStringLiteral("song.") + extension);
    audio.append(QStringLiteral("LOUD.FLAC"));
    // Makes Music as well, which must exist before the files below can be opened.
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Music/Albums")));
    // The last three are there to be told apart from audio: notes.txt is expected in no case,
    // album.cue just for play and song.lrc just for lyrics. The files stay empty, as the offers
    // depend on names.
    for (const QString& name : audio + QStringList{QStringLiteral("album.cue"), QStringLiteral("notes.txt"), QStringLiteral("song.lrc")}) {
        QFile file(home.filePath(QStringLiteral("Music/") + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Makes offers comparable across shells: "Albums/" and "Albums" count as the same, and order
    // does not matter.
    const auto withoutSlash = [](QStringList offered) {
        for (QString& offer : offered) {
            if (offer.endsWith(u'/'))
                offer.chop(1);
        }
        offered.sort();
        return offered;
    };
    const auto sorted = [](QStringList names) {
        names.sort();
        return names;
    };
    // A line ending in a space asks for whatever fits there; one ending in part of a word asks for
    // its completions, so "song.l" leaves song.lrc alone.
    const struct {
        const char* line;
        QStringList offered;
    } cases[] = {
        {"zorvmusic-cli play ", sorted(audio + QStringList{QStringLiteral("Albums"), QStringLiteral("album.cue")})},
        {"zorvmusic-cli tags show ", sorted(audio + QStringList{QStringLiteral("Albums")})},
        {"zorvmusic-cli tags streaminfo ", sorted({QStringLiteral("Albums"), QStringLiteral("song.flac"), QStringLiteral("LOUD.FLAC")})},
        {"zorvmusic-cli lyrics show song.l", {QStringLiteral("song.lrc")}},
        {"zorvmusic-cli scan ", {QStringLiteral("Albums")}},
        {"zorvmusic-cli play --output ", sorted({QStringLiteral("auto"), QStringLiteral("null"), QStringLiteral("pulse")})},
        {"zorvmusic-cli play --eq bass", {QStringLiteral("bassBoost")}},
        {"zorvmusic-cli rename --template track", sorted({QStringLiteral("trackArtistTitle"), QStringLiteral("trackTitle")})},
        {"zorvmusic-cli log tail --level ", sorted({QStringLiteral("debug"), QStringLiteral("error"), QStringLiteral("info"), QStringLiteral("warn")})},
        {"zorvmusic-cli suite send musicN", {QStringLiteral("musicNextTrack")}},
    };
    for (const Shell& shell : shells()) {
        SCOPED_TRACE(shell.name);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.line);
            // Equality, where the test above asks for containment: one offer too many also fails.
            EXPECT_EQ(withoutSlash(shell.complete(QString::fromLatin1(c.line), home.filePath(QStringLiteral("Music")))), withoutSlash(c.offered));
        }
    }
}

} // namespace
