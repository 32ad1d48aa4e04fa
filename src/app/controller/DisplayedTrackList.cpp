/*
 * Picks the destination's base list, then narrows it by the normalised query. Rows are matched
 * through search texts the index prepared where it has them, and through freshly made ones
 * otherwise. Base order is kept throughout, and an unfiltered result is the base list itself.
 */
#include "app/controller/DisplayedTrackList.h"

#include "app/controller/TrackSearch.h"
#include "core/playlists/SmartPlaylistEngine.h"

#include <algorithm>

namespace {

using Kind = MusicSidebarDestination::Kind;

// Follows the playlist's own order and repeats a path listed twice. Paths the library doesn't hold
// are skipped, and an unknown playlist id gives an empty list.
QList<AudioTrack> userPlaylistTracks(const QUuid& id, const DisplayedTrackList::Sources& sources)
{
    const auto playlist = std::find_if(sources.playlists.cbegin(), sources.playlists.cend(),
                                       [&](const UserPlaylist& candidate) { return candidate.id == id; });
    QList<AudioTrack> members;
    if (playlist == sources.playlists.cend())
        return members;
    members.reserve(playlist->trackPaths.size());
    for (const QString& path : playlist->trackPaths)
        if (const std::optional<qsizetype> index = sources.index.indexOfPath(path))
            members.append(sources.tracks[*index]);
    return members;
}

} // namespace

QList<AudioTrack> DisplayedTrackList::baseList(const MusicSidebarDestination& destination, const Sources& sources)
{
    switch (destination.kind) {
    case Kind::smartPlaylist:
        // A smart playlist destination that names no playlist shows nothing, not the whole
        // library.
        if (destination.smartPlaylist)
            return SmartPlaylistEngine::tracks(*destination.smartPlaylist, sources.tracks, sources.now);
        return {};
    case Kind::userPlaylist:
        return userPlaylistTracks(destination.playlistID, sources);
    case Kind::albums:
        // Without a selected album the albums page lists the whole library. Returning
        // sources.tracks shares its buffer, which is how build() later recognises the library
        // list.
        return sources.selectedAlbum ? sources.selectedAlbum->tracks : sources.tracks;
    case Kind::hiResLossless:
        return SmartPlaylistEngine::tracks(SmartPlaylistKind::hiResLossless, sources.tracks, sources.now);
    case Kind::favorites:
        return SmartPlaylistEngine::tracks(SmartPlaylistKind::favorites, sources.tracks, sources.now);
    case Kind::queue:
        return sources.playQueue;
    case Kind::allTracks:
    case Kind::artists:
    case Kind::lyrics:
    case Kind::batchTagEditor:
    case Kind::duplicateFinder:
    case Kind::dacAndEQ:
    case Kind::settings:
        return sources.tracks;
    }
    // The switch has no default, so the compiler can warn about a kind left out; this return
    // covers a value outside the enumerators.
    return sources.tracks;
}

QList<AudioTrack> DisplayedTrackList::build(const MusicSidebarDestination& destination, const QString& searchQuery,
                                            const Sources& sources)
{
    QList<AudioTrack> base = baseList(destination, sources);
    const TrackSearch search;
    const QString query = search.normalizedQuery(searchQuery);
    if (query.isEmpty())
        return base;

    // The rows that match first, then one list of exactly their size (or the base list itself).
    std::vector<qsizetype> matching;
    const TrackSearchTexts& libraryTexts = sources.index.searchTexts();
    // The library's tracks have their search texts ready; others (a queue entry whose track left the
    // library, say) are worked out here.
    const bool baseIsLibrary = base.constData() == sources.tracks.constData() && libraryTexts.size() == base.size();
    for (qsizetype i = 0; i < base.size(); ++i) {
        bool matched;
        // The base shares the library's buffer here, so row i is also text i and no lookup by id
        // is needed.
        if (baseIsLibrary) {
            matched = TrackSearch::matches(libraryTexts.at(i), query);
        } else {
            const std::optional<qsizetype> index = sources.index.indexOf(base[i].id);
            // The bounds check matters when the index knows the id but has no text at that
            // position; such a track's text is made on the spot.
            matched = index && *index < libraryTexts.size()
                ? TrackSearch::matches(libraryTexts.at(*index), query)
                : TrackSearch::matches(search.searchText(base[i]), query);
        }
        if (matched)
            matching.push_back(i);
    }
    // When every row matches, the base is returned as it is, which spares copying the tracks one
    // by one.
    if (static_cast<qsizetype>(matching.size()) == base.size())
        return base;
    QList<AudioTrack> found;
    found.reserve(static_cast<qsizetype>(matching.size()));
    for (const qsizetype row : matching)
        found.append(base[row]);
    return found;
}
