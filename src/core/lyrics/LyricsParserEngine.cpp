/*
 * Turns lyrics text with bracketed tags into timed lines and back, and finds, loads and saves such
 * text beside an audio file. parse() gathers times, texts and metadata line by line, and only then
 * applies the offset and sorts. serialize() takes the offset off again where that reads back to
 * the same times. loadSidecar() chains findSidecarPath(), UTF-8 decoding and parse();
 * saveSidecar() writes the text it is given, so a caller holding ParsedLyrics runs serialize()
 * first.
 */
#include "core/lyrics/LyricsParserEngine.h"

#include "kit/files/ZorvFileError.h"
#include "kit/files/ZorvFileSystem.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// A square-bracketed group without nested brackets.
const QRegularExpression& tagPattern()
{
    // Compiled once, on the first call. Group 1 is the text between the brackets; "[]" does not
    // match, and in "[a[b]" only "[b]" does.
    static const QRegularExpression pattern(QStringLiteral(R"(\[([^\[\]]+)\])"));
    return pattern;
}

// Blanks are spaces and tabs only: other white space belongs to the text.
QStringView trimBlanks(QStringView text)
{
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype start = 0, end = text.size();
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// A number as text writes it ("12", "+250", "-3.5", "07.250", "1e1"); no white space, no infinity or NaN.
std::optional<double> decimalNumber(QStringView text)
{
    // std::from_chars() takes a minus sign but no plus.
    if (text.startsWith(u'+'))
        text = text.mid(1);
    // The length limit keeps the copy below inside `ascii`. No terminator is needed, as
    // from_chars() gets the end of the range.
    if (text.isEmpty() || text.size() > 64)
        return std::nullopt;
    char ascii[65];
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c > 0x7F)
            return std::nullopt;
        ascii[i] = static_cast<char>(c);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(ascii, ascii + text.size(), value);
    // The end check rejects trailing characters, as in "12abc"; the finite check rejects "inf" and
    // "nan", which from_chars() accepts.
    if (error != std::errc() || end != ascii + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

// "01:23.45" gives 60 + 23.45 = 83.45 seconds. With three parts the last is a fraction: "01:23:45"
// adds 45/100 and "01:23:450" adds 450/1000. A single number such as "12" is no time.
std::optional<double> LyricsParserEngine::parseTimestampToken(QStringView token)
{
    QList<QStringView> parts;
    for (QStringView part : token.split(u':', Qt::SkipEmptyParts))
        parts.append(part);
    if (parts.size() == 2) {
        const auto minutes = decimalNumber(parts[0]), seconds = decimalNumber(parts[1]);
        if (minutes && seconds)
            return *minutes * 60 + *seconds;
    } else if (parts.size() == 3) {
        const auto minutes = decimalNumber(parts[0]), seconds = decimalNumber(parts[1]);
        const auto fraction = decimalNumber(parts[2]);
        if (minutes && seconds && fraction)
            return *minutes * 60 + *seconds + *fraction / (parts[2].size() == 3 ? 1000 : 100);
    }
    return std::nullopt;
}

ParsedLyrics LyricsParserEngine::parse(const QString& text, std::optional<QUrl> sourceURL)
{
    ParsedLyrics lyrics;
    lyrics.sourceURL = std::move(sourceURL);
    double offsetMilliseconds = 0;
    QList<LyricLine> lines;

    // The lines and tags below are views into this string, so it must stay alive and unchanged
    // until the loop ends.
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    for (QStringView rawLine : QStringView(normalized).split(u'\n')) {
        const QStringView line = trimBlanks(rawLine);
        if (line.isEmpty())
            continue;
        QList<double> times;
        // End of the last recognised tag; the line's text starts there. "[00:10.00][00:20.00]La"
        // gives two lines reading "La", while "[00:10.00][Chorus] La" keeps "[Chorus] La" as its
        // text.
        qsizetype consumedEnd = -1;
        QRegularExpressionMatchIterator matches = tagPattern().globalMatch(line);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            const QStringView inside = trimBlanks(match.capturedView(1));
            // Times are tried first because they contain a colon too and would otherwise be taken
            // for a key and value.
            if (const std::optional<double> time = parseTimestampToken(inside)) {
                times.append(*time);
            } else if (const qsizetype colon = inside.indexOf(u':'); colon >= 0) {
                const QString key = inside.left(colon).trimmed().toString().toLower();
                const QString value = inside.mid(colon + 1).trimmed().toString();
                // A repeated tag overrides the earlier one, except that an offset which is not a
                // number leaves the previous offset standing. Unknown keys are dropped from the
                // text like known ones.
                if (key == u"ti")
                    lyrics.title = value;
                else if (key == u"ar")
                    lyrics.artist = value;
                else if (key == u"al")
                    lyrics.album = value;
                else if (key == u"offset")
                    offsetMilliseconds = decimalNumber(value).value_or(offsetMilliseconds);
            } else {
                continue; // "[Chorus]" belongs to the text
            }
            consumedEnd = std::max(consumedEnd, match.capturedEnd(0));
        }
        // Without a time the line adds no lyrics, though its metadata tags have already been
        // stored.
        if (times.isEmpty())
            continue;
        const QString lineText = trimBlanks(line.mid(consumedEnd)).toString();
        for (double time : times)
            lines.append(LyricLine(time, lineText));
    }

    // Applied after the loop because the offset tag may stand below lines it affects. An offset of
    // 250 moves 10.00 to 10.25.
    lyrics.offsetSeconds = offsetMilliseconds / 1000;
    // Building the line anew lets the constructor clamp to 0 a time that a negative offset pushed
    // below it.
    for (LyricLine& line : lines)
        line = LyricLine(line.timestamp + lyrics.offsetSeconds, line.text);
    // Lines with several times come out of order. The stable sort keeps lines with equal times in
    // file order.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const LyricLine& a, const LyricLine& b) { return a.timestamp < b.timestamp; });
    lyrics.lines = std::move(lines);
    return lyrics;
}

QString LyricsParserEngine::serialize(const ParsedLyrics& lyrics)
{
    QStringList out;
    const auto tag = [&out](const char* key, const std::optional<QString>& value) {
        if (value && !value->isEmpty())
            out.append(QStringLiteral("[%1:%2]").arg(QLatin1StringView(key), *value));
    };
    tag("ti", lyrics.title);
    tag("ar", lyrics.artist);
    tag("al", lyrics.album);

    // The times on the page are the times before the offset, so the file keeps its offset through an
    // edit. Lines that a negative offset moved to 0 stay at 0 on the page. When a line cannot be written
    // that way (edited to start before a positive offset), the times are written as they are instead.
    const long long offsetMilliseconds = std::llround(lyrics.offsetSeconds * 1000);
    // Taken from the rounded milliseconds, so the check below uses the same offset that the file
    // will hold.
    const double offset = offsetMilliseconds / 1000.0;
    const auto pageTime = [offset](const LyricLine& line) { return line.timestamp <= 0 ? 0.0 : line.timestamp - offset; };
    const auto readsBack = [&](const LyricLine& line) {
        // Repeats what writing and parsing do to the time. With an offset of 0.25, a line at 10.25
        // is written as 10.00 and reads back exactly; one at 0.10 is written as 0.00, reads back
        // as 0.25 and fails.
        const double written = std::max(std::round(pageTime(line) * 100), 0.0) / 100;
        return std::abs(std::max(written + offset, 0.0) - line.timestamp) < 0.0005;
    };
    // The offset applies to the whole file, so a single failing line makes every line use its
    // final time.
    const bool keepsOffset = offsetMilliseconds != 0 && std::abs(lyrics.offsetSeconds) > 0.001
                             && std::all_of(lyrics.lines.cbegin(), lyrics.lines.cend(), readsBack);
    if (keepsOffset)
        out.append(QStringLiteral("[offset:%1]").arg(offsetMilliseconds));
    // Final times already include the offset; writing the tag with them would apply it twice on
    // the next parse.
    for (const LyricLine& line : lyrics.lines)
        out.append(u'[' + LyricLine::formatTimestamp(keepsOffset ? pageTime(line) : line.timestamp) + u']' + line.text);
    return out.join(u'\n') + u'\n';
}

std::optional<ZorvFilePath> LyricsParserEngine::findSidecarPath(const ZorvFilePath& audioPath)
{
    // The lower-case name wins when both exist. It is also the one saveSidecar() writes, so a
    // saved file is found before an ".LRC" one.
    for (const char* suffix : {".lrc", ".LRC"}) {
        const ZorvFilePath candidate = audioPath.withSuffix(QByteArrayView(suffix));
        if (ZorvFileSystem::isFile(candidate))
            return candidate;
    }
    return std::nullopt;
}

std::optional<ParsedLyrics> LyricsParserEngine::loadSidecar(const ZorvFilePath& audioPath)
{
    const std::optional<ZorvFilePath> path = findSidecarPath(audioPath);
    if (!path)
        return std::nullopt;
    QFile file;
    if (ZorvFileSystem::openForReading(*path, file))
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(file.readAll());
    // Text that is not valid UTF-8 is refused as a whole, giving the same empty result as a
    // missing file.
    if (utf8.hasError())
        return std::nullopt;
    return parse(text, path->toUrl());
}

ZorvFilePath LyricsParserEngine::saveSidecar(const QString& text, const ZorvFilePath& audioPath)
{
    const ZorvFilePath path = audioPath.withSuffix(QByteArrayView(".lrc"));
    // The UTF-8 bytes are a temporary that lives only for this call. Unlike loading, a failed save
    // throws.
    if (const ZorvFileSystem::Failure failure = ZorvFileSystem::replaceAtomically(path, {QByteArrayView(text.toUtf8())}))
        throw ZorvFileError::cannotWrite(path, *failure);
    return path;
}
