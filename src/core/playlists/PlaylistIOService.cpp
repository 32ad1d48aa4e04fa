/*
 * Turns M3U text into file URLs and tracks back into M3U8 text. Importing reads and decodes the
 * whole file first, then hands the text to the parser together with the playlist's own folder.
 * Exporting builds the complete text in memory, and writing passes that result on in one piece.
 * File and decoding failures leave as exceptions, while the parser skips or interprets lines
 * without reporting any.
 */
#include "core/playlists/PlaylistIOService.h"

#include "kit/files/ZorvFileError.h"
#include "kit/files/ZorvFileSystem.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

namespace {

QUrl entryURL(const QString& line, const ZorvFilePath& baseDirectory)
{
    if (line.startsWith(QStringLiteral("file://"), Qt::CaseInsensitive)) {
        // Tolerant parsing accepts what other programs write: raw blanks as well as %20.
        const QUrl url(line, QUrl::TolerantMode);
        if (url.isValid() && url.isLocalFile())
            return url;
    }
    // A plain path goes through fromLocalFile so that '%' and '#' in a file name stay literal
    // characters instead of being read as URL syntax.
    if (line.startsWith(u'/'))
        return QUrl::fromLocalFile(line);
    return baseDirectory.child(line).toUrl();
}

QUrl standardized(const QUrl& fileURL)
{
    return ZorvFilePath::fromUrl(fileURL).cleaned().toUrl();
}

// A path the format cannot hold as a line of UTF-8 text as it is: not UTF-8, or with a line break or
// other control character, blanks that reading trims, or a '#' that would make it a comment.
bool needsURL(const ZorvFilePath& path, QStringView text)
{
    if (!path.isText() || text.startsWith(u'#') || text != text.trimmed())
        return true;
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace

PlaylistIOService::ImportedPlaylist PlaylistIOService::parseM3U(const QString& content, const ZorvFilePath& baseDirectory,
                                                                const QString& playlistName)
{
    ImportedPlaylist playlist{playlistName, {}};
    QString normalized = content;
    // CRLF and lone CR both end up as LF, so "a\r\nb\rc" gives three entries.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    for (QStringView rawLine : QStringView(normalized).split(u'\n')) {
        const QString line = rawLine.trimmed().toString();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        playlist.trackURLs.append(standardized(entryURL(line, baseDirectory)));
    }
    return playlist;
}

PlaylistIOService::ImportedPlaylist PlaylistIOService::importM3U(const ZorvFilePath& path)
{
    QFile file;
    if (const ZorvFileSystem::Failure failure = ZorvFileSystem::openForReading(path, file))
        throw ZorvFileError::cannotOpen(path, *failure);
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got before a failure, so without this check a partly read file
    // would pass as a shorter playlist.
    if (file.error() != QFileDevice::NoError)
        throw ZorvFileError::cannotRead(path, file.errorString());
    // A byte-order mark at the start is dropped rather than read as part of the first line.
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder returns a lazy result; storing it as a QString runs the conversion, which has to
    // happen before hasError() is asked.
    const QString content = utf8(bytes);
    if (utf8.hasError())
        throw ZorvFileError(QStringLiteral("The playlist “%1” is not UTF-8 text; save it as UTF-8 (M3U8) and "
                                           "import it again.")
                                .arg(path.displayName()));
    const QString name = path.displayName();
    // The name loses its last suffix: "mix.old.m3u8" becomes "mix.old". Without a dot the index is
    // -1, and left(-1) keeps the whole name.
    return parseM3U(content, path.absolute().folder(), name.left(name.lastIndexOf(u'.')));
}

QString PlaylistIOService::exportM3U8(const QList<AudioTrack>& tracks, const std::optional<QString>& baseDirectory)
{
    // The trailing slash keeps sibling folders apart: with base "/music", "/music/rock/a.flac"
    // becomes "rock/a.flac", but "/music2/a.flac" stays whole.
    const QString prefix = baseDirectory ? QDir::cleanPath(*baseDirectory) + u'/' : QString();
    QString text = QStringLiteral("#EXTM3U\n");
    for (const AudioTrack& track : tracks) {
        // Rounding NaN or infinity has no defined result, so such durations are written as 0;
        // 215.5 becomes 216.
        const long long seconds = std::isfinite(track.duration) ? std::llround(track.duration) : 0;
        const QString name = track.artist.isEmpty() ? track.title : track.artist + QStringLiteral(" - ") + track.title;
        const ZorvFilePath file = ZorvFilePath::fromUrl(track.url);
        const QString path = file.displayText();
        const bool inside = !prefix.isEmpty() && path.startsWith(prefix);
        text += QStringLiteral("#EXTINF:%1,%2\n").arg(QString::number(seconds), QString(name).replace(u'\n', u' ').replace(u'\r', u' '));
        // This test comes before the relative form, so a path needing a URL is written whole even
        // inside the base folder.
        if (needsURL(file, path))
            text += QString::fromLatin1(track.url.toEncoded()) + u'\n';
        else
            text += (inside ? path.mid(prefix.size()) : path) + u'\n';
    }
    return text;
}

void PlaylistIOService::writeM3U8(const QList<AudioTrack>& tracks, const ZorvFilePath& path,
                                  const std::optional<QString>& baseDirectory)
{
    const QByteArray text = exportM3U8(tracks, baseDirectory).toUtf8();
    if (const ZorvFileSystem::Failure failure = ZorvFileSystem::replaceAtomically(path, {QByteArrayView(text)}))
        throw ZorvFileError::cannotWrite(path, *failure);
}
