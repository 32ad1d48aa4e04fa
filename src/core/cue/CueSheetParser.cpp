#include "core/cue/CueSheetParser.h"

#include "core/cue/CueSheetError.h"
#include "core/cue/CueSheetLine.h"

#include <QRegularExpression>

namespace {

constexpr int maximumTrackNumber = 99;

[[noreturn]] void fail(qsizetype lineIndex, const QString& what)
{
    throw CueSheetError(QStringLiteral("Line %1: %2").arg(lineIndex + 1).arg(what));
}

// mm:ss:ff, minutes unbounded, seconds below 60 and frames below 75.
std::optional<std::int64_t> cdFrames(const QString& text)
{
    static const QRegularExpression time(QStringLiteral("^(\\d{1,4}):(\\d{1,2}):(\\d{1,2})$"));
    const QRegularExpressionMatch match = time.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const std::int64_t minutes = match.captured(1).toLongLong();
    const std::int64_t seconds = match.captured(2).toLongLong();
    const std::int64_t frames = match.captured(3).toLongLong();
    if (seconds >= 60 || frames >= CueSheet::cdFramesPerSecond)
        return std::nullopt;
    return (minutes * 60 + seconds) * CueSheet::cdFramesPerSecond + frames;
}

// A track being read: the sheet's fields so far and where its indexes were.
struct OpenTrack {
    CueSheet::Track track;
    bool isAudio = true;
    bool hasStart = false;
    QString pregapFile;
    qsizetype line = 0;
};

} // namespace

CueSheet CueSheetParser::parse(const QString& text)
{
    CueSheet sheet;
    const QStringList lines = text.split(u'\n');
    QString currentFile;
    std::optional<OpenTrack> open;

    const auto close = [&] {
        if (!open)
            return;
        if (open->isAudio) {
            if (!open->hasStart)
                fail(open->line, QStringLiteral("track %1 has no INDEX 01").arg(open->track.number));
            sheet.tracks.append(open->track);
        }
        open.reset();
    };

    for (qsizetype i = 0; i < lines.size(); ++i) {
        QStringView raw(lines[i]);
        if (raw.endsWith(u'\r'))
            raw.chop(1);
        const CueSheetLine line = CueSheetLine::parse(raw);
        const QString& command = line.command;
        const QString first = line.arguments.value(0);
        if (command == u"FILE") {
            if (line.arguments.isEmpty())
                fail(i, QStringLiteral("FILE names no file"));
            // An unquoted name with spaces: everything but the type after it.
            currentFile = line.arguments.size() > 2 ? line.arguments.mid(0, line.arguments.size() - 1).join(u' ') : first;
        } else if (command == u"TRACK") {
            close();
            if (currentFile.isEmpty())
                fail(i, QStringLiteral("TRACK comes before any FILE"));
            bool isNumber = false;
            const int number = first.toInt(&isNumber);
            if (!isNumber || number < 1 || number > maximumTrackNumber)
                fail(i, QStringLiteral("\"%1\" is not a track number from 1 to 99").arg(first));
            for (const CueSheet::Track& known : std::as_const(sheet.tracks)) {
                if (known.number == number)
                    fail(i, QStringLiteral("track %1 appears twice").arg(number));
            }
            open = OpenTrack{};
            open->track.number = number;
            open->track.file = currentFile;
            open->isAudio = line.arguments.value(1).compare(u"AUDIO", Qt::CaseInsensitive) == 0;
            open->line = i;
        } else if (command == u"INDEX") {
            if (!open)
                fail(i, QStringLiteral("INDEX comes before any TRACK"));
            bool isNumber = false;
            const int index = first.toInt(&isNumber);
            const std::optional<std::int64_t> frames = cdFrames(line.arguments.value(1));
            if (!isNumber || index < 0 || index > 99 || !frames)
                fail(i, QStringLiteral("\"%1\" is not an index number and a time in mm:ss:ff").arg(line.argumentsFrom(0)));
            if (index == 0) {
                open->track.pregap = CueSheet::Position{*frames, false};
                open->pregapFile = currentFile;
            } else if (index == 1) {
                open->track.start = CueSheet::Position{*frames, false};
                open->track.file = currentFile;
                open->hasStart = true;
                if (open->pregapFile != currentFile)
                    open->track.pregap.reset();
                if (!sheet.tracks.isEmpty()) {
                    const CueSheet::Track& previous = sheet.tracks.last();
                    if (open->isAudio && previous.file == currentFile && *frames <= previous.start.value)
                        fail(i, QStringLiteral("track %1 begins before the end of track %2").arg(open->track.number).arg(previous.number));
                }
            }
        } else if (command == u"TITLE" || command == u"PERFORMER" || command == u"SONGWRITER") {
            const QString value = line.arguments.size() > 1 ? line.argumentsFrom(0) : first;
            if (open) {
                (command == u"TITLE" ? open->track.title : command == u"PERFORMER" ? open->track.performer : open->track.songwriter) = value;
            } else if (command != u"SONGWRITER") {
                (command == u"TITLE" ? sheet.title : sheet.performer) = value;
            }
        } else if (command == u"ISRC" && open) {
            open->track.isrc = first;
        } else if (command == u"REM" && !open) {
            const QString key = first.toUpper();
            const QString value = line.argumentsFrom(1);
            if (key == u"DATE")
                sheet.date = value;
            else if (key == u"GENRE")
                sheet.genre = value;
            else if (key == u"COMMENT")
                sheet.comment = value;
            else if (key == u"DISCNUMBER") {
                bool isNumber = false;
                if (const int disc = value.toInt(&isNumber); isNumber && disc > 0)
                    sheet.discNumber = disc;
            }
        }
    }
    close();
    if (sheet.tracks.isEmpty())
        throw CueSheetError(QStringLiteral("The sheet lists no audio track."));
    return sheet;
}
