/*
 * Runs a table of two-writer situations through LibraryThreeWayMerge::merge and checks the merged
 * library together with its four counters. A case starts from three equal snapshots, changes one
 * or more of them, and builds the expected library from the changed sides. The table pins down
 * that our side is the starting point: their additions and changes are brought in, while their
 * deletions and conflicting edits are not. A second test feeds a merge result back in and expects
 * no further change.
 */
#include "core/library/LibraryThreeWayMerge.h"

#include "support/TrackFixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// base: what this process last wrote; theirs: another writer's file since; ours: this process now.
struct Sides {
    MusicLibrarySnapshot base, theirs, ours;
};

struct MergeCase {
    const char* name;
    std::function<void(Sides&)> change;              // from three equal sides
    // Called after change has run, so s.ours already holds our own edits here.
    std::function<MusicLibrarySnapshot(const Sides&)> expected;
    // What the merge took over from theirs; trailing counts a case leaves out stay 0. In this
    // order, 0, 0, 1, 1 means no track touched, one playlist added and one changed.
    int tracksAdded = 0, tracksChanged = 0, playlistsAdded = 0, playlistsChanged = 0;
};

MusicLibrarySnapshot startingLibrary()
{
    MusicLibrarySnapshot library;
    for (int i = 0; i < 3; ++i)
        library.tracks.append(sampleTrack(i));
    // The playlist refers to track 0 by its local path, so the tracks have to be there first.
    library.playlists.append(samplePlaylist(0, {library.tracks[0].url.toLocalFile()}));
    return library;
}

// One record shared by input and expectation, so that both carry the same id.
const AudioTrack newTrack = sampleTrack(7);
const UserPlaylist newPlaylist = samplePlaylist(7, {});

const MergeCase cases[] = {
    {"nothing changed on their side: ours as it is",
     [](Sides& s) { s.ours.tracks[1].playCount += 1; },
     [](const Sides& s) { return s.ours; }},
    {"their new track is added after ours",
     [](Sides& s) { s.theirs.tracks.append(newTrack); },
     [](const Sides& s) {
         MusicLibrarySnapshot expected = s.ours;
         expected.tracks.append(newTrack);
         return expected;
     },
     1},
    {"their change to a track we left alone is taken whole",
     [](Sides& s) {
         s.theirs.tracks[1].playCount = 40;
         s.theirs.tracks[1].title = QStringLiteral("Their title");
     },
     [](const Sides& s) {
         MusicLibrarySnapshot expected = s.ours;
         expected.tracks[1] = s.theirs.tracks[1];
         return expected;
     },
     0, 1},
    {"both changed a track: ours stands, the field only they changed comes over, a field both changed keeps ours",
     [](Sides& s) {
         // Negating the base value makes this a change whatever the fixture starts with. The
         // rating is the field both sides set: 5 against 1 must come out as 5.
         s.ours.tracks[1].isFavorite = !s.base.tracks[1].isFavorite;
         s.ours.tracks[1].rating = 5;
         s.theirs.tracks[1].playCount = 40;
         s.theirs.tracks[1].rating = 1;
     },
     [](const Sides& s) {
         MusicLibrarySnapshot expected = s.ours;
         expected.tracks[1].playCount = 40;
         return expected;
     },
     0, 1},
    {"their rescan of a changed file brings its new properties and keeps what we gave the track",
     [](Sides& s) {
         // Both sides change track 0, but in different fields: theirs brings size, sample rate and
         // time, ours three more plays. The result has to hold all of them.
         AudioTrack& reread = s.theirs.tracks[0];
         reread.fileSizeBytes += 1000;
         reread.sampleRate = 192000;
         reread.fileModifiedAt = reread.fileModifiedAt->addSecs(60);
         s.ours.tracks[0].playCount += 3;
     },
     [](const Sides& s) {
         MusicLibrarySnapshot expected = s.ours;
         expected.tracks[0].fileSizeBytes = s.theirs.tracks[0].fileSizeBytes;
         expected.tracks[0].sampleRate = 192000;
         expected.tracks[0].fileModifiedAt = s.theirs.tracks[0].fileModifiedAt;
         return expected;
     },
     0, 1},
    {"a track they dropped stays: a writer that replaced the library must not empty this one",
     [](Sides& s) { s.theirs.tracks.removeAt(2); },
     [](const Sides& s) { return s.ours; }},
    {"a track we removed stays removed",
     [](Sides& s) { s.ours.tracks.removeAt(2); },
     [](const Sides& s) { return s.ours; }},
    {"the same new file on both sides keeps our record",
     [](Sides& s) {
         s.ours.tracks.append(newTrack);
         AudioTrack theirCopy = newTrack;
         // A fresh id leaves the file as the tie between the two records; matching by id alone
         // would add the track a second time.
         theirCopy.id = QUuid::createUuid();
         s.theirs.tracks.append(theirCopy);
     },
     [](const Sides& s) { return s.ours; }},
    {"their new playlist is added and their change to one we left alone is taken",
     [](Sides& s) {
         s.theirs.playlists.append(newPlaylist);
         s.theirs.playlists[0].name = QStringLiteral("Renamed there");
     },
     [](const Sides& s) {
         MusicLibrarySnapshot expected = s.ours;
         expected.playlists[0].name = QStringLiteral("Renamed there");
         expected.playlists.append(newPlaylist);
         return expected;
     },
     0, 0, 1, 1},
    {"their file read back, with its times to the second, is no change",
     [](Sides& s) {
         // theirs keeps the fixture's times while base and ours move by 250, 640 and 5 ms. A merge
         // that compared to the millisecond would count a changed track and a changed playlist
         // here.
         for (MusicLibrarySnapshot* side : {&s.base, &s.ours}) {
             AudioTrack& track = side->tracks[0];
             track.fileModifiedAt = track.fileModifiedAt->addMSecs(250);
             track.dateAdded = track.dateAdded.addMSecs(640);
             side->playlists[0].updatedAt = side->playlists[0].updatedAt.addMSecs(5);
         }
     },
     [](const Sides& s) { return s.ours; }},
    {"a playlist both changed keeps ours",
     [](Sides& s) {
         // Both renamed the same playlist, so their name is dropped and no change is counted.
         s.theirs.playlists[0].name = QStringLiteral("Theirs");
         s.ours.playlists[0].name = QStringLiteral("Ours");
     },
     [](const Sides& s) { return s.ours; }},
};

TEST(LibraryThreeWayMergeTest, neitherWritersWorkIsLost)
{
    for (const MergeCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Built once and copied, so the sides start out equal down to their ids and no case sees a
        // change it did not make itself.
        const MusicLibrarySnapshot start = startingLibrary();
        Sides sides{start, start, start};
        testCase.change(sides);
        const LibraryThreeWayMerge::Result result = LibraryThreeWayMerge::merge(sides.base, sides.theirs, sides.ours);
        EXPECT_EQ(result.snapshot, testCase.expected(sides));
        EXPECT_EQ(result.tracksAdded, testCase.tracksAdded);
        EXPECT_EQ(result.tracksChanged, testCase.tracksChanged);
        EXPECT_EQ(result.playlistsAdded, testCase.playlistsAdded);
        EXPECT_EQ(result.playlistsChanged, testCase.playlistsChanged);
        // The sum is formed before the comparison: changedAnything() must be true exactly when one
        // of the counters is above 0.
        EXPECT_EQ(result.changedAnything(), testCase.tracksAdded + testCase.tracksChanged + testCase.playlistsAdded
                                                    + testCase.playlistsChanged > 0);
    }
}

TEST(LibraryThreeWayMergeTest, mergingTheMergeAgainChangesNothing)
{
    const MusicLibrarySnapshot base = startingLibrary();
    MusicLibrarySnapshot theirs = base, ours = base;
    theirs.tracks.append(newTrack);
    theirs.tracks[0].playCount = 99;
    ours.tracks[1].rating = 5;
    const MusicLibrarySnapshot merged = LibraryThreeWayMerge::merge(base, theirs, ours).snapshot;
    // What a studio does with a merge its store made: the merge from what it sent, onto what it has now.
    const LibraryThreeWayMerge::Result again = LibraryThreeWayMerge::merge(ours, merged, merged);
    // The base is now what we sent, and both other sides are the merge. The added track and the 99
    // plays differ from that base on both sides alike, so nothing is left to take over.
    EXPECT_EQ(again.snapshot, merged);
    EXPECT_FALSE(again.changedAnything());
}

} // namespace
