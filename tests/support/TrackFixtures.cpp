/*
 * Builds tracks and playlists for tests from an index or a few chosen properties, plus small
 * helpers for comparing text lists. Apart from the random ids, equal arguments give equal values.
 */
#include "support/TrackFixtures.h"

// The remainders make values repeat at different intervals, so sorting and grouping meet both ties
// and differences. Index 3 gives "Artist 3", "Album 0", 96000 Hz and 24 bits; index 4 gives
// "Artist 4", "Album 1", 44100 Hz and 16 bits. Quotes and non-ASCII letters in the title and path
// exercise escaping and encoding. The hexadecimal string is padded to 64 digits and differs for
// each non-negative index.
AudioTrack sampleTrack(int index, AudioCodecKind codec)
{
    const QDateTime added = QDateTime::fromSecsSinceEpoch(1'740'852'245 + index, Qt::UTC);
    return AudioTrack(QUuid::createUuid(),
                      QUrl::fromLocalFile(QStringLiteral("/music/Artist %1/Album/%2 Şarkı №%1.flac").arg(index).arg(index % 12 + 1)),
                      QStringLiteral("Title \"%1\"").arg(index), QStringLiteral("Artist %1").arg(index % 5),
                      QStringLiteral("Album %1").arg(index % 3), QStringLiteral("Album Artist"), QStringLiteral("Jazz"),
                      1990 + index, index % 12 + 1, 1, 180.25 + index, index % 2 ? 96000 : 44100, index % 2 ? 24 : 16, 2,
                      900 + index, 30'000'000 + index, codec, added, index, index % 3 == 0, index % 6, true,
                      QStringLiteral("%1").arg(index, 64, 16, QLatin1Char('0')),
                      index % 2 ? std::optional(QStringLiteral("/music/lyrics %1.lrc").arg(index)) : std::nullopt,
                      added.addDays(-1));
}

// Creation times lie one second apart per index, and the second time is an hour later.
UserPlaylist samplePlaylist(int index, const QStringList& trackPaths)
{
    const QDateTime created = QDateTime::fromSecsSinceEpoch(1'700'000'000 + index, Qt::UTC);
    return UserPlaylist{QUuid::createUuid(), QStringLiteral("Playlist %1").arg(index), trackPaths, created,
                        created.addSecs(3600)};
}

// Everything but the id and the four parameters is fixed, so results differ only by audio quality.
AudioTrack qualityTrack(AudioCodecKind codec, double sampleRate, int bitDepth, std::optional<int> bitrateKbps)
{
    return AudioTrack(QUuid::createUuid(), QUrl::fromLocalFile(QStringLiteral("/music/a.flac")), QStringLiteral("T"),
                      QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("G"), 2001, 1, 1,
                      200, sampleRate, bitDepth, 2, bitrateKbps, 1000, codec,
                      QDateTime::fromSecsSinceEpoch(0, Qt::UTC), 0, false, 0, false, std::nullopt, std::nullopt,
                      std::nullopt);
}

QStringList titlesOf(const QList<AudioTrack>& tracks)
{
    QStringList titles;
    for (const AudioTrack& track : tracks)
        titles.append(track.title);
    return titles;
}

QStringList utf8List(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}
