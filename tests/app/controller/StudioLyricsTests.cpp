// The playing track's lyrics on their own, on the real library and the player on the silent output:
// read when a track starts, saved beside the file, attached from elsewhere, and what the views show of
// them.
#include "app/controller/StudioLanguage.h"
#include "app/controller/StudioLibrary.h"
#include "app/controller/StudioLyrics.h"
#include "app/controller/StudioPlayer.h"
#include "app/controller/StudioSettings.h"
#include "app/controller/StudioToasts.h"
#include "app/fixtures/ScriptedFileChooser.h"
#include "app/fixtures/StudioTest.h"
#include "kit/log/ZorvAppLogger.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The lyrics with what they read from, wired as the studio wires them, and no controller.
class LyricsStudio {
public:
    // The initialisers run in the order the members are declared, so each object is handed only
    // ones already built. The three library callbacks capture this and reach m_library when they
    // are called: the first takes a play's count, the other two both give the whole library, since
    // no view narrows it here. The chooser is captured by reference and must outlive this object.
    LyricsStudio(MusicLibraryStore& store, MusicLibraryScanner& scanner, TaskClock& clock, MusicFileChooser& chooser)
        : m_settings(store, clock)
        , m_toasts(clock)
        , m_library(store, scanner, m_settings, m_language, m_toasts, ZorvAppLogger::shared(QStringLiteral("ZorvMusic")), clock)
        , m_player(createAudioOutput(QStringLiteral("null")), nullptr,
                   StudioPlayer::Library {[this](const QUuid& trackID) { m_library.incrementPlayCount(trackID); },
                                          [this] { return m_library.tracks(); }, [this] { return m_library.tracks(); }},
                   m_settings, m_language, m_toasts, ZorvAppLogger::shared(QStringLiteral("ZorvMusic")))
        , m_lyrics(m_player, m_library, m_language, m_toasts, [&chooser] { return &chooser; })
    {
    }

    StudioLyrics& lyrics() { return m_lyrics; }
    StudioLibrary& library() { return m_library; }
    StudioPlayer& player() { return m_player; }
    StudioToasts& toasts() { return m_toasts; }

private:
    // The order of these fields matters: the lyrics refer to the player and the library, and the
    // player's callbacks use the library, so each stands after what it needs and is destroyed
    // before it.
    StudioSettings m_settings;
    // English is fixed here because the tests compare whole toast messages.
    StudioLanguage m_language {ZorvLanguage::en};
    StudioToasts m_toasts;
    StudioLibrary m_library;
    StudioPlayer m_player;
    StudioLyrics m_lyrics;
};

class StudioLyricsTest : public StudioTest {
protected:
    // Builds the lyrics over the music folder's files and waits until the library has scanned them.
    LyricsStudio& startLyrics()
    {
        // The folder has to exist even when a test wrote no file into it. The configuration that
        // names it is saved by a temporary store before the studio is built, so that it is there
        // when the library loads.
        QDir().mkpath(musicFolder());
        MusicLibraryStore(libraryDirectory()).saveConfig(configWatchingMusic());
        m_lyricsStudio = std::make_unique<LyricsStudio>(m_store, m_scanner, m_clock, m_chooser);
        // Loaded alone is not enough: the tracks may still be missing while a scan runs. The check
        // is an EXPECT because an ASSERT returns without a value, which a method returning a
        // reference cannot do.
        EXPECT_TRUE(waitUntil([&] { return m_lyricsStudio->library().isLoaded() && !m_lyricsStudio->library().isScanning(); }))
            << "the library never arrived";
        return *m_lyricsStudio;
    }

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // An ASSERT leaves only this helper, so after a failure the calling test still goes on.
        // The file is closed, and its bytes written out, when it goes out of scope.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
    }

    ScriptedFileChooser m_chooser;
    std::unique_ptr<LyricsStudio> m_lyricsStudio;
};

TEST_F(StudioLyricsTest, lyricsAreSavedBesideTheTrackOrAttachedFromElsewhere)
{
    makeWav(QStringLiteral("song.wav"), 3.0);
    LyricsStudio& studio = startLyrics();
    studio.lyrics().saveForCurrentTrack(QStringLiteral("[00:01.00]nothing plays")); // no current track: nothing
    EXPECT_FALSE(QFile::exists(QDir(musicFolder()).filePath(QStringLiteral("song.lrc"))));

    // No wait is needed before saving: the track is current as soon as playTrack returns, whether
    // or not sound has begun.
    studio.player().playTrack(studio.library().tracks().first(), studio.library().tracks());
    // Two stamped lines with a newline after the last: the count of 2 below shows that the
    // trailing newline adds no empty third line.
    studio.lyrics().saveForCurrentTrack(QStringLiteral("[00:00.00]first\n[00:01.50]second\n"));
    const QString sidecar = QDir(musicFolder()).filePath(QStringLiteral("song.lrc"));
    EXPECT_TRUE(QFile::exists(sidecar));
    EXPECT_TRUE(studio.lyrics().hasActiveLyrics());
    EXPECT_EQ(studio.player().lyricsState()->lineTexts().size(), 2);
    // The library's own copy of the track is read again, to show that the path reached the library
    // and not just the player.
    EXPECT_EQ(studio.library().tracks().first().lyricsPath, sidecar);
    EXPECT_EQ(studio.toasts().message(), QStringLiteral("Saved synced lyrics to song.lrc."));

    const QString elsewhere = m_home.filePath(QStringLiteral("lyrics/other.lrc"));
    writeFile(elsewhere, "[00:00.50]one\n[00:01.00]two\n[00:02.00]three\n");
    // The answer is scripted before the panel is asked for, because the results are checked right
    // after the call with no wait. Three lines instead of two make the replaced lyrics easy to
    // tell from the saved ones.
    m_chooser.willChoose({QUrl::fromLocalFile(elsewhere)});
    studio.lyrics().attachLRCFileViaPanel();
    EXPECT_EQ(studio.player().lyricsState()->lineTexts(), (QStringList {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));
    EXPECT_EQ(studio.library().tracks().first().lyricsPath, elsewhere);
    EXPECT_EQ(studio.toasts().message(), QStringLiteral("Attached synced lyrics: other.lrc"));
    EXPECT_EQ(m_chooser.requests.last().nameFilters.first(), QStringLiteral("Synced lyrics (*.lrc)"));

    // A file that is not UTF-8 changes nothing.
    const QString latin1 = m_home.filePath(QStringLiteral("lyrics/latin1.lrc"));
    // In Latin-1 the byte e9 is a whole letter; in UTF-8 it opens a three-byte sequence, and the
    // newline after it cannot continue one, so the text does not decode.
    writeFile(latin1, "[00:00.50]caf\xe9\n");
    m_chooser.willChoose({QUrl::fromLocalFile(latin1)});
    studio.lyrics().attachLRCFileViaPanel();
    EXPECT_EQ(studio.library().tracks().first().lyricsPath, elsewhere);

    // The next start of the track reads the attached file again.
    studio.player().playTrack(studio.library().tracks().first(), studio.library().tracks());
    ASSERT_TRUE(waitUntil([&] { return studio.player().lyricsState()->lineTexts().size() == 3; }));
}

// A started track's lyrics beside its file are read; a track without any shows none, and the file name
// the views offer follows the track.
TEST_F(StudioLyricsTest, aStartedTrackBringsItsOwnLyricsOrNone)
{
    makeWav(QStringLiteral("with.wav"), 3.0);
    makeWav(QStringLiteral("without.flac"), 3.0);
    // The lyrics are written before the library starts, so they already lie beside the track when
    // the folder is scanned.
    writeFile(QDir(musicFolder()).filePath(QStringLiteral("with.lrc")), "[00:00.10]la\n[00:00.20]di\n");
    LyricsStudio& studio = startLyrics();
    ASSERT_EQ(studio.library().trackCount(), 2);
    // Finds a track by its file name, so the test does not depend on the library's order. A
    // missing name is recorded as a failure but does not stop the test, which then goes on with an
    // empty track.
    const auto trackFile = [&](const QString& name) {
        for (const AudioTrack& track : studio.library().tracks())
            if (track.url.fileName() == name)
                return track;
        ADD_FAILURE() << "no " << name.toStdString();
        return AudioTrack();
    };
    EXPECT_EQ(studio.lyrics().currentFileBaseName(), QString());
    QSignalSpy names(&studio.lyrics(), &StudioLyrics::currentFileBaseNameChanged);

    studio.player().playTrack(trackFile(QStringLiteral("with.wav")), studio.library().tracks());
    // The lyrics come in after the track has started, so they are waited for; their lines can be
    // compared only then.
    ASSERT_TRUE(waitUntil([&] { return studio.lyrics().hasActiveLyrics(); }));
    EXPECT_EQ(studio.player().lyricsState()->lineTexts(), (QStringList {QStringLiteral("la"), QStringLiteral("di")}));
    EXPECT_EQ(studio.lyrics().currentFileBaseName(), QStringLiteral("with"));
    EXPECT_GE(names.size(), 1);

    studio.player().playTrack(trackFile(QStringLiteral("without.flac")), studio.library().tracks());
    // The first track left lyrics active, so this wait ends only once the change of track has
    // cleared them.
    ASSERT_TRUE(waitUntil([&] { return !studio.lyrics().hasActiveLyrics(); }));
    EXPECT_EQ(studio.lyrics().currentFileBaseName(), QStringLiteral("without"));
    EXPECT_EQ(studio.lyrics().formatTimestamp(-3), QStringLiteral("00:00.00")) << "no time before the start";
}

} // namespace
