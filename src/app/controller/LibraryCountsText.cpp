#include "app/controller/LibraryCountsText.h"

#include "kit/text/ZorvText.h"

QString libraryCountsText(qsizetype trackCount, qsizetype playlistCount, ZorvLanguage language)
{
    // Turkish keeps the noun singular after a number, so both of its forms are the same.
    const QString tracks = trackCount == 1
        ? zorvText(QStringLiteral("%1 track"), QStringLiteral("%1 parça"), {}, language)
        : zorvText(QStringLiteral("%1 tracks"), QStringLiteral("%1 parça"), {}, language);
    const QString playlists = playlistCount == 1
        ? zorvText(QStringLiteral("%1 playlist"), QStringLiteral("%1 çalma listesi"), {}, language)
        : zorvText(QStringLiteral("%1 playlists"), QStringLiteral("%1 çalma listesi"), {}, language);
    return QStringLiteral("%1 · %2").arg(tracks.arg(trackCount), playlists.arg(playlistCount));
}
