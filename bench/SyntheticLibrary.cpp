/*
 * Builds a library by deriving nearly every field from the track index with remainders, so a given
 * count yields the same titles, paths and formats on every call. The UUIDs are the exception: they
 * are new each time. Playlists are made last because they pick paths from the finished track list.
 */
#include "SyntheticLibrary.h"

MusicLibrarySnapshot syntheticLibrary(int trackCount)
{
    // FLAC is listed twice, so it makes up a third of the tracks.
    static const AudioCodecKind codecs[] = {AudioCodecKind::flac, AudioCodecKind::flac, AudioCodecKind::alac,
                                            AudioCodecKind::mp3,  AudioCodecKind::m4a,  AudioCodecKind::wav};
    MusicLibrarySnapshot library;
    library.tracks.reserve(trackCount);
    const QDateTime added = QDateTime(QDate(2025, 3, 1), QTime(18, 4, 5), Qt::UTC);
    for (int i = 0; i < trackCount; ++i) {
        const QString artist = QStringLiteral("Artist %1").arg(i % 1500);
        // 9000 is a multiple of 1500, so an album keeps one artist: tracks 1000 and 10000 both get
        // Album 1000 and Artist 1000.
        const QString album = QStringLiteral("Album %1").arg(i % 9000);
        const QString title = QStringLiteral("Track Number %1").arg(i);
        const AudioCodecKind codec = codecs[i % 6];
        const bool hiRes = i % 3 == 0;
        const QString path = QStringLiteral("/home/listener/Music/%1/%2/%3 %4.%5")
                                 .arg(artist, album)
                                 .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                                 .arg(title, codec.rawValue());
        library.tracks.append(AudioTrack(
            QUuid::createUuid(), QUrl::fromLocalFile(path), title, artist, album, artist, QStringLiteral("Electronic"),
            1990 + i % 35, i % 12 + 1, 1, 180.5 + i % 300, hiRes ? 96000 : 44100, hiRes ? 24 : 16, 2,
            codec.isLossless() ? 900 + i % 500 : 320, 30'000'000 + i * 17, codec, added.addSecs(i), i % 40,
            i % 7 == 0, i % 6, true, QStringLiteral("%1").arg(i % 9000, 64, 16, QLatin1Char('0')), // one cover per album
            i % 4 == 0 ? std::optional(path.left(path.lastIndexOf(u'.')) + QStringLiteral(".lrc")) : std::nullopt,
            added.addDays(-30)));
    }
    // The count check avoids a remainder by zero below; an empty library gets no playlists.
    for (int p = 0; p < 20 && trackCount > 0; ++p) {
        UserPlaylist playlist{QUuid::createUuid(), QStringLiteral("Playlist %1").arg(p), {}, added, added};
        // Steps through the library and wraps round: with 1,000 tracks, p = 1 and i = 2 give 1239,
        // so track 239.
        for (int i = 0; i < 100; ++i)
            playlist.trackPaths.append(library.tracks[(p * 977 + i * 131) % trackCount].url.toLocalFile());
        library.playlists.append(playlist);
    }
    library.lastScannedAt = added;
    return library;
}
