#include "core/library/LibraryFolderMerge.h"

#include "core/library/LibraryWriteReport.h"
#include "support/FileFixtures.h"
#include "support/TrackFixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A library of two folders, A and B, and a scan of B: one file unchanged, one changed, one new, and one
// known file that is gone. Files that exist are real, so that "gone" means gone.
class LibraryFolderMergeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"A/a1.flac", "B/b1.flac", "B/b2.flac", "B/b3.flac"})
            writeFixtureFile(path(name), "audio");

        a1 = track(0, "A/a1.flac");
        aGone = track(1, "A/gone.flac");
        b1 = track(2, "B/b1.flac");
        b1.title = QStringLiteral("Title edited in the library");
        b2 = track(3, "B/b2.flac");
        b2.isFavorite = true;
        b2.rating = 4;
        b2.lyricsPath = path("B/b2.lrc");
        bGone = track(4, "B/gone.flac");
        library = {a1, aGone, b1, b2, bGone};

        // What the scanner gives: the unchanged file as the file says (its tags, its state), the
        // changed one read again under a new identity it does not know to keep, a new one.
        scannedB1 = b1;
        scannedB1.title = QStringLiteral("Title in the file");
        scannedB2 = track(13, "B/b2.flac");
        scannedB2.lyricsPath.reset();
        scannedB2.playCount = 0;
        scannedB2.isFavorite = false;
        scannedB2.rating = 0;
        b3 = track(5, "B/b3.flac");
        scanned = {scannedB1, scannedB2, b3};
    }

    QString path(const char* relative) const { return m_folder.filePath(QString::fromUtf8(relative)); }

    AudioTrack track(int index, const char* relative) const
    {
        AudioTrack made = sampleTrack(index);
        made.url = QUrl::fromLocalFile(path(relative));
        return made;
    }

    QTemporaryDir m_folder;
    AudioTrack a1, aGone, b1, b2, bGone, scannedB1, scannedB2, b3;
    QList<AudioTrack> library, scanned;
};

TEST_F(LibraryFolderMergeTest, aScanOfOneFolderKeepsEverythingElseAndWhatTheUserGaveEachFile)
{
    const LibraryFolderMerge::Result result = LibraryFolderMerge::merge(library, scanned, {path("B")});

    AudioTrack expectedB2 = scannedB2;
    expectedB2.id = b2.id;
    expectedB2.dateAdded = b2.dateAdded;
    expectedB2.playCount = b2.playCount;
    expectedB2.isFavorite = true;
    expectedB2.rating = 4;
    expectedB2.lyricsPath = b2.lyricsPath;
    // Outside the folder: kept even when gone (not this scan's business); the unchanged file keeps the
    // library's record, edits and all; the file that left B leaves; the new one comes last.
    const QList<AudioTrack> expected = {a1, aGone, b1, expectedB2, b3};
    EXPECT_EQ(result.tracks, expected);
    EXPECT_EQ(result.added, 1);
    EXPECT_EQ(result.updated, 1);
    EXPECT_EQ(result.removed, 1);
    EXPECT_EQ(result.kept, 3);
    EXPECT_TRUE(result.dropped.isEmpty());
}

TEST_F(LibraryFolderMergeTest, onlyAFileThatIsGoneLeavesTheScannedFolder)
{
    // An unreachable folder's known tracks come back from the scanner as they were (bGone here); a file
    // the scan did not list but that is still there stays too.
    const LibraryFolderMerge::Result result = LibraryFolderMerge::merge(library, {bGone}, {path("B")});
    EXPECT_EQ(result.tracks, library);
    EXPECT_EQ(result.removed, 0);
    EXPECT_EQ(result.kept, library.size());
}

TEST_F(LibraryFolderMergeTest, replaceKeepsOnlyTheScanAndSaysWhatItDropped)
{
    const LibraryFolderMerge::Result result = LibraryFolderMerge::replace(library, scanned);

    ASSERT_EQ(result.tracks.size(), 3);
    EXPECT_EQ(result.tracks[0], b1) << "a known file keeps its record in a replace too";
    EXPECT_EQ(result.tracks[1].id, b2.id);
    EXPECT_EQ(result.tracks[2], b3);
    EXPECT_EQ(result.dropped, (QList<AudioTrack>{a1, aGone, bGone}));
    EXPECT_EQ(result.removed, 3);
    EXPECT_EQ(result.added, 1);

    const LibraryWriteReport report = LibraryWriteReport::of(result);
    EXPECT_EQ(report.droppedPlays, a1.playCount + aGone.playCount + bGone.playCount);
    EXPECT_EQ(report.droppedFavorites, int(a1.isFavorite) + int(aGone.isFavorite) + int(bGone.isFavorite));
    EXPECT_EQ(report.droppedPaths, (QStringList{path("A/a1.flac"), path("A/gone.flac"), path("B/gone.flac")}));
    EXPECT_EQ(LibraryWriteReport::decode(report.encode()), report) << "the report travels between processes whole";
    EXPECT_EQ(report.countsText(), QStringLiteral("1 added, 1 updated, 3 removed, 1 kept"));
}

TEST(LibraryWriteReportTest, namesOnlyTheFirstDroppedFilesAndRejectsWhatIsNotAReport)
{
    LibraryFolderMerge::Result merge;
    for (int i = 0; i < LibraryWriteReport::namedDroppedLimit + 5; ++i)
        merge.dropped.append(sampleTrack(i));
    merge.removed = static_cast<int>(merge.dropped.size());
    const LibraryWriteReport report = LibraryWriteReport::of(merge);
    EXPECT_EQ(report.droppedPaths.size(), LibraryWriteReport::namedDroppedLimit);
    EXPECT_EQ(report.removed, LibraryWriteReport::namedDroppedLimit + 5);
    for (const char* text : {"", "[1,2]", "not json"})
        EXPECT_FALSE(LibraryWriteReport::decode(text).has_value()) << text;
}

} // namespace
