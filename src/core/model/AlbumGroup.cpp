/*
 * Derives an album's id, hi-res flag and length from its fields on every call, caching nothing.
 */
#include "core/model/AlbumGroup.h"

#include <algorithm>
#include <numeric>

QString AlbumGroup::id() const
{
    return artist.toLower() + QStringLiteral("::") + title.toLower();
}

bool AlbumGroup::isHiRes() const
{
    // One hi-res track is enough; an album without tracks is not hi-res.
    return std::any_of(tracks.cbegin(), tracks.cend(), [](const AudioTrack& track) { return track.isHiRes(); });
}

double AlbumGroup::totalDuration() const
{
    return std::accumulate(tracks.cbegin(), tracks.cend(), 0.0,
                           [](double sum, const AudioTrack& track) { return sum + track.duration; });
}
