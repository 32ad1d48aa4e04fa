#pragma once

#include "core/model/AudioTrack.h"
#include "kit/files/ZorvFilePath.h"

#include <QList>
#include <QUrl>

#include <optional>

// Reads M3U/M3U8 playlists into file locations and writes tracks as extended M3U8 (UTF-8).
// Stateless; callable from any thread.
class PlaylistIOService {
public:
    struct ImportedPlaylist {
        QString name;
        QList<QUrl> trackURLs; // in file order, repeats kept; nothing checks that the files exist

        bool operator==(const ImportedPlaylist&) const = default;
    };

    // Never fails. Comment and #EXTINF lines are skipped; an entry is a path or a file URL (whose
    // percent-encoded bytes are kept exactly); relative entries are resolved against `baseDirectory`;
    // "." and ".." are removed.
    static ImportedPlaylist parseM3U(const QString& content, const ZorvFilePath& baseDirectory, const QString& playlistName);
    // Reads the file as UTF-8 and names the playlist after the file. Throws ZorvFileError when the file
    // cannot be read or is not UTF-8 text.
    static ImportedPlaylist importM3U(const ZorvFilePath& path);
    // For an entry that names a CUE sheet or an image carrying one, the numbers of the tracks the playlist
    // holds of it (as the "#CUETRACKS:" comment before it said); none when all of them.
    static std::optional<QList<int>> cueTracksOf(const QUrl& entry);

    // "#EXTM3U", then "#EXTINF:<seconds>,<artist - title>" and the path of each track; a run of tracks
    // of one CUE sheet as the sheet's path (the image's, for a sheet inside it) after "#CUETRACKS:<numbers>",
    // since a line cannot name a stretch of a file and players open a sheet as its tracks. Paths inside
    // `baseDirectory` are written relative to it; the others whole. A path that one line of UTF-8 text
    // cannot hold as it is (not valid UTF-8, a line break in a name) is written as its file URL.
    static QString exportM3U8(const QList<AudioTrack>& tracks, const std::optional<QString>& baseDirectory = std::nullopt);
    // Writes the playlist atomically, with absolute paths unless a base folder is given. Throws ZorvFileError.
    static void writeM3U8(const QList<AudioTrack>& tracks, const ZorvFilePath& path,
                          const std::optional<QString>& baseDirectory = std::nullopt);
};
