/*
 * Checks how tracks are sorted into duplicate groups: first by identical file content, then, for
 * the tracks left over, by normalised artist and title with close durations. Tests of the metadata
 * pass use tracks from song, which have no file behind them, while DuplicateFilesTest writes real
 * files so that hashing has something to read. The third argument of scan switches the hashing
 * pass on, and the second is the duration tolerance in seconds. The last test compares the exact
 * groups with what rdfind finds in the same tree.
 */
#include "core/duplicates/MusicDuplicateFinder.h"

#include "support/ExternalTool.h"
#include "support/TrackFixtures.h"
#include "support/FileFixtures.h"

#include <QDir>
#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// Lossless codecs get 16 bits and no bitrate, lossy ones 0 bits and 320, so codec choice alone
// decides which copy ranks higher. The random file name keeps the URLs of any two songs apart.
AudioTrack song(const QString& artist, const QString& title, double duration, AudioCodecKind codec = AudioCodecKind::mp3)
{
    AudioTrack track = qualityTrack(codec, 44100, codec.isLossless() ? 16 : 0, codec.isLossless() ? std::nullopt : std::optional(320));
    track.artist = artist;
    track.title = title;
    track.duration = duration;
    track.url = QUrl::fromLocalFile(QStringLiteral("/nowhere/%1.%2").arg(QUuid::createUuid().toString(QUuid::WithoutBraces), codec.rawValue()));
    track.fileSizeBytes = 0; // no exact pass for these
    return track;
}

TEST(MusicDuplicateFinder, normalisesArtistsAndTitles)
{
    // Brackets are dropped when they hold edition words, but "Live" stays because it marks another
    // recording. A guest credit is cut from "feat." or "ft" onwards, yet only as a whole word:
    // "Left Behind" keeps its "ft". Accents are folded, runs of punctuation become one space, and
    // text made of symbols alone ends up empty.
    const struct {
        const char* text;
        const char* token;
    } cases[] = {
        {"Song", "song"},
        {"Song (Remastered 2011)", "song"},
        {"Song [Deluxe Edition]", "song"},
        {"Song (Live)", "song live"},
        {"Artist feat. Guest", "artist"},
        {"Artist ft Guest & Friends", "artist"},
        {"Artist Feat. Guest", "artist"},
        {"Left Behind", "left behind"},
        {"Café Déjà Vu", "cafe deja vu"},
        {"ÇAĞRI Şimşek", "cagri simsek"},
        {"  AC/DC -- Back_in  Black!! ", "ac dc back in black"},
        {"日本の歌 (Bonus Track)", "日本の歌"},
        {"🎵 Tune 𝄞 2", "tune 2"},
        {"?!...", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MusicDuplicateFinder::normalizeMetadataToken(QString::fromUtf8(c.text)).toStdString(), c.token) << c.text;
}

TEST(MusicDuplicateFinder, ranksByScoreThenRateDepthAndSize)
{
    AudioTrack mp3 = qualityTrack(AudioCodecKind::mp3, 44100, 0, 320);
    AudioTrack cd = qualityTrack(AudioCodecKind::flac, 44100, 16);
    AudioTrack hiRes = qualityTrack(AudioCodecKind::flac, 96000, 24);
    AudioTrack cdBigger = cd;
    cdBigger.id = QUuid::createUuid();
    cdBigger.fileSizeBytes = cd.fileSizeBytes + 5000; // 0.005 points more: a tie on score, won on size
    // cd comes before cdBigger in the input, so a sort that stopped at the tied score and kept the
    // given order would put them the wrong way round.
    const QList<AudioTrack> ranked = MusicDuplicateFinder::rankTracksByQuality({mp3, cd, hiRes, cdBigger});
    ASSERT_EQ(ranked.size(), 4);
    EXPECT_EQ(ranked[0].id, hiRes.id);
    EXPECT_EQ(ranked[1].id, cdBigger.id);
    EXPECT_EQ(ranked[2].id, cd.id);
    EXPECT_EQ(ranked[3].id, mp3.id);
}

TEST(MusicDuplicateFinder, fuzzyGroupsFollowTheClusterRule)
{
    // Both tracks normalise to "artist" and "song", and the durations are 2.5 s apart, within the
    // 3 s allowed. The lossless one is kept although it comes second in the input.
    const AudioTrack flac = song(QStringLiteral("Artist"), QStringLiteral("Song"), 241.0, AudioCodecKind::flac);
    const AudioTrack remaster = song(QStringLiteral("Artist feat. Guest"), QStringLiteral("Song (Remastered 2011)"), 243.5);
    QList<DuplicateTrackGroup> groups = MusicDuplicateFinder::scan({remaster, flac}, 3, true);
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0].kind, DuplicateMatchKind::metadataFuzzy);
    EXPECT_EQ(groups[0].recommendedKeepTrackID, flac.id);
    EXPECT_EQ(groups[0].matchReason, QStringLiteral("Artist \u2013 Song (\u00B13s)"));

    AudioTrack later = remaster;
    // Now 3.5 s from the other track, so the pair falls apart even though the names still match.
    later.duration = 244.5;
    EXPECT_TRUE(MusicDuplicateFinder::scan({later, flac}, 3, true).isEmpty());

    // b and c are only 1.5 s apart, but the tolerance is measured from the first track of the
    // cluster and not from the nearest neighbour, so clusters cannot grow without limit. The input
    // is in reverse order to show that the shortest duration comes first regardless. c stays alone
    // and forms no group.
    const AudioTrack a = song(QStringLiteral("X"), QStringLiteral("Y"), 100);
    const AudioTrack b = song(QStringLiteral("X"), QStringLiteral("Y"), 102.5);
    const AudioTrack c = song(QStringLiteral("X"), QStringLiteral("Y"), 104);
    groups = MusicDuplicateFinder::scan({c, b, a}, 3, false);
    ASSERT_EQ(groups.size(), 1);
    QSet<QUuid> members;
    for (const AudioTrack& track : groups[0].tracks)
        members.insert(track.id);
    EXPECT_EQ(members, (QSet<QUuid>{a.id, b.id})) << "104 s is 4 s from the cluster's first track";

    EXPECT_TRUE(MusicDuplicateFinder::scan({song(QStringLiteral("X"), QStringLiteral("?!"), 10),
                                            song(QStringLiteral("X"), QStringLiteral("..."), 10)}, 3, false).isEmpty())
        << "titles that normalise to nothing are never grouped";

    // A missing artist and one of only spaces both normalise to nothing and therefore match. That
    // is allowed for artists, whereas an empty title rules a track out.
    const AudioTrack anonymous1 = song(QString(), QStringLiteral("Untitled"), 60);
    const AudioTrack anonymous2 = song(QStringLiteral("  "), QStringLiteral("untitled"), 61);
    groups = MusicDuplicateFinder::scan({anonymous1, anonymous2}, 2.9, false);
    ASSERT_EQ(groups.size(), 1) << "an empty artist key is allowed";
    // The tolerance is cut to whole seconds in the text, so 2.9 reads as 2 and is not rounded to
    // 3.
    EXPECT_TRUE(groups[0].matchReason.startsWith(QStringLiteral("Unknown Artist \u2013 Untitled (\u00B12s)")));
}

TEST(MusicDuplicateFinder, summaryAddsUpRedundantCopies)
{
    QList<AudioTrack> copies;
    for (int megabytes : {10, 20, 30}) {
        copies.append(song(QStringLiteral("A"), QStringLiteral("B"), 100));
        copies.last().fileSizeBytes = megabytes * 1'000'000;
    }
    // Hashing is off: these tracks now claim a size, but there are no files to read.
    const QList<DuplicateTrackGroup> groups = MusicDuplicateFinder::scan(copies, 3, false);
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0].recommendedKeepTrackID, copies[2].id) << "the largest file scores highest";
    // The two copies that are not kept add up to 10 + 20 million bytes; the size of the kept file
    // is not counted.
    EXPECT_EQ(groups[0].reclaimableBytes(), 30'000'000);
    const DuplicateScanSummary summary{groups};
    EXPECT_EQ(summary.fuzzyGroupCount(), 1);
    EXPECT_EQ(summary.exactGroupCount(), 0);
    EXPECT_EQ(summary.totalRedundantTrackCount(), 2);
    EXPECT_EQ(summary.totalReclaimableBytes(), 30'000'000);
}

// Gives each test its own temporary directory with real files, removed when the fixture is
// destroyed.
class DuplicateFilesTest : public ::testing::Test {
protected:
    // Artist, duration and codec are the same for every file, so within this fixture the title
    // alone decides whether two tracks match by metadata. The size is set to the true one because
    // song leaves it at 0, which keeps a track out of the exact pass.
    AudioTrack file(const QString& name, const QByteArray& content, const QString& title)
    {
        const QString path = writeFixtureFile(m_directory.filePath(name), content);
        AudioTrack track = song(QStringLiteral("Artist"), title, 200, AudioCodecKind::flac);
        track.url = QUrl::fromLocalFile(path);
        track.fileSizeBytes = content.size();
        return track;
    }

    // The same size and seed give the same bytes on every run, so failures can be repeated. The
    // buffer may start uninitialised because the loop writes every byte.
    static QByteArray noise(qsizetype size, quint32 seed)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        QRandomGenerator random(seed);
        for (char& byte : bytes)
            byte = static_cast<char>(random.bounded(256));
        return bytes;
    }

    QTemporaryDir m_directory;
};

TEST_F(DuplicateFilesTest, identicalBytesFormExactGroupsBeforeFuzzyOnes)
{
    const QByteArray big = noise(300'000, 1);
    QByteArray middleChanged = big;
    // Flips one bit in the middle, leaving the size, beginning and end equal to the original. A
    // comparison that sampled only the ends would wrongly call it a copy.
    middleChanged[150'000] = static_cast<char>(middleChanged[150'000] ^ 1);
    AudioTrack original = file(QStringLiteral("a/original.flac"), big, QStringLiteral("One"));
    AudioTrack copy = file(QStringLiteral("b/copy.flac"), big, QStringLiteral("Different Title"));
    copy.hasEmbeddedArtwork = true; // scores higher: recommended
    const AudioTrack lookalike = file(QStringLiteral("c/lookalike.flac"), middleChanged, QStringLiteral("Three"));
    const AudioTrack fuzzy1 = file(QStringLiteral("d/x.flac"), noise(1000, 2), QStringLiteral("Twin"));
    const AudioTrack fuzzy2 = file(QStringLiteral("d/y.flac"), noise(2000, 3), QStringLiteral("Twin"));
    // Shares title and size with the original but points to a path that was never written, so it
    // cannot be hashed. The original is taken by the exact group, which leaves this track without
    // a partner in the metadata pass too.
    AudioTrack gone = original;
    gone.id = QUuid::createUuid();
    gone.url = QUrl::fromLocalFile(m_directory.filePath(QStringLiteral("gone.flac")));

    // A metadata twin comes first in the input, so finding the exact group at the front shows that
    // the order comes from the kind of match and not from the input.
    const QList<DuplicateTrackGroup> groups =
        MusicDuplicateFinder::scan({fuzzy1, original, lookalike, gone, copy, fuzzy2}, 3, true);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].kind, DuplicateMatchKind::exactSHA256);
    ASSERT_EQ(groups[0].tracks.size(), 2) << "same size and ends but a changed middle is not a copy; a missing file drops out";
    EXPECT_EQ(groups[0].recommendedKeepTrackID, copy.id);
    // The digest is computed independently here. The reason shows its first ten hex digits
    // followed by an ellipsis.
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(big, QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(groups[0].matchReason, QStringLiteral("SHA-256 ") + digest.left(10) + QChar(0x2026));
    EXPECT_EQ(groups[1].kind, DuplicateMatchKind::metadataFuzzy);
    EXPECT_EQ(groups[1].tracks.size(), 2);

    // Without hashing the byte-identical pair has different titles and is not found at all.
    const QList<DuplicateTrackGroup> unhashed = MusicDuplicateFinder::scan({original, copy, fuzzy1, fuzzy2}, 3, false);
    ASSERT_EQ(unhashed.size(), 1);
    EXPECT_EQ(unhashed[0].kind, DuplicateMatchKind::metadataFuzzy);
}

TEST_F(DuplicateFilesTest, exactTracksNeverReappearInFuzzyGroups)
{
    // All three tracks match by metadata, but only a and b share their bytes. Once those two are
    // in an exact group, c has no one left to pair with.
    const QByteArray bytes = noise(10'000, 9);
    const AudioTrack a = file(QStringLiteral("a.flac"), bytes, QStringLiteral("Same"));
    const AudioTrack b = file(QStringLiteral("b.flac"), bytes, QStringLiteral("Same"));
    const AudioTrack c = file(QStringLiteral("c.flac"), noise(500, 4), QStringLiteral("Same"));
    const QList<DuplicateTrackGroup> groups = MusicDuplicateFinder::scan({a, b, c}, 3, true);
    ASSERT_EQ(groups.size(), 1) << "c alone is left for the fuzzy pass";
    EXPECT_EQ(groups[0].kind, DuplicateMatchKind::exactSHA256);

    // With hashing off nothing is claimed beforehand, so the same three tracks form one metadata
    // group.
    const QList<DuplicateTrackGroup> fuzzyOnly = MusicDuplicateFinder::scan({a, b, c}, 3, false);
    ASSERT_EQ(fuzzyOnly.size(), 1);
    EXPECT_EQ(fuzzyOnly[0].tracks.size(), 3);
}

TEST_F(DuplicateFilesTest, groupsOfAKindComeLargestReclaimableFirst)
{
    QList<AudioTrack> tracks;
    // The sizes are neither rising nor falling, so the expected order cannot come from the input
    // or its reverse. Titles differ within each pair, so only the content can join them, and each
    // group frees the size of one file.
    for (int size : {1000, 50'000, 7000}) {
        const QByteArray content = noise(size, static_cast<quint32>(size));
        tracks.append(file(QStringLiteral("%1/a.flac").arg(size), content, QStringLiteral("T%1").arg(size)));
        tracks.append(file(QStringLiteral("%1/b.flac").arg(size), content, QStringLiteral("U%1").arg(size)));
    }
    const QList<DuplicateTrackGroup> groups = MusicDuplicateFinder::scan(tracks, 3, true);
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].reclaimableBytes(), 50'000);
    EXPECT_EQ(groups[1].reclaimableBytes(), 7000);
    EXPECT_EQ(groups[2].reclaimableBytes(), 1000);
}

// rdfind, an independent tool, must agree on which files are byte-identical copies of each other.
TEST_F(DuplicateFilesTest, agreesWithRdfindOnExactCopies)
{
    // Fixed seeds build the same tree on every run.
    QRandomGenerator random(77);
    QList<QByteArray> originals;
    for (int i = 0; i < 12; ++i)
        originals.append(noise(1000 + static_cast<qsizetype>(random.bounded(20'000)), static_cast<quint32>(i)));
    // The first original has at least 1000 bytes, so this is a true prefix and makes a thirteenth
    // distinct content.
    originals.append(originals[0].left(900)); // a prefix is not a copy
    QList<AudioTrack> tracks;
    for (int i = 0; i < 40; ++i) {
        // Forty files drawn from thirteen contents must repeat some of them, so there are always
        // copies to find. They are spread over five folders, and the number in each name keeps the
        // paths apart.
        const qsizetype pick = random.bounded(originals.size());
        tracks.append(file(QStringLiteral("tree/%1/f%2.flac").arg(i % 5).arg(i), originals[pick], QStringLiteral("T%1").arg(i)));
    }

    // Sets of sets make the comparison independent of the order of groups and of files within
    // them.
    std::set<std::set<QString>> ours;
    for (const DuplicateTrackGroup& group : MusicDuplicateFinder::scan(tracks, 0, true)) {
        // Titles are all different here, but only byte-identical groups are comparable with
        // rdfind, so other kinds are skipped.
        if (group.kind != DuplicateMatchKind::exactSHA256)
            continue;
        std::set<QString> paths;
        for (const AudioTrack& track : group.tracks)
            paths.insert(track.url.toLocalFile());
        ours.insert(paths);
    }

    // The report lies beside the scanned tree and not inside it, so it cannot turn up among the
    // files compared. The dry run leaves the tree untouched.
    const QString results = m_directory.filePath(QStringLiteral("rdfind.txt"));
    const ExternalToolRun rdfind = runExternalTool(QStringLiteral("rdfind"), {QStringLiteral("-dryrun"), QStringLiteral("true"),
                                                                               QStringLiteral("-outputname"), results,
                                                                               m_directory.filePath(QStringLiteral("tree"))});
    ASSERT_EQ(rdfind.exitCode, 0) << rdfind.err.toStdString();
    QFile listing(results);
    ASSERT_TRUE(listing.open(QIODevice::ReadOnly));
    // Each set is a first occurrence followed by its copies; the name starts at the eighth field.
    std::set<std::set<QString>> theirs;
    std::set<QString> current;
    // Finishes the set being read. Sets of fewer than two paths are dropped, which also makes the
    // first call, before anything was read, harmless.
    const auto close = [&] {
        if (current.size() > 1)
            theirs.insert(current);
        current.clear();
    };
    for (const QByteArray& line : listing.readAll().split('\n')) {
        // Everything after the seventh space is joined again, so a path that contains spaces stays
        // whole.
        const QString name = QString::fromUtf8(line.split(' ').mid(7).join(' '));
        if (line.startsWith("DUPTYPE_FIRST_OCCURRENCE")) {
            // A first occurrence opens a new set, so the previous one has to be stored before its
            // name is added.
            close();
            current.insert(name);
        } else if (line.startsWith("DUPTYPE_WITHIN_SAME_TREE")) {
            current.insert(name);
        }
    }
    // No further first occurrence follows the last set, so it is stored here.
    close();
    // Without this check, two empty results would compare equal and the test would pass without
    // having compared anything, for instance if no line of the listing was recognised.
    EXPECT_FALSE(theirs.empty());
    EXPECT_EQ(ours, theirs);
}

} // namespace
