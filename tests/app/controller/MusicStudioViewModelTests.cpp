#include "app/controller/MusicStudioViewModel.h"

#include "app/controller/LibraryCountsText.h"
#include "app/fixtures/StudioFixtures.h"
#include "core/library/MusicLibraryStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// How often each change signal fired.
struct ChangeCounts {
    int isLibraryLoaded = 0;
    int trackCount = 0;
    int playlistCount = 0;
    int libraryCountsText = 0;
    int libraryStatusText = 0;

    explicit ChangeCounts(MusicStudioViewModel& studio)
    {
        QObject::connect(&studio, &MusicStudioViewModel::isLibraryLoadedChanged, [this] { ++isLibraryLoaded; });
        QObject::connect(&studio, &MusicStudioViewModel::trackCountChanged, [this] { ++trackCount; });
        QObject::connect(&studio, &MusicStudioViewModel::playlistCountChanged, [this] { ++playlistCount; });
        QObject::connect(&studio, &MusicStudioViewModel::libraryCountsTextChanged, [this] { ++libraryCountsText; });
        QObject::connect(&studio, &MusicStudioViewModel::libraryStatusTextChanged, [this] { ++libraryStatusText; });
    }
};

class MusicStudioViewModelTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    QString libraryDirectory() const { return m_folder.filePath(QStringLiteral("ZorvMusic")); }
    QString libraryFilePath() const { return QDir(libraryDirectory()).filePath(QStringLiteral("library.json")); }

    void storeLibrary(const MusicLibrarySnapshot& library) const
    {
        MusicLibraryStore(libraryDirectory()).saveLibrary(library);
        ASSERT_TRUE(QFile::exists(libraryFilePath()));
    }

    static void expectLoading(const MusicStudioViewModel& studio)
    {
        EXPECT_FALSE(studio.isLibraryLoaded());
        EXPECT_EQ(studio.trackCount(), 0);
        EXPECT_EQ(studio.playlistCount(), 0);
        EXPECT_FALSE(studio.libraryStatusText().isEmpty());
    }

    static void waitForLibrary(const MusicStudioViewModel& studio)
    {
        ASSERT_TRUE(waitUntil([&] { return studio.isLibraryLoaded(); })) << "the library never arrived";
    }

    QTemporaryDir m_folder;
};

struct StoredLibraryCase {
    int tracks;
    int playlists;
    const char* countsText;
};

TEST_F(MusicStudioViewModelTest, showsTheCountsOfTheStoredLibraryOnceItArrives)
{
    const StoredLibraryCase cases[] = {
        {3, 2, "3 tracks · 2 playlists"},
        {1, 1, "1 track · 1 playlist"},
        {40, 0, "40 tracks · 0 playlists"},
    };
    for (const StoredLibraryCase& testCase : cases) {
        SCOPED_TRACE(testCase.countsText);
        const MusicLibrarySnapshot stored = sampleLibrary(testCase.tracks, testCase.playlists);
        storeLibrary(stored);

        MusicLibraryStore store(libraryDirectory());
        MusicStudioViewModel studio(store);
        ChangeCounts changes(studio);
        expectLoading(studio);
        waitForLibrary(studio);

        EXPECT_EQ(studio.trackCount(), testCase.tracks);
        EXPECT_EQ(studio.playlistCount(), testCase.playlists);
        EXPECT_EQ(studio.libraryCountsText(), QString::fromUtf8(testCase.countsText));
        EXPECT_EQ(studio.libraryStatusText(), QString());
        EXPECT_EQ(studio.library(), stored);
        EXPECT_EQ(changes.isLibraryLoaded, 1);
        EXPECT_EQ(changes.trackCount, 1);
        EXPECT_EQ(changes.playlistCount, testCase.playlists == 0 ? 0 : 1);
        EXPECT_EQ(changes.libraryCountsText, 1);
        EXPECT_EQ(changes.libraryStatusText, 1);
    }
}

TEST_F(MusicStudioViewModelTest, missingLibraryArrivesEmptyWithoutCountChanges)
{
    MusicLibraryStore store(libraryDirectory());
    MusicStudioViewModel studio(store);
    ChangeCounts changes(studio);
    expectLoading(studio);
    const QString countsWhileLoading = studio.libraryCountsText();
    waitForLibrary(studio);

    EXPECT_EQ(studio.trackCount(), 0);
    EXPECT_EQ(studio.playlistCount(), 0);
    EXPECT_EQ(studio.libraryCountsText(), QStringLiteral("0 tracks · 0 playlists"));
    EXPECT_EQ(countsWhileLoading, studio.libraryCountsText());
    EXPECT_EQ(studio.libraryStatusText(), QString());
    EXPECT_EQ(changes.isLibraryLoaded, 1);
    EXPECT_EQ(changes.trackCount, 0);
    EXPECT_EQ(changes.playlistCount, 0);
    EXPECT_EQ(changes.libraryCountsText, 0);
    EXPECT_EQ(changes.libraryStatusText, 1);
    EXPECT_FALSE(QFile::exists(libraryDirectory())) << "loading must not create the library folder";
}

TEST_F(MusicStudioViewModelTest, unreadableLibraryIsReportedAndLeftAsItIs)
{
    const QByteArray damaged = QByteArrayLiteral("{\"tracks\": [ {\"title\": \"cut off here");
    ASSERT_TRUE(QDir().mkpath(libraryDirectory()));
    {
        QFile file(libraryFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(damaged), damaged.size());
    }

    MusicLibraryStore store(libraryDirectory());
    MusicStudioViewModel studio(store);
    waitForLibrary(studio);

    EXPECT_EQ(studio.trackCount(), 0);
    EXPECT_EQ(studio.libraryCountsText(), libraryCountsText(0, 0));
    EXPECT_TRUE(studio.libraryStatusText().contains(QStringLiteral("could not be read")))
        << studio.libraryStatusText().toStdString();
    EXPECT_TRUE(studio.libraryStatusText().contains(libraryFilePath())) << studio.libraryStatusText().toStdString();

    QFile file(libraryFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), damaged);
    EXPECT_EQ(QDir(libraryDirectory()).entryList(QDir::Files), QStringList{QStringLiteral("library.json")});
}

TEST_F(MusicStudioViewModelTest, destroyingItWhileTheLibraryLoadsLeavesTheStoreUsable)
{
    const MusicLibrarySnapshot stored = sampleLibrary(2000, 3);
    storeLibrary(stored);
    MusicLibraryStore store(libraryDirectory());
    for (int attempt = 0; attempt < 5; ++attempt)
        std::make_unique<MusicStudioViewModel>(store).reset();
    // Results of the abandoned reads may still be queued; running them must reach no view model.
    QCoreApplication::processEvents();

    MusicStudioViewModel studio(store);
    waitForLibrary(studio);
    EXPECT_EQ(studio.library(), stored);
}

} // namespace
