/*
 * Builds a file name by cleaning title and artist separately, joining them with the track number
 * in the template's order and adding the extension of the track's present file. Cleaning comes
 * before joining, so it never touches the separators or the dot before the extension.
 */
#include "core/tags/naming/FilenameFormatter.h"

#include "core/tags/naming/FileNameParts.h"
#include "core/tags/naming/FilenamePatterns.h"
#include "kit/files/ZorvFilePath.h"

namespace {

const QString untitled = QStringLiteral("Untitled");

bool isReplaced(QChar c)
{
    // NUL as well: a path ends at it, so a name holding one would rename the file to a shorter name.
    static const QString replaced = QStringLiteral("/:\\?*\"<>|\n\r\t") + QChar(u'\0');
    return replaced.contains(c);
}

// Dots count because a leading one would hide the file on Unix-like systems.
bool isTrimmed(QChar c)
{
    return c.isSpace() || c == u'.';
}

} // namespace

QString FilenameFormatter::sanitizeComponent(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        if (isReplaced(c))
            c = u' ';
    }
    // Runs after the replacement, whose blanks may land beside others: "Live: One" becomes "Live
    // One" and then "Live One".
    if (FilenamePatterns::collapseSpaces().isValid())
        result.replace(FilenamePatterns::collapseSpaces(), QStringLiteral(" "));
    qsizetype start = 0;
    qsizetype end = result.size();
    while (start < end && isTrimmed(result[start]))
        ++start;
    // Stops at start, so text of nothing but dots leaves an empty slice and ends up as "Untitled".
    while (end > start && isTrimmed(result[end - 1]))
        --end;
    result = result.sliced(start, end - start);
    return result.isEmpty() ? untitled : result;
}

QString FilenameFormatter::format(const AudioTrack& track, FilenameTemplate filenameTemplate)
{
    const QString title = sanitizeComponent(track.title.isEmpty() ? untitled : track.title);
    const QString artist = sanitizeComponent(track.displayArtist());
    // Pads to two digits: 4 gives "04", 123 stays "123". Without a number the separator after it
    // is left out too.
    const QString number = track.trackNumber ? QString::asprintf("%02d", *track.trackNumber) : QString();
    const QString separator = QStringLiteral(" - ");

    QString name;
    switch (filenameTemplate) {
    case FilenameTemplate::trackArtistTitle:
        name = (number.isEmpty() ? QString() : number + separator) + artist + separator + title;
        break;
    case FilenameTemplate::trackTitle:
        name = (number.isEmpty() ? QString() : number + separator) + title;
        break;
    case FilenameTemplate::artistTitle:
        name = artist + separator + title;
        break;
    }
    const QString extension = FileNameParts::extension(ZorvFilePath::fromUrl(track.url).displayName());
    return extension.isEmpty() ? name : name + u'.' + extension;
}
