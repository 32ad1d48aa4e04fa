/*
 * Edits a CUE sheet as a list of lines. edited() first finds where the album's header ends and
 * which lines belong to the wanted track, then sets the track's fields before the album's, because
 * an album line added or removed shifts every index after it. write() puts this between reading
 * the sheet and replacing the file.
 */
#include "core/cue/CueSheetEditor.h"

#include "core/cue/CueSheetError.h"
#include "core/cue/CueSheetFile.h"
#include "core/cue/CueSheetLine.h"
#include "kit/files/ZorvFileSystem.h"

#include <QStringList>

namespace {

struct Lines {
    QStringList lines; // without their ends
    QString ending;    // "\r\n" or "\n", as the sheet has them
    bool endsWithNewline = false;

    explicit Lines(const QString& text)
    {
        ending = text.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
        lines = text.split(u'\n');
        endsWithNewline = text.endsWith(u'\n');
        // A final newline makes split() return an extra empty element: "a\nb\n" gives "a", "b" and
        // "". Dropping it lets a line inserted at the end land before that newline, which joined()
        // puts back.
        if (endsWithNewline)
            lines.removeLast();
        for (QString& line : lines) {
            if (line.endsWith(u'\r'))
                line.chop(1);
        }
    }

    QString joined() const { return lines.join(ending) + (endsWithNewline ? ending : QString()); }
};

// A field's command and, for REM, its key.
struct Field {
    QString command;
    QString remKey;

    bool matches(const CueSheetLine& line) const
    {
        // A REM line matches only if its first argument is the key, so setting GENRE passes over
        // REM DATE.
        return line.is(command) && (remKey.isEmpty() || line.argument(0).compare(remKey, Qt::CaseInsensitive) == 0);
    }
    QString written(QStringView indent, const QString& value) const
    {
        return indent.toString() + command + u' ' + (remKey.isEmpty() ? QString() : remKey + u' ') + CueSheetLine::quoted(value);
    }
};

// Sets `field` within lines [begin, end); a new line goes in at `insertAt` with `indent`.
void setField(Lines& sheet, qsizetype begin, qsizetype& end, qsizetype insertAt, const QString& indent, const Field& field,
              const std::optional<QString>& value)
{
    if (!value)
        return;
    for (qsizetype i = begin; i < end; ++i) {
        const CueSheetLine line = CueSheetLine::parse(sheet.lines[i]);
        if (!field.matches(line))
            continue;
        if (value->isEmpty()) {
            sheet.lines.removeAt(i);
            // `end` is the caller's variable. Keeping it in step with the list stops the next
            // field's search from running into lines outside its section.
            --end;
        } else {
            // written() builds the complete new text before the old line is replaced, so an indent
            // that refers to the old line is still valid while it is copied.
            sheet.lines[i] = field.written(line.indent, *value);
        }
        return;
    }
    if (!value->isEmpty()) {
        sheet.lines.insert(insertAt, field.written(indent, *value));
        ++end;
    }
}

} // namespace

QString CueSheetEditor::edited(const QString& text, int trackNumber, const Edit& edit)
{
    Lines sheet(text);
    // Where the album's lines end (the first FILE or TRACK) and where the track's lines lie.
    qsizetype albumEnd = -1;
    qsizetype trackLine = -1;
    qsizetype trackEnd = sheet.lines.size();
    for (qsizetype i = 0; i < sheet.lines.size(); ++i) {
        const CueSheetLine line = CueSheetLine::parse(sheet.lines[i]);
        if (albumEnd < 0 && (line.is(u"FILE") || line.is(u"TRACK")))
            albumEnd = i;
        if (line.is(u"TRACK")) {
            if (trackLine >= 0) {
                trackEnd = i;
                break;
            }
            if (line.argument(0).toInt() == trackNumber)
                trackLine = i;
        }
    }
    // Past this check a TRACK line has been seen, so albumEnd is set as well and is at most
    // trackLine.
    if (trackLine < 0)
        throw CueSheetError(QStringLiteral("The sheet has no track %1.").arg(trackNumber));
    // A FILE line between this track and the next belongs to the next.
    for (qsizetype i = trackLine + 1; i < trackEnd; ++i) {
        if (CueSheetLine::parse(sheet.lines[i]).is(u"FILE")) {
            trackEnd = i;
            break;
        }
    }

    const QString trackIndent = CueSheetLine::parse(sheet.lines[trackLine]).indent.toString() + QStringLiteral("  ");
    setField(sheet, trackLine + 1, trackEnd, trackLine + 1, trackIndent, {QStringLiteral("TITLE"), {}}, edit.title);
    setField(sheet, trackLine + 1, trackEnd, trackLine + 1, trackIndent, {QStringLiteral("PERFORMER"), {}}, edit.performer);
    // The album's lines come first, so changing them moves the track's lines but not their order.
    qsizetype albumLines = albumEnd;
    // The search stops at albumLines, so a track's own TITLE or PERFORMER is not taken for the
    // album's. New lines go in at that bound, which then moves on by one, so they end up in the
    // order of these calls.
    setField(sheet, 0, albumLines, albumLines, {}, {QStringLiteral("REM"), QStringLiteral("GENRE")}, edit.genre);
    setField(sheet, 0, albumLines, albumLines, {}, {QStringLiteral("REM"), QStringLiteral("DATE")}, edit.date);
    setField(sheet, 0, albumLines, albumLines, {}, {QStringLiteral("PERFORMER"), {}}, edit.albumPerformer);
    setField(sheet, 0, albumLines, albumLines, {}, {QStringLiteral("TITLE"), {}}, edit.album);
    return sheet.joined();
}

void CueSheetEditor::write(const ZorvFilePath& path, int trackNumber, const Edit& edit)
{
    const CueSheetFile sheet = CueSheetFile::read(path);
    const QString text = edited(sheet.text.text, trackNumber, edit);
    // The new bytes are complete before the file is touched, so an unreadable sheet or an unknown
    // track throws with nothing written.
    const QByteArray bytes = sheet.text.encode(text);
    if (const ZorvFileSystem::Failure failure = ZorvFileSystem::replaceAtomically(path, {bytes}))
        throw CueSheetError(QStringLiteral("The sheet “%1” cannot be written: %2.").arg(path.displayName(), *failure));
}
