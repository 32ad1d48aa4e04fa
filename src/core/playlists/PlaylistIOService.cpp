#include "core/playlists/PlaylistIOService.h"

#include "kit/files/ZorvFileError.h"
#include "kit/files/ZorvSaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <cmath>

namespace {

QUrl entryURL(const QString& line, const QString& baseDirectory)
{
    if (line.startsWith(QStringLiteral("file://"), Qt::CaseInsensitive)) {
        // Tolerant parsing accepts what other programs write: raw blanks as well as %20.
        const QUrl url(line, QUrl::TolerantMode);
        if (url.isValid() && url.isLocalFile())
            return url;
    }
    if (line.startsWith(u'/'))
        return QUrl::fromLocalFile(line);
    return QUrl::fromLocalFile(baseDirectory + u'/' + line);
}

QUrl standardized(const QUrl& fileURL)
{
    return QUrl::fromLocalFile(QDir::cleanPath(fileURL.toLocalFile()));
}

} // namespace

PlaylistIOService::ImportedPlaylist PlaylistIOService::parseM3U(const QString& content, const QString& baseDirectory,
                                                                const QString& playlistName)
{
    ImportedPlaylist playlist{playlistName, {}};
    QString normalized = content;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    for (QStringView rawLine : QStringView(normalized).split(u'\n')) {
        const QString line = rawLine.trimmed().toString();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        playlist.trackURLs.append(standardized(entryURL(line, baseDirectory)));
    }
    return playlist;
}

PlaylistIOService::ImportedPlaylist PlaylistIOService::importM3U(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ZorvFileError::cannotOpen(path, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw ZorvFileError::cannotRead(path, file.errorString());
    // A byte-order mark at the start is dropped rather than read as part of the first line.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString content = utf8(bytes);
    if (utf8.hasError())
        throw ZorvFileError(QStringLiteral("The playlist “%1” is not UTF-8 text; save it as UTF-8 (M3U8) and "
                                           "import it again.")
                                .arg(QFileInfo(path).fileName()));
    const QFileInfo info(path);
    return parseM3U(content, info.absolutePath(), info.completeBaseName());
}

QString PlaylistIOService::exportM3U8(const QList<AudioTrack>& tracks, const std::optional<QString>& baseDirectory)
{
    const QString prefix = baseDirectory ? QDir::cleanPath(*baseDirectory) + u'/' : QString();
    QString text = QStringLiteral("#EXTM3U\n");
    for (const AudioTrack& track : tracks) {
        const long long seconds = std::isfinite(track.duration) ? std::llround(track.duration) : 0;
        const QString name = track.artist.isEmpty() ? track.title : track.artist + QStringLiteral(" - ") + track.title;
        const QString path = track.url.toLocalFile();
        const bool inside = !prefix.isEmpty() && path.startsWith(prefix);
        text += QStringLiteral("#EXTINF:%1,%2\n").arg(QString::number(seconds), name);
        text += (inside ? path.mid(prefix.size()) : path) + u'\n';
    }
    return text;
}

void PlaylistIOService::writeM3U8(const QList<AudioTrack>& tracks, const QString& path,
                                  const std::optional<QString>& baseDirectory)
{
    QSaveFile file(path);
    if (!zorvOpenForReplacement(file))
        throw ZorvFileError::cannotWrite(path, file.errorString());
    file.write(exportM3U8(tracks, baseDirectory).toUtf8());
    if (!file.commit())
        throw ZorvFileError::cannotWrite(path, file.errorString());
}
