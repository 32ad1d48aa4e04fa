/*
 * Reads a sheet in one pass over its lines, keeping the current FILE name and at most one open
 * track. A TRACK line closes the track before it and the end of the text closes the last; only
 * closing adds a track to the sheet. Titles and performers go to the open track, or to the sheet
 * while none is open. Errors leave as exceptions, so a caller gets a whole sheet or none.
 */
#include "core/cue/CueSheetParser.h"

#include "core/cue/CueSheetError.h"
#include "core/cue/CueSheetLine.h"

#include <string_view>


namespace {

constexpr int maximumTrackNumber = 99;

[[noreturn]] void fail(qsizetype lineIndex, const QString& what)
{
    throw CueSheetError(QStringLiteral("Line %1: %2").arg(lineIndex + 1).arg(what));
}

// mm:ss:ff: up to four digits of minutes, seconds below 60 and frames below 75.
std::optional<std::int64_t> cdFrames(QStringView text)
{
    std::int64_t parts[3] = {0, 0, 0};
    int part = 0;
    int digits = 0;
    for (const QChar c : text) {
        // A colon counts only after a digit and only twice, so "::" and "1:2:3:4" are refused
        // here.
        if (c == u':' && digits > 0 && part < 2) {
            ++part;
            digits = 0;
        } else if (c.isDigit() && c.unicode() < 128 && digits < (part == 0 ? 4 : 2)) {
            // Only ASCII digits reach this line; the subtraction would give a wrong value for the
            // other digits that isDigit() accepts.
            parts[part] = parts[part] * 10 + (c.unicode() - u'0');
            ++digits;
        } else {
            return std::nullopt;
        }
    }
    // The text must end inside its third part with at least one digit there, so "03:25" and
    // "03:25:" both fail.
    if (part != 2 || digits == 0 || parts[1] >= 60 || parts[2] >= CueSheet::cdFramesPerSecond)
        return std::nullopt;
    // 03:25:40 gives (3 * 60 + 25) * 75 + 40 = 15415.
    return (parts[0] * 60 + parts[1]) * CueSheet::cdFramesPerSecond + parts[2];
}

enum class Command { file, track, index, title, performer, songwriter, isrc, rem, other };

// The command of a line, told apart by its length first: most lines are TITLE, PERFORMER and INDEX.
Command commandOf(const CueSheetLine& line)
{
    // Commands are ASCII: each character folded by its case bit, which Qt's general comparison does not
    // know and pays for.
    const auto is = [&](std::string_view upper) {
        // Reads as many characters as the name has, without a bounds check: the switch below must
        // call it only for names of the command's own length.
        for (std::size_t i = 0; i < upper.size(); ++i) {
            // Clearing bit 0x20 turns 't' (0x74) into 'T' (0x54). The higher bits stay, so a
            // character outside ASCII cannot match.
            if ((line.command[static_cast<qsizetype>(i)].unicode() & ~0x20u) != static_cast<unsigned char>(upper[i]))
                return false;
        }
        return true;
    };
    switch (line.command.size()) {
    case 3: return is("REM") ? Command::rem : Command::other;
    case 4: return is("FILE") ? Command::file : is("ISRC") ? Command::isrc : Command::other;
    case 5: return is("INDEX") ? Command::index : is("TITLE") ? Command::title : is("TRACK") ? Command::track : Command::other;
    case 9: return is("PERFORMER") ? Command::performer : Command::other;
    case 10: return is("SONGWRITER") ? Command::songwriter : Command::other;
    default: return Command::other;
    }
}

// A track being read: the sheet's fields so far and where its indexes were.
struct OpenTrack {
    CueSheet::Track track;
    // A data track is held open like any other, so that its own INDEX and TITLE lines do not land
    // on the track before it.
    bool isAudio = true;
    bool hasStart = false;
    // The FILE in force at INDEX 00, compared with the one at INDEX 01.
    QString pregapFile;
    // The index of the TRACK line, kept because a lacking INDEX 01 is noticed only when the track
    // closes, further down.
    qsizetype line = 0;
};

} // namespace

CueSheet CueSheetParser::parse(const QString& text)
{
    CueSheet sheet;
    QString currentFile;
    std::optional<OpenTrack> open;

    // Ends the open track, if there is one. A data track is dropped here without being asked for
    // an INDEX 01.
    const auto close = [&] {
        if (!open)
            return;
        if (open->isAudio) {
            if (!open->hasStart)
                fail(open->line, QStringLiteral("track %1 has no INDEX 01").arg(open->track.number));
            sheet.tracks.append(std::move(open->track));
        }
        open.reset();
    };

    const QStringView lines(text);
    qsizetype lineStart = 0;
    // The <= admits one last pass at the end of the text, where a final line feed leaves an empty
    // line. Blank lines raise i too, so that messages give the line's place in the text.
    for (qsizetype i = 0; lineStart <= lines.size(); ++i) {
        qsizetype lineEnd = lines.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = lines.size();
        QStringView raw = lines.sliced(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (raw.endsWith(u'\r'))
            raw.chop(1);
        const CueSheetLine line = CueSheetLine::parse(raw);
        if (line.command.isEmpty())
            continue;
        const Command command = commandOf(line);
        const QStringView first = line.argument(0);
        if (command == Command::file) {
            if (line.arguments.isEmpty())
                fail(i, QStringLiteral("FILE names no file"));
            // An unquoted name with spaces: everything but the type after it.
            if (line.arguments.size() > 2) {
                // FILE My Disc.flac WAVE gives "My Disc.flac"; a run of spaces inside the name
                // comes out as one.
                QString name = first.toString();
                for (qsizetype a = 1; a + 1 < line.arguments.size(); ++a)
                    name += u' ' + line.arguments[a].toString();
                currentFile = name;
            } else {
                currentFile = first.toString();
            }
        } else if (command == Command::track) {
            // Comes before the number check, which looks for duplicates among closed tracks and
            // would otherwise not see the track just ended.
            close();
            if (currentFile.isEmpty())
                fail(i, QStringLiteral("TRACK comes before any FILE"));
            bool isNumber = false;
            const int number = first.toInt(&isNumber);
            if (!isNumber || number < 1 || number > maximumTrackNumber)
                fail(i, QStringLiteral("\"%1\" is not a track number from 1 to 99").arg(first));
            // as_const keeps the loop from detaching the list, which would copy it if it were
            // shared.
            for (const CueSheet::Track& known : std::as_const(sheet.tracks)) {
                if (known.number == number)
                    fail(i, QStringLiteral("track %1 appears twice").arg(number));
            }
            open = OpenTrack{};
            open->track.number = number;
            // Holds until INDEX 01, which sets the file again because a FILE line may stand
            // between the two.
            open->track.file = currentFile;
            // With no type on the line, argument(1) is an empty view and the track counts as data.
            open->isAudio = line.argument(1).compare(u"AUDIO", Qt::CaseInsensitive) == 0;
            open->line = i;
        } else if (command == Command::index) {
            if (!open)
                fail(i, QStringLiteral("INDEX comes before any TRACK"));
            bool isNumber = false;
            const int index = first.toInt(&isNumber);
            const std::optional<std::int64_t> frames = cdFrames(line.argument(1));
            // Index numbers from 2 to 99 must be well formed like the others, but nothing is
            // stored for them.
            if (!isNumber || index < 0 || index > 99 || !frames)
                fail(i, QStringLiteral("\"%1\" is not an index number and a time in mm:ss:ff").arg(line.argumentsFrom(0)));
            if (index == 0) {
                // The false marks a position counted in CD frames; the FLAC block reader passes
                // true for samples.
                open->track.pregap = CueSheet::Position{*frames, false};
                open->pregapFile = currentFile;
            } else if (index == 1) {
                open->track.start = CueSheet::Position{*frames, false};
                open->track.file = currentFile;
                open->hasStart = true;
                // With INDEX 00 at the end of one file and INDEX 01 at 00:00:00 of the next, the
                // pregap is a time in the wrong file for this track, so it is dropped.
                if (open->pregapFile != currentFile)
                    open->track.pregap.reset();
                if (!sheet.tracks.isEmpty()) {
                    const CueSheet::Track& previous = sheet.tracks.last();
                    // Times are compared only within one file, as each file counts from zero. An
                    // equal start is refused too, since it would leave the previous track no
                    // length.
                    if (open->isAudio && previous.file == currentFile && *frames <= previous.start.value)
                        fail(i, QStringLiteral("track %1 begins before the end of track %2").arg(open->track.number).arg(previous.number));
                }
            }
        } else if (command == Command::title || command == Command::performer || command == Command::songwriter) {
            // TITLE Blue Train arrives as two arguments and is joined again; a quoted title is
            // already one.
            const QString value = line.arguments.size() > 1 ? line.argumentsFrom(0) : first.toString();
            if (open) {
                (command == Command::title ? open->track.title : command == Command::performer ? open->track.performer : open->track.songwriter) = value;
            } else if (command != Command::songwriter) {
                (command == Command::title ? sheet.title : sheet.performer) = value;
            }
        } else if (command == Command::isrc && open) {
            open->track.isrc = first.toString();
        } else if (command == Command::rem && !open) {
            const QString value = line.argumentsFrom(1);
            if (first.compare(u"DATE", Qt::CaseInsensitive) == 0)
                sheet.date = value;
            else if (first.compare(u"GENRE", Qt::CaseInsensitive) == 0)
                sheet.genre = value;
            else if (first.compare(u"COMMENT", Qt::CaseInsensitive) == 0)
                sheet.comment = value;
            else if (first.compare(u"DISCNUMBER", Qt::CaseInsensitive) == 0) {
                // A disc number such as "1/2" is passed over instead of failing the sheet, unlike
                // a bad track number.
                bool isNumber = false;
                if (const int disc = value.toInt(&isNumber); isNumber && disc > 0)
                    sheet.discNumber = disc;
            }
        }
    }
    // No TRACK line follows the last track, so it is closed here, before the test for an empty
    // list.
    close();
    if (sheet.tracks.isEmpty())
        throw CueSheetError(QStringLiteral("The sheet lists no audio track."));
    return sheet;
}
