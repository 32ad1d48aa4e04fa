#pragma once

#include "core/duplicates/DuplicateMatchKind.h"
#include "core/model/AudioTrack.h"

#include <QList>

// Copies of one recording, best quality first; the first is the one to keep.
struct DuplicateTrackGroup {
    QUuid id;
    DuplicateMatchKind kind = DuplicateMatchKind::exactSHA256;
    QString matchReason; // shown to the user
    QList<AudioTrack> tracks;
    QUuid recommendedKeepTrackID;

    bool operator==(const DuplicateTrackGroup&) const = default;

    // Every copy but the recommended one, in group order.
    QList<AudioTrack> redundantTracks() const;
    // The redundant tracks whose files can go to the trash: not a track of a CUE sheet, whose file is
    // the image that holds the sheet's other tracks too.
    QList<AudioTrack> trashableTracks() const;
    std::int64_t reclaimableBytes() const;
};

// The result of one duplicate scan.
struct DuplicateScanSummary {
    QList<DuplicateTrackGroup> groups;

    qsizetype exactGroupCount() const;
    qsizetype fuzzyGroupCount() const;
    qsizetype totalRedundantTrackCount() const;
    std::int64_t totalReclaimableBytes() const;
};
