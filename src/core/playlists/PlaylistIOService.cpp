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

// Before the entry of a CUE sheet (or an image carrying one): which of its tracks the playlist holds.
// Other players pass it by as a comment and open the whole sheet.
const QString cueTracksHint = QStringLiteral("#CUETRACKS:");

QString entryLine(const ZorvFilePath& file, const QUrl& url, const QString& prefix)
{
    const QString path = file.displayText();
    if (needsURL(file, path))
        return QString::fromLatin1(url.toEncoded());
    const bool inside = !prefix.isEmpty() && path.startsWith(prefix);
    return inside ? path.mid(prefix.size()) : path;
}

QString extinf(double duration, const QString& name)
{
    const long long seconds = std::isfinite(duration) ? std::llround(duration) : 0;
    return QStringLiteral("#EXTINF:%1,%2\n").arg(QString::number(seconds), QString(name).replace(u'\n', u' ').replace(u'\r', u' '));
}

} // namespace

std::optional<QList<int>> PlaylistIOService::cueTracksOf(const QUrl& entry)
{
    const QString fragment = entry.fragment();
    if (!fragment.startsWith(QStringLiteral("tracks=")))
        return std::nullopt;
    QList<int> numbers;
    for (const QString& number : fragment.mid(7).split(u',', Qt::SkipEmptyParts)) {
        bool isNumber = false;
        if (const int value = number.toInt(&isNumber); isNumber)
            numbers.append(value);
    }
    return numbers;
}

PlaylistIOService::ImportedPlaylist PlaylistIOService::parseM3U(const QString& content, const ZorvFilePath& baseDirectory,
                                                                const QString& playlistName)
{
    ImportedPlaylist playlist{playlistName, {}};
    QString normalized = content;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QString cueTracks;
    for (QStringView rawLine : QStringView(normalized).split(u'\n')) {
        const QString line = rawLine.trimmed().toString();
        if (line.startsWith(cueTracksHint))
            cueTracks = line.mid(cueTracksHint.size()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        QUrl url = standardized(entryURL(line, baseDirectory));
        if (!cueTracks.isEmpty())
            url.setFragment(QStringLiteral("tracks=") + cueTracks);
        cueTracks.clear();
        playlist.trackURLs.append(url);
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
    const QString prefix = baseDirectory ? QDir::cleanPath(*baseDirectory) + u'/' : QString();
    QString text = QStringLiteral("#EXTM3U\n");
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        const AudioTrack& track = tracks[i];
        if (!track.cue) {
            const QString name = track.artist.isEmpty() ? track.title : track.artist + QStringLiteral(" - ") + track.title;
            text += extinf(track.duration, name) + entryLine(ZorvFilePath::fromUrl(track.url), track.url, prefix) + u'\n';
            continue;
        }
        // A line cannot name a stretch of a file: a run of tracks of one sheet is written as the sheet
        // (or the image that carries it), with the tracks it holds in a comment before it.
        const auto sameSheet = [&](const AudioTrack& other) {
            return other.cue && other.cue->sheetPath == track.cue->sheetPath && other.url == track.url;
        };
        qsizetype end = i + 1;
        while (end < tracks.size() && sameSheet(tracks[end]))
            ++end;
        double duration = 0;
        QStringList numbers;
        for (qsizetype k = i; k < end; ++k) {
            duration += tracks[k].duration;
            numbers.append(QString::number(tracks[k].trackNumber.value_or(0)));
        }
        const ZorvFilePath entry = track.cue->sheetPath ? ZorvFilePath::fromStoredText(*track.cue->sheetPath) : ZorvFilePath::fromUrl(track.url);
        const QString name = track.albumArtist.isEmpty() ? track.displayAlbum() : track.albumArtist + QStringLiteral(" - ") + track.displayAlbum();
        text += extinf(duration, name) + cueTracksHint + numbers.join(u',') + u'\n' + entryLine(entry, entry.toUrl(), prefix) + u'\n';
        i = end - 1;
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
