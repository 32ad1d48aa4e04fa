// Playlist files on their own, over a library of plain values and a scripted chooser: what an import
// hands to the library, what an export writes, and the errors of both.
#include "app/controller/StudioLanguage.h"
#include "app/controller/StudioPlaylistFiles.h"
#include "app/controller/StudioToasts.h"
#include "app/fixtures/ScriptedFileChooser.h"
#include "app/fixtures/StudioTest.h"

namespace {

// The real scanner and files made by sox in the test's home (StudioTest), without a controller.
class StudioPlaylistFilesTest : public StudioTest {
protected:
    // The local QFile closes when the function returns, which flushes the text, so the file is
    // complete before its path reaches a test.
    QString writePlaylist(const QString& name, const QByteArray& text)
    {
        const QString path = m_home.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    StudioLanguage m_language {ZorvLanguage::en};
    StudioToasts m_toasts {m_clock};
    ScriptedFileChooser m_chooser;
    // The lambda given to m_files reads this pointer on each call, so a test can take the chooser
    // away by setting it to null, with no need to rebuild m_files.
    MusicFileChooser* m_offeredChooser = &m_chooser;
    QList<AudioTrack> m_library;
    QList<AudioTrack> m_shown;
    QList<QPair<QList<AudioTrack>, UserPlaylist>> m_imported;
    // Declared last because its initializer uses the members above, and members are constructed in
    // declaration order. The lambdas capture this and return the lists as they are when called, so
    // a test may fill m_library and m_shown after construction.
    StudioPlaylistFiles m_files {
        StudioPlaylistFiles::Studio {[this] { return m_offeredChooser; }, [this] { return m_library; }, [this] { return m_shown; },
                                     [this](QList<AudioTrack> newTracks, UserPlaylist playlist) {
                                         // Each import handed over adds one pair, so an empty list
                                         // means the library was given nothing.
                                         m_imported.append({std::move(newTracks), std::move(playlist)});
                                     }},
        m_scanner, m_language, m_toasts};
};

TEST_F(StudioPlaylistFilesTest, anImportListsTheFilesThatExistAndInspectsOnlyThoseNotInTheLibrary)
{
    const QString known = makeWav(QStringLiteral("known.wav"));
    const QString fresh = makeWav(QStringLiteral("fresh.flac"));
    AudioTrack knownTrack;
    knownTrack.url = QUrl::fromLocalFile(known);
    m_library = {knownTrack};
    // Four entries: the known file, the fresh one, a name that was never created, and the fresh
    // one again. Three paths must survive in this order, since a playlist may repeat a track,
    // while the repeated file is inspected just once.
    const QString playlist = writePlaylist(QStringLiteral("mix.m3u8"),
                                           "#EXTM3U\n" + known.toUtf8() + "\n" + fresh.toUtf8() + "\nmissing.wav\n" + fresh.toUtf8() + "\n");

    m_chooser.willChoose({QUrl::fromLocalFile(playlist)});
    m_files.importM3UViaPanel();
    // The assertion also guards the next line, because first() on an empty list is invalid.
    ASSERT_TRUE(waitUntil([&] { return !m_imported.isEmpty(); }));
    const auto& [newTracks, imported] = m_imported.first();
    EXPECT_EQ(imported.name, QStringLiteral("mix"));
    EXPECT_EQ(imported.trackPaths, (QStringList {known, fresh, fresh})) << "the missing file is left out";
    ASSERT_EQ(newTracks.size(), 1) << "the known file is not inspected again, the fresh one once";
    EXPECT_EQ(newTracks.first().url.toLocalFile(), fresh);
    // The toast counts playlist entries, not distinct files: known, fresh and fresh make 3.
    EXPECT_EQ(m_toasts.message(), QStringLiteral("Imported M3U playlist 'mix' (3 tracks)."));
    EXPECT_EQ(m_chooser.requests.last().title, QStringLiteral("Import M3U Playlist"));
}

TEST_F(StudioPlaylistFilesTest, aPlaylistThatCannotBeReadIsReportedAndAddsNothing)
{
    // The chosen file is never created, so the import gets a valid answer from the chooser and
    // fails only when it reads the playlist.
    m_chooser.willChoose({QUrl::fromLocalFile(m_home.filePath(QStringLiteral("gone.m3u")))});
    m_files.importM3UViaPanel();
    ASSERT_TRUE(waitUntil([&] { return m_toasts.isShown(); }));
    EXPECT_TRUE(m_toasts.isError());
    EXPECT_TRUE(m_toasts.text().startsWith(QStringLiteral("M3U import failed: "))) << m_toasts.text().toStdString();
    EXPECT_TRUE(m_imported.isEmpty());
}

TEST_F(StudioPlaylistFilesTest, anExportWritesTheShownTracksOrTheLibraryAndNeedsOne)
{
    // Both m_shown and m_library are still empty here, so the export has to stop before it reaches
    // the chooser.
    m_files.exportShownTracksViaPanel();
    EXPECT_EQ(m_toasts.message(), QStringLiteral("No tracks to export."));
    EXPECT_TRUE(m_toasts.isError());
    EXPECT_TRUE(m_chooser.requests.isEmpty()) << "nothing to ask where to write";

    AudioTrack libraryTrack;
    libraryTrack.url = QUrl::fromLocalFile(m_home.filePath(QStringLiteral("library.flac")));
    AudioTrack shownTrack;
    shownTrack.url = QUrl::fromLocalFile(m_home.filePath(QStringLiteral("shown.flac")));
    // The library holds both tracks, so an export that ignored the shown list would write
    // library.flac as well and fail the first case.
    m_library = {libraryTrack, shownTrack};
    const struct {
        QList<AudioTrack> shown;
        const char* file;
        const char* written;
        // Null where no track may be missing: with nothing shown, the whole library is exported
        // and there is no name to rule out.
        const char* left;
    } cases[] = {
        {{shownTrack}, "shown.m3u8", "shown.flac", "library.flac"},
        {{}, "all.m3u8", "library.flac", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        m_shown = c.shown;
        const QString target = m_home.filePath(QLatin1String(c.file));
        m_chooser.willChoose({QUrl::fromLocalFile(target)});
        m_files.exportShownTracksViaPanel();
        // Waiting for the success text keeps the file from being opened before the export has
        // finished.
        ASSERT_TRUE(waitUntil([&] { return m_toasts.text().startsWith(QStringLiteral("Exported")); }));
        QFile written(target);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray text = written.readAll();
        // Only the bare file name is looked for, so the check holds whether the track is written
        // with a full or a relative path.
        EXPECT_TRUE(text.contains(c.written));
        if (c.left)
            EXPECT_FALSE(text.contains(c.left));
        EXPECT_EQ(m_chooser.requests.last().suggestedName, QStringLiteral("ZorvMusic-Playlist.m3u8"));
        // Lets this round's toast run out. If it stayed, the wait in the next round could match
        // the old text at once and read a file not yet written.
        m_clock.advance(StudioToasts::seconds);
    }

    // The library still has two tracks, so the export gets past its empty check and it is the
    // absent chooser that stops it.
    m_offeredChooser = nullptr;
    // The cases above have already made requests, so the count is compared instead of expecting an
    // empty list.
    const qsizetype asked = m_chooser.requests.size();
    m_files.importM3UViaPanel();
    m_files.exportShownTracksViaPanel();
    EXPECT_EQ(m_chooser.requests.size(), asked) << "without a chooser nothing is asked";
}

} // namespace
