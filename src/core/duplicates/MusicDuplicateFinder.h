#pragma once

#include "core/duplicates/DuplicateTrackGroup.h"

// Finds the tracks of a library that are the same recording twice: byte-identical files (size, then a
// fingerprint of head and tail, then the full SHA-256, so that most files are never read in full) and
// tracks with the same normalised artist and title within a duration tolerance. Stateless; scan() reads
// files and may take long, so callers run it on a worker thread. File errors never abort a scan.
class MusicDuplicateFinder {
public:
    static constexpr std::int64_t fingerprintSampleBytes = 4096;
    static constexpr std::int64_t hashChunkBytes = 1 << 20;

    // Exact groups first, then fuzzy ones; within each, the most reclaimable space first.
    static QList<DuplicateTrackGroup> scan(const QList<AudioTrack>& tracks, double durationToleranceSeconds,
                                           bool hashFiles);
    // Best first: quality score, then sample rate, bit depth and file size; ties keep their order.
    static QList<AudioTrack> rankTracksByQuality(QList<AudioTrack> tracks);
    // The comparison key of an artist or title: no case, no diacritics, no "(Remastered …)" or
    // "feat. …", only letters and digits separated by single spaces.
    static QString normalizeMetadataToken(const QString& text);
};
