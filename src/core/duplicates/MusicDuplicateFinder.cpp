/*
 * Finds copies of tracks in passes that go from cheap to costly and from certain to likely. Files
 * are narrowed down by size, partial fingerprint and full digest; then tracks of CUE sheets are
 * compared by decoded audio; what is left is matched by artist, title and length. Tracks placed in
 * an exact group are remembered by id and kept out of the later passes. Each group is ranked by
 * quality, and its first track becomes the one to keep.
 */
#include "core/duplicates/MusicDuplicateFinder.h"

#include "core/duplicates/AudioContentDigest.h"
#include "kit/checksum/ZorvChecksum.h"
#include "kit/checksum/ZorvIdenticalFileDigests.h"
#include "kit/files/ZorvFileError.h"

#include <QHash>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>
#include <thread>
#include <vector>

namespace {

// Buckets keep the order in which their keys first appear, so results do not depend on hashing.
template <typename Key>
class OrderedBuckets {
public:
    struct Bucket {
        Key key;
        QList<AudioTrack> tracks;
    };

    // The index stores positions in the list, not pointers, because the list may move its buckets
    // as it grows.
    void add(const Key& key, const AudioTrack& track)
    {
        auto found = m_index.find(key);
        if (found == m_index.end()) {
            found = m_index.insert(key, m_buckets.size());
            m_buckets.append(Bucket{key, {}});
        }
        m_buckets[*found].tracks.append(track);
    }

    QList<Bucket> withAtLeastTwo() const
    {
        QList<Bucket> result;
        std::copy_if(m_buckets.cbegin(), m_buckets.cend(), std::back_inserter(result),
                     [](const Bucket& bucket) { return bucket.tracks.size() >= 2; });
        return result;
    }

private:
    QHash<Key, qsizetype> m_index;
    QList<Bucket> m_buckets;
};

using TrackGroup = QList<AudioTrack>;

// A digest of each track's file per group, computed on every core (hashing is the long part of a scan);
// nothing for a file that cannot be read. The files of all groups are digested in one batch, largest
// first, so that many small groups still keep every core busy and both cores finish together.
std::vector<ZorvIdenticalFileDigests::Digests> digestsOfEach(const QList<TrackGroup>& groups, auto digestOf)
{
    // Points into the caller's groups, which must stay unchanged until the threads are done.
    std::vector<const AudioTrack*> all;
    for (const TrackGroup& group : groups) {
        for (const AudioTrack& track : group)
            all.push_back(&track);
    }
    std::vector<std::size_t> order(all.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&all](std::size_t a, std::size_t b) { return all[a]->fileSizeBytes > all[b]->fileSizeBytes; });
    // Results are stored by the track's original position, not by work order, so that they can be
    // cut back into groups afterwards.
    std::vector<std::optional<QString>> flat(all.size());
    std::atomic<std::size_t> next = 0;
    const auto work = [&] {
        // The atomic counter hands each index to one thread, so no two threads write the same
        // result and no lock is needed.
        for (std::size_t i = next++; i < order.size(); i = next++) {
            const std::size_t track = order[i];
            try {
                flat[track] = digestOf(*all[track]);
            } catch (const ZorvFileError&) {
                // A missing or unreadable file takes no part in the exact pass.
            }
        }
    };
    const std::size_t cores = static_cast<std::size_t>(std::max(QThread::idealThreadCount(), 1));
    // The calling thread works too, so one helper fewer is started: 8 cores and 100 files give 7
    // helpers, 5 files give 4, and no files give none.
    const std::size_t helpers = std::min(cores, all.size()) - std::min<std::size_t>(all.size(), 1);
    {
        // Leaving this scope joins the threads; the results may not be read before that.
        std::vector<std::jthread> threads;
        for (std::size_t i = 0; i < helpers; ++i)
            threads.emplace_back(work);
        work();
    }
    std::vector<ZorvIdenticalFileDigests::Digests> digests;
    auto from = flat.begin();
    for (const TrackGroup& group : groups) {
        // Takes as many results as the group has tracks, so the digest at a position belongs to
        // the track at the same position.
        digests.emplace_back(std::make_move_iterator(from), std::make_move_iterator(from + group.size()));
        from += group.size();
    }
    return digests;
}

// Splits every group by the digests of its tracks' files, keeping the parts with at least two tracks, in
// group order and then in track order; tracks without a digest drop out.
QList<OrderedBuckets<QString>::Bucket> regroupByDigest(const QList<TrackGroup>& groups,
                                                       const std::vector<ZorvIdenticalFileDigests::Digests>& digests)
{
    QList<OrderedBuckets<QString>::Bucket> result;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        // Fresh buckets for each group: equal digests in different groups are not merged, so what
        // the earlier pass told apart stays apart.
        OrderedBuckets<QString> buckets;
        for (qsizetype t = 0; t < groups[g].size(); ++t) {
            if (const std::optional<QString>& digest = digests[static_cast<std::size_t>(g)][static_cast<std::size_t>(t)])
                buckets.add(*digest, groups[g][t]);
        }
        result += buckets.withAtLeastTwo();
    }
    return result;
}

// Keeps the order of groups and tracks, including repeated paths, because the digests are matched
// to the tracks by position.
std::vector<QList<ZorvFilePath>> pathsOf(const QList<TrackGroup>& groups)
{
    std::vector<QList<ZorvFilePath>> paths;
    for (const TrackGroup& group : groups) {
        QList<ZorvFilePath>& files = paths.emplace_back();
        for (const AudioTrack& track : group)
            files.append(ZorvFilePath::fromUrl(track.url));
    }
    return paths;
}

template <typename Key>
QList<TrackGroup> tracksOf(const QList<typename OrderedBuckets<Key>::Bucket>& buckets)
{
    QList<TrackGroup> groups;
    for (const auto& bucket : buckets)
        groups.append(bucket.tracks);
    return groups;
}

// Needs at least one track, since the first after ranking is kept and passed to the reason text.
// The id is new on every call, so groups from two scans do not compare equal even with the same
// tracks.
DuplicateTrackGroup makeGroup(DuplicateMatchKind kind, QList<AudioTrack> tracks, auto reasonFor)
{
    DuplicateTrackGroup group;
    group.id = QUuid::createUuid();
    group.kind = kind;
    group.tracks = MusicDuplicateFinder::rankTracksByQuality(std::move(tracks));
    group.recommendedKeepTrackID = group.tracks.first().id;
    group.matchReason = reasonFor(group.tracks.first());
    return group;
}

QString foldCaseAndDiacritics(const QString& text)
{
    // The decomposition splits “é” into “e” and a combining accent, which the loop drops. It also
    // turns compatibility forms such as full-width letters into plain ones.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            folded.append(c);
    }
    return folded.toCaseFolded().toLower();
}

} // namespace

// Sorts best first. Scores no more than 0.01 apart count as equal, and then sample rate, bit depth
// and file size decide in that order; full ties keep their incoming order.
QList<AudioTrack> MusicDuplicateFinder::rankTracksByQuality(QList<AudioTrack> tracks)
{
    std::stable_sort(tracks.begin(), tracks.end(), [](const AudioTrack& a, const AudioTrack& b) {
        const double scoreA = a.qualityScore(), scoreB = b.qualityScore();
        if (std::abs(scoreA - scoreB) > 0.01)
            return scoreA > scoreB;
        if (a.sampleRate != b.sampleRate)
            return a.sampleRate > b.sampleRate;
        if (a.bitDepth != b.bitDepth)
            return a.bitDepth > b.bitDepth;
        return a.fileSizeBytes > b.fileSizeBytes;
    });
    return tracks;
}

// Reduces a title or artist to a form for comparison: “Café (2011 Remaster) feat. X” is folded to
// “cafe (2011 remaster) feat. x”, loses the bracket and the guest, and ends as “cafe”. The result
// can be empty, for example for a title of punctuation only.
QString MusicDuplicateFinder::normalizeMetadataToken(const QString& text)
{
    static const QRegularExpression edition(
        QStringLiteral(R"([\(\[][^\)\]]*(remaster|deluxe|explicit|clean|bonus|edit|version|feat\.?|ft\.?)[^\)\]]*[\)\]])"),
        QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression featuring(QStringLiteral(R"(\b(feat\.?|ft\.?)\s+.*$)"),
                                              QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression whiteSpace(QStringLiteral(R"(\s+)"), QRegularExpression::UseUnicodePropertiesOption);

    // Folding comes first because the patterns are written in lower case and match
    // case-sensitively.
    QString token = foldCaseAndDiacritics(text);
    token.replace(edition, QStringLiteral(" "));
    // Removes everything from the guest marker to the end, so it runs after the bracketed parts
    // are gone; otherwise it could cut off text behind a bracket.
    token.remove(featuring);

    // Letters, marks and digits stay; everything else becomes a blank. Characters outside the basic
    // plane come as surrogate pairs and are judged whole.
    QString kept;
    kept.reserve(token.size());
    for (qsizetype i = 0; i < token.size(); ++i) {
        char32_t codePoint = token[i].unicode();
        qsizetype width = 1;
        if (token[i].isHighSurrogate() && i + 1 < token.size() && token[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(token[i], token[i + 1]);
            width = 2;
        }
        const bool alphanumeric = QChar::isLetterOrNumber(codePoint) || QChar::isMark(codePoint);
        kept += alphanumeric ? token.mid(i, width) : QStringLiteral(" ");
        // Steps over the second half of a surrogate pair, which has been copied already.
        i += width - 1;
    }
    return kept.replace(whiteSpace, QStringLiteral(" ")).trimmed();
}

// Without hashFiles, no exact groups arise and every track with a usable title goes to the name
// pass. The order of the passes matters, because each one skips the tracks the earlier ones have
// placed.
QList<DuplicateTrackGroup> MusicDuplicateFinder::scan(const QList<AudioTrack>& tracks, double durationToleranceSeconds,
                                                      bool hashFiles)
{
    QList<DuplicateTrackGroup> exactGroups, fuzzyGroups;
    QSet<QUuid> inExactGroup;

    if (hashFiles) {
        // A track of a CUE sheet shares its image with the sheet's other tracks: it is compared by its audio below.
        OrderedBuckets<std::int64_t> bySize;
        for (const AudioTrack& track : tracks) {
            if (track.fileSizeBytes > 0 && !track.cue)
                bySize.add(track.fileSizeBytes, track);
        }
        const auto fingerprint = [](const AudioTrack& track) {
            return ZorvChecksum::partialFingerprint(ZorvFilePath::fromUrl(track.url), fingerprintSampleBytes);
        };
        // Files of different size cannot be identical, so no file with a unique size is opened
        // here. The fingerprint then reads only part of each remaining file, and the full digest
        // is left for those that still agree.
        const QList<TrackGroup> sameSize = tracksOf<std::int64_t>(bySize.withAtLeastTwo());
        const QList<TrackGroup> sameEnds = tracksOf<QString>(regroupByDigest(sameSize, digestsOfEach(sameSize, fingerprint)));
        // Files proven equal byte for byte share one full SHA-256, which is each one's own digest.
        const auto fullDigests = ZorvIdenticalFileDigests::of(pathsOf(sameEnds), hashChunkBytes);
        for (const auto& identical : regroupByDigest(sameEnds, fullDigests)) {
            exactGroups.append(makeGroup(DuplicateMatchKind::exactSHA256, identical.tracks, [&](const AudioTrack&) {
                return QStringLiteral("SHA-256 ") + identical.key.left(10) + QChar(0x2026);
            }));
            for (const AudioTrack& track : identical.tracks)
                inExactGroup.insert(track.id);
        }

        // Tracks of sheets against each other and against lossless files of the same length in frames:
        // the digest of their decoded samples.
        OrderedBuckets<QString> byShape;
        for (const AudioTrack& track : tracks) {
            // Lossy files outside a sheet are left out: the audio comparison is meant for sources
            // that decode to the same samples.
            if (inExactGroup.contains(track.id) || (!track.cue && !track.isLossless()))
                continue;
            const double rate = track.playedSampleRate();
            // Groups by rate, channels and length in frames, which the digest does not cover or
            // would reveal only after decoding. A stereo track of 200.5 s at 44100 Hz gets
            // “44100/2/8842050”.
            byShape.add(QStringLiteral("%1/%2/%3").arg(rate).arg(track.channelCount).arg(std::llround(track.duration * rate)), track);
        }
        QList<TrackGroup> sameShape;
        for (const auto& bucket : byShape.withAtLeastTwo()) {
            // Decoding is costly, so a group without a track of a sheet is passed over; its files
            // were already compared byte for byte.
            if (std::any_of(bucket.tracks.cbegin(), bucket.tracks.cend(), [](const AudioTrack& track) { return track.cue.has_value(); }))
                sameShape.append(bucket.tracks);
        }
        const auto audioDigest = [](const AudioTrack& track) { return AudioContentDigest::of(track); };
        for (const auto& identical : regroupByDigest(sameShape, digestsOfEach(sameShape, audioDigest))) {
            exactGroups.append(makeGroup(DuplicateMatchKind::exactSHA256, identical.tracks, [&](const AudioTrack&) {
                return QStringLiteral("Audio SHA-256 ") + identical.key.left(10) + QChar(0x2026);
            }));
            for (const AudioTrack& track : identical.tracks)
                inExactGroup.insert(track.id);
        }
    }

    OrderedBuckets<QString> byName;
    for (const AudioTrack& track : tracks) {
        if (inExactGroup.contains(track.id))
            continue;
        const QString title = normalizeMetadataToken(track.title);
        // A title that normalises to nothing would match unrelated tracks. The separator cannot
        // occur in either part, since normalising turns it into a blank, so artist and title
        // cannot run together.
        if (!title.isEmpty())
            byName.add(normalizeMetadataToken(track.artist) + QStringLiteral("||") + title, track);
    }
    const QString toleranceText = QString::number(static_cast<long long>(durationToleranceSeconds));
    for (const auto& sameName : byName.withAtLeastTwo()) {
        QList<AudioTrack> bucket = sameName.tracks;
        // The clusters below need ascending lengths, as each track is compared with the last
        // cluster alone.
        std::stable_sort(bucket.begin(), bucket.end(),
                         [](const AudioTrack& a, const AudioTrack& b) { return a.duration < b.duration; });
        QList<QList<AudioTrack>> clusters;
        // With a tolerance of 2 s, lengths of 200, 202 and 203 s give the clusters 200 and 202,
        // and 203 alone: it is 3 s from the first, though only 1 s from its neighbour. Clusters of
        // one are dropped afterwards.
        for (const AudioTrack& track : bucket) {
            // A cluster spans at most the tolerance, measured from its shortest track.
            if (!clusters.isEmpty() && std::abs(track.duration - clusters.last().first().duration) <= durationToleranceSeconds)
                clusters.last().append(track);
            else
                clusters.append({track});
        }
        for (const QList<AudioTrack>& cluster : clusters) {
            if (cluster.size() < 2)
                continue;
            fuzzyGroups.append(makeGroup(DuplicateMatchKind::metadataFuzzy, cluster, [&](const AudioTrack& kept) {
                return kept.displayArtist() + QStringLiteral(" \u2013 ") + kept.title + QStringLiteral(" (\u00B1")
                     + toleranceText + QStringLiteral("s)");
            }));
        }
    }

    const auto mostReclaimableFirst = [](const DuplicateTrackGroup& a, const DuplicateTrackGroup& b) {
        return a.reclaimableBytes() > b.reclaimableBytes();
    };
    // Sorted separately and then joined, so exact groups come before fuzzy ones however much space
    // those would free. Equal amounts keep the order in which the groups were found.
    std::stable_sort(exactGroups.begin(), exactGroups.end(), mostReclaimableFirst);
    std::stable_sort(fuzzyGroups.begin(), fuzzyGroups.end(), mostReclaimableFirst);
    return exactGroups + fuzzyGroups;
}
