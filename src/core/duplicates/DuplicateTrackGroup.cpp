/*
 * Derives the lists and totals of a scan from its groups. Nothing is cached: each call works from
 * the current tracks, and the byte and track totals build on redundantTracks, so changing the
 * recommended track changes them all.
 */
#include "core/duplicates/DuplicateTrackGroup.h"

#include <algorithm>
#include <numeric>

QList<AudioTrack> DuplicateTrackGroup::redundantTracks() const
{
    QList<AudioTrack> redundant;
    // The kept track is found by its id, not its position. If no track has that id, the whole
    // group counts as redundant.
    std::copy_if(tracks.cbegin(), tracks.cend(), std::back_inserter(redundant),
                 [this](const AudioTrack& track) { return track.id != recommendedKeepTrackID; });
    return redundant;
}

QList<AudioTrack> DuplicateTrackGroup::trashableTracks() const
{
    QList<AudioTrack> trashable = redundantTracks();
    trashable.removeIf([](const AudioTrack& track) { return track.cue.has_value(); });
    return trashable;
}

std::int64_t DuplicateTrackGroup::reclaimableBytes() const
{
    // With a kept file of 40 MB, a copy of 30 MB and a copy inside a CUE image, the result is 30
    // MB.
    const QList<AudioTrack> redundant = redundantTracks();
    return std::accumulate(redundant.cbegin(), redundant.cend(), std::int64_t{0},
                           [](std::int64_t sum, const AudioTrack& track) {
                               // Removing a track of a CUE sheet frees nothing while its image holds other tracks.
                               return sum + (track.cue ? 0 : track.fileSizeBytes);
                           });
}

qsizetype DuplicateScanSummary::exactGroupCount() const
{
    return std::count_if(groups.cbegin(), groups.cend(),
                         [](const DuplicateTrackGroup& group) { return group.kind == DuplicateMatchKind::exactSHA256; });
}

qsizetype DuplicateScanSummary::fuzzyGroupCount() const
{
    // Holds as long as there are just two kinds; a third would be counted here as fuzzy.
    return groups.size() - exactGroupCount();
}

qsizetype DuplicateScanSummary::totalRedundantTrackCount() const
{
    return std::accumulate(groups.cbegin(), groups.cend(), qsizetype{0}, [](qsizetype sum, const DuplicateTrackGroup& group) {
        return sum + group.redundantTracks().size();
    });
}

std::int64_t DuplicateScanSummary::totalReclaimableBytes() const
{
    // Groups are added up independently, so a track listed in two groups would count in both.
    return std::accumulate(groups.cbegin(), groups.cend(), std::int64_t{0},
                           [](std::int64_t sum, const DuplicateTrackGroup& group) { return sum + group.reclaimableBytes(); });
}
