// The duplicate finder on its own, over a library of plain values: a scan's groups and figures, and
// "Keep Best Quality" handing the copies it moved to the Trash back to the library.
#include "app/controller/StudioDuplicates.h"
#include "app/controller/StudioLanguage.h"
#include "app/controller/StudioToasts.h"
#include "app/fixtures/ManualTaskClock.h"
#include "app/fixtures/StudioFixtures.h"
#include "core/duplicates/DuplicateTrackGroup.h"
#include "kit/format/ZorvByteFormatter.h"
#include "kit/log/ZorvAppLogger.h"

#include "support/TemporaryHome.h"
#include "support/TrackFixtures.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Runs the duplicate finder over a plain list instead of a real library. A test fills m_tracks,
// the finder reads that list through the first callback of its Library, and the copies it trashed
// come back through the second callback into m_takenOut. Results arrive some time after the call
// that asked for them, so the tests wait with waitUntil before they look.
class StudioDuplicatesTest : public testing::Test {
protected:
    // A file of `bytes` bytes in the temporary home, as a track titled `title` by "Nova".
    AudioTrack copyOf(const QString& title, const QString& fileName, int bytes, AudioCodecKind codec = AudioCodecKind::flac)
    {
        const QString path = m_home.filePath(fileName);
        QFile file(path);
        // A fatal ASSERT cannot be used here, because it returns nothing and this method has to
        // return a track.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
        file.close();
        // Inside a braced list the calls run before m_tracks is assigned, so each copy is made
        // from number 0; the lines below then give it its own title, path and size.
        AudioTrack track = sampleTrack(static_cast<int>(m_tracks.size()), codec);
        track.title = title;
        track.artist = QStringLiteral("Nova");
        track.duration = 200;
        track.url = QUrl::fromLocalFile(path);
        track.fileSizeBytes = bytes;
        return track;
    }

    TemporaryHome m_home;
    ManualTaskClock m_clock;
    StudioLanguage m_language {ZorvLanguage::en};
    StudioToasts m_toasts {m_clock};
    QList<AudioTrack> m_tracks;
    QList<QPair<QSet<QUuid>, QUuid>> m_takenOut;
    // Built last and destroyed first, so the language, the toasts and the lists its callbacks
    // reach through `this` are there for its whole life.
    StudioDuplicates m_duplicates {
        StudioDuplicates::Library {[this] { return m_tracks; },
                                   [this](const QSet<QUuid>& trashed, const QUuid& kept) { m_takenOut.append({trashed, kept}); }},
        m_language, m_toasts, ZorvAppLogger::shared(QStringLiteral("ZorvMusic"))};
};

TEST_F(StudioDuplicatesTest, aScanListsTheGroupsAndTheirFiguresOnce)
{
    QAbstractItemModelTester tester(m_duplicates.groups(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    m_tracks = {copyOf(QStringLiteral("Aurora"), QStringLiteral("a.flac"), 4000),
                copyOf(QStringLiteral("Aurora"), QStringLiteral("a-copy.mp3"), 1000, AudioCodecKind::mp3),
                copyOf(QStringLiteral("Breeze"), QStringLiteral("b.flac"), 3000)};
    EXPECT_FALSE(m_duplicates.hasSummary());
    QSignalSpy scanning(&m_duplicates, &StudioDuplicates::isScanningChanged);
    QSignalSpy summaries(&m_duplicates, &StudioDuplicates::summaryChanged);

    m_duplicates.scan();
    EXPECT_TRUE(m_duplicates.isScanning());
    m_duplicates.scan(); // while one runs: nothing
    ASSERT_TRUE(waitUntil([&] { return !m_duplicates.isScanning(); }));
    // One change to scanning and one back; a second scan let in by the repeated call would add
    // more.
    EXPECT_EQ(scanning.size(), 2);
    EXPECT_EQ(summaries.size(), 1);
    ASSERT_TRUE(m_duplicates.hasSummary());
    EXPECT_EQ(m_duplicates.groups()->rowCount(), m_duplicates.exactGroupCount() + m_duplicates.fuzzyGroupCount());
    // The two Auroras differ in codec and in bytes, 4000 against 1000, so they match as a fuzzy
    // group and not as an exact one.
    EXPECT_EQ(m_duplicates.fuzzyGroupCount(), 1) << "the two Auroras";
    EXPECT_EQ(m_duplicates.redundantCount(), 1);
    EXPECT_EQ(m_duplicates.reclaimableText(), ZorvByteFormatter::format(m_duplicates.summary()->totalReclaimableBytes()));
    EXPECT_EQ(m_toasts.message(), QStringLiteral("Found 1 duplicate group(s) (%1 reclaimable).").arg(m_duplicates.reclaimableText()));
}

TEST_F(StudioDuplicatesTest, keepBestQualityTrashesTheLesserCopyAndHandsItToTheLibrary)
{
    m_tracks = {copyOf(QStringLiteral("Aurora"), QStringLiteral("a.flac"), 4000),
                copyOf(QStringLiteral("Aurora"), QStringLiteral("a-copy.mp3"), 1000, AudioCodecKind::mp3)};
    m_duplicates.scan();
    ASSERT_TRUE(waitUntil([&] { return m_duplicates.hasSummary() && !m_duplicates.isScanning(); }));
    ASSERT_EQ(m_duplicates.groups()->rowCount(), 1);
    // Kept as a copy, because the rescan after the trashing can replace the model's groups while
    // the checks below still need this one.
    const DuplicateTrackGroup group = *m_duplicates.groups()->group(0);
    ASSERT_EQ(group.redundantTracks().size(), 1);
    const AudioTrack lesser = group.redundantTracks().first();

    // Made after the first scan, so it counts the summary of the rescan alone.
    QSignalSpy summaries(&m_duplicates, &StudioDuplicates::summaryChanged);
    m_duplicates.trashGroup(1); // no such row
    m_duplicates.trashGroup(0);
    ASSERT_TRUE(waitUntil([&] { return !m_takenOut.isEmpty(); }));
    EXPECT_EQ(m_takenOut.size(), 1);
    EXPECT_EQ(m_takenOut.first().first, QSet<QUuid> {lesser.id});
    EXPECT_EQ(m_takenOut.first().second, group.recommendedKeepTrackID);
    EXPECT_FALSE(QFile::exists(lesser.url.toLocalFile())) << "moved to the Trash";
    // The summary is awaited as well, since isScanning alone could be false before the rescan has
    // begun.
    EXPECT_TRUE(waitUntil([&] { return summaries.size() == 1 && !m_duplicates.isScanning(); }))
        << "and the library is scanned again";
}

} // namespace
