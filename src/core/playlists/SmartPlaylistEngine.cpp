/*
 * Builds each smart playlist by copying the matching tracks out of the library and sorting the
 * copy; the library itself is not changed. The current time is passed in, so the result for recent
 * tracks depends on the arguments rather than on a clock read here. Text orderings share one
 * collator setup, while numeric and date orderings compare the fields directly, highest or newest
 * first.
 */
#include "core/playlists/SmartPlaylistEngine.h"

#include <QCollator>

#include <algorithm>

namespace {

// Keeps library order, which the stable sorts later rely on to settle ties.
QList<AudioTrack> filtered(const QList<AudioTrack>& library, auto keep)
{
    QList<AudioTrack> members;
    std::copy_if(library.cbegin(), library.cend(), std::back_inserter(members), keep);
    return members;
}

QCollator userCollator()
{
    QCollator collator; // the user's locale
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// Sorts by a text of each track, case-insensitively in the user's locale. (Sort keys would be faster but
// ignore the case setting in the C locale.)
void sortByText(QList<AudioTrack>& tracks, auto textOf)
{
    // One collator serves the whole sort, so it is not set up again for each comparison.
    const QCollator collator = userCollator();
    std::stable_sort(tracks.begin(), tracks.end(), [&](const AudioTrack& a, const AudioTrack& b) {
        return collator.compare(textOf(a), textOf(b)) < 0;
    });
}

} // namespace

QList<AudioTrack> SmartPlaylistEngine::tracks(SmartPlaylistKind kind, const QList<AudioTrack>& library,
                                              const QDateTime& now)
{
    const auto title = [](const AudioTrack& track) { return track.title; };
    switch (kind) {
    case SmartPlaylistKind::hiResLossless: {
        QList<AudioTrack> members = filtered(library, [](const AudioTrack& track) { return track.isHiRes(); });
        std::stable_sort(members.begin(), members.end(), [](const AudioTrack& a, const AudioTrack& b) {
            // Bit depth decides only between equal sample rates: 192000 Hz at 16 bits comes before
            // 96000 Hz at 24 bits.
            if (a.sampleRate != b.sampleRate)
                return a.sampleRate > b.sampleRate;
            return a.bitDepth > b.bitDepth;
        });
        return members;
    }
    case SmartPlaylistKind::flacAlacVault: {
        QList<AudioTrack> members = filtered(library, [](const AudioTrack& track) {
            return track.codec == AudioCodecKind::flac || track.codec == AudioCodecKind::alac;
        });
        sortByText(members, title);
        return members;
    }
    case SmartPlaylistKind::recentlyAdded: {
        // The window is 30 * 24 * 3600 = 2592000 seconds back from `now`, and a track added
        // exactly at its edge still counts.
        const QDateTime since = now.addSecs(-recentWindowSeconds);
        QList<AudioTrack> members = filtered(library, [&](const AudioTrack& track) { return track.dateAdded >= since; });
        // When nothing falls inside the window, the whole library stands in, so the list is empty
        // only for an empty library.
        if (members.isEmpty())
            members = library;
        std::stable_sort(members.begin(), members.end(),
                         [](const AudioTrack& a, const AudioTrack& b) { return a.dateAdded > b.dateAdded; });
        // Cutting after the sort keeps the newest tracks; mid() returns everything when there are
        // fewer than the limit.
        return members.mid(0, recentlyAddedLimit);
    }
    case SmartPlaylistKind::mostPlayed: {
        QList<AudioTrack> members = filtered(library, [](const AudioTrack& track) { return track.playCount > 0; });
        sortByText(members, title); // stable: the play-count sort below keeps title order among equals
        std::stable_sort(members.begin(), members.end(),
                         [](const AudioTrack& a, const AudioTrack& b) { return a.playCount > b.playCount; });
        return members;
    }
    case SmartPlaylistKind::favorites: {
        QList<AudioTrack> members = filtered(library, [](const AudioTrack& track) { return track.isFavorite; });
        sortByText(members, title);
        return members;
    }
    case SmartPlaylistKind::missingMetadata: {
        QList<AudioTrack> members = filtered(library, [](const AudioTrack& track) { return track.hasMissingMetadata(); });
        // Sorted by file name, since the title may be among the missing tags.
        sortByText(members, [](const AudioTrack& track) { return track.url.fileName(); });
        return members;
    }
    }
    return {};
}
