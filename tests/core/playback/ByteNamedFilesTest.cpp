// Files whose names are bytes in old encodings, beside valid UTF-8 names and names with a line break or a
// leading dash, end to end: scanned, played through the tests' private sound server, tagged, renamed,
// found as duplicates, stored in the library file and in playlists, and moved to the Trash.
#include "PlaybackFixtures.h"

#include "core/artwork/ArtworkDiskCache.h"
#include "core/audio/file/AudioFile.h"
#include "core/audio/output/AudioOutputFactory.h"
#include "core/duplicates/MusicDuplicateFinder.h"
#include "core/library/MusicLibraryScanner.h"
#include "core/library/MusicLibraryStore.h"
#include "core/lyrics/LyricsParserEngine.h"
#include "core/playback/MusicPlaybackEngine.h"
#include "core/playlists/PlaylistIOService.h"
#include "core/tags/AudioTagEditorEngine.h"
#include "kit/files/ZorvFileSystem.h"
#include "kit/files/ZorvTrash.h"
#include "support/ByteNamedFiles.h"
#include "support/ExternalTool.h"
#include "support/MonitorRecorder.h"
#include "support/SoundServerTools.h"
#include "support/TemporaryHome.h"

#include <QTemporaryDir>
#include <QUtf8StringView>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

// A quarter of a second at 44100 Hz.
constexpr std::int64_t toneFrames = 11'025;

// Builds a folder with a byte name and one tone file for each entry of byteNames(). m_files and
// m_tones share the index of that list, so the tests can go from a path to its tone and to the
// description shown in a failure.
class ByteNamedFilesTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ensureCoreApplication(); }

    void SetUp() override
    {
        // The path is built from raw bytes and handed to mkdir as it is; a detour through QString
        // could not carry bytes that are not UTF-8.
        m_folder = ZorvFilePath(m_root.path()).child(QByteArrayView(byteNamedFolder()));
        ASSERT_EQ(::mkdir(m_folder.c_str(), 0755), 0);
        // Each file holds its own stretch of one signal, so that the recording shows which one played.
        for (qsizetype i = 0; i < byteNames().size(); ++i) {
            // Written under a plain name first, since the writer takes its name as a QString, then
            // renamed to the raw bytes. File 2, for instance, holds frames 22,050 to 33,074 of the
            // signal.
            ToneFile tone = writeToneFile(m_root.path(), QStringLiteral("tone%1").arg(i), 44100, 16, i * toneFrames, toneFrames,
                                          QStringLiteral("flac"));
            const ZorvFilePath path = m_folder.child(QByteArrayView(byteNames()[i].stem + ".flac"));
            ASSERT_EQ(std::rename(QFile::encodeName(tone.path).constData(), path.c_str()), 0) << byteNames()[i].what;
            m_files.append(path);
            m_tones.push_back(std::move(tone));
        }
    }
    void TearDown() override
    {
        // Both folders are emptied here, before the destructors of the members remove them.
        removeContents(m_root.path());
        removeContents(m_home.path());
    }

    QList<AudioTrack> scan() { return MusicLibraryScanner(m_artwork).scan({m_folder.toStoredText()}, {}).tracks; }

    // The scanned track of each file, in the order of byteNames().
    QList<AudioTrack> scannedInNameOrder()
    {
        // A scan need not return the tracks in the order of byteNames(), so each file is looked up
        // by its path. The checks are EXPECT because ASSERT works only in functions returning
        // void; a missing file therefore shortens the list, and callers compare the size before
        // they index it. The size check at the end also catches a track too many.
        const QList<AudioTrack> tracks = scan();
        QList<AudioTrack> ordered;
        for (const ZorvFilePath& file : m_files) {
            const auto found = std::find_if(tracks.cbegin(), tracks.cend(), [&](const AudioTrack& track) {
                return ZorvFilePath::fromUrl(track.url) == file;
            });
            EXPECT_NE(found, tracks.cend()) << file.displayText().toStdString();
            if (found != tracks.cend())
                ordered.append(*found);
        }
        EXPECT_EQ(tracks.size(), m_files.size());
        return ordered;
    }

    TemporaryHome m_home;
    QTemporaryDir m_root;
    // Takes its folder from m_home, which must therefore be declared before it.
    ArtworkDiskCache m_artwork {m_home.cacheHome()};
    ZorvFilePath m_folder;
    QList<ZorvFilePath> m_files;
    std::vector<ToneFile> m_tones;
};

std::string what(qsizetype index) { return byteNames()[index].what; }

TEST_F(ByteNamedFilesTest, everyFileIsScannedStoredLoadedAndPlayedThroughTheSoundServer)
{
    // Checked before anything is played, so that the test tones cannot end up in the user's own
    // sound server.
    ASSERT_TRUE(qEnvironmentVariableIsSet("PULSE_SERVER")) << "these tests play only into the tests' own sound server";
    const QList<AudioTrack> scanned = scannedInNameOrder();
    ASSERT_EQ(scanned.size(), m_files.size());
    // The encoded forms are compared because they show each byte of the name: 0xFA appears as %FA,
    // which a decoded name could not represent.
    for (qsizetype i = 0; i < scanned.size(); ++i)
        EXPECT_EQ(scanned[i].url.toEncoded(), m_files[i].toUrl().toEncoded()) << what(i);
    EXPECT_TRUE(scanned[0].url.toEncoded().endsWith("/m%FAsica/caf%E9%20latin1.flac")) << scanned[0].url.toEncoded().toStdString();

    MusicLibraryStore store(m_home.filePath(QStringLiteral("store")));
    store.saveLibrary({scanned, {}, std::nullopt});
    QFile libraryFile(store.libraryFilePath());
    ASSERT_TRUE(libraryFile.open(QIODevice::ReadOnly));
    const QByteArray stored = libraryFile.readAll();
    // A lone 0xE9 byte would make the file invalid as UTF-8; written as the three characters %E9
    // it is harmless and still leads back to the same file.
    EXPECT_TRUE(QUtf8StringView(stored).isValidUtf8());
    EXPECT_TRUE(stored.contains("m%FAsica/caf%E9%20latin1.flac"));
    EXPECT_TRUE(stored.contains("/%E9%9F%B3%E6%A5%BD%20%E3%83%86%E3%82%B9%E3%83%88.flac")) << "UTF-8 names as always";
    const QList<AudioTrack> loaded = store.loadLibrary().tracks;
    ASSERT_EQ(loaded.size(), scanned.size());
    for (qsizetype i = 0; i < loaded.size(); ++i) {
        // Matched by id, so the check does not rely on the store keeping the order of the tracks.
        const auto same = std::find_if(scanned.cbegin(), scanned.cend(), [&](const AudioTrack& track) { return track.id == loaded[i].id; });
        ASSERT_NE(same, scanned.cend());
        EXPECT_EQ(loaded[i].url, same->url) << what(i);
        EXPECT_NO_THROW(AudioFile {ZorvFilePath::fromUrl(loaded[i].url)}) << what(i);
    }

    // The sink is switched and the recorder started before the engine exists, so the first frames
    // are not missed. The sink, the recorder and the tones share 44100 Hz and 16 bits, and the
    // volume is 1, because the recording is compared bit for bit.
    DefaultSinkSwitch sink(QStringLiteral("test_cd44"));
    MonitorRecorder recorder(QStringLiteral("test_cd44"), QStringLiteral("s16le"), 44100);
    ASSERT_TRUE(recorder.start());
    MusicPlaybackEngine engine(createAudioOutput(QStringLiteral("pulse")));
    engine.setVolume(1);
    engine.setSpectrumEnabled(false);
    QStringList errors;
    qsizetype finished = 0;
    engine.onError = [&](const QString& message) { errors.append(message); };
    // Each finished track starts the next one. After the last, finished equals the number of
    // tracks, nothing more is started and the wait below ends.
    engine.onTrackFinished = [&](const AudioTrack&) {
        if (++finished < loaded.size())
            engine.play(loaded[finished], 0);
    };
    engine.play(loaded[0], 0);
    ASSERT_TRUE(processEventsUntil([&] { return finished == loaded.size(); }, 30'000)) << finished << " finished";
    EXPECT_EQ(errors, QStringList());
    // A condition that never holds runs the event loop for the full 200 ms, so that the end of the
    // last tone still reaches the recorder.
    processEventsUntil([] { return false; }, 200);
    engine.shutdown();
    const PcmRecording recording = recorder.stop();

    std::vector<float> played(recording.samples.size());
    // Scales whole numbers to the range of the tone samples: with 16 bits the divisor is 32,768,
    // so 16,384 becomes 0.5.
    for (std::size_t i = 0; i < played.size(); ++i)
        played[i] = static_cast<float>(recording.samples[i] / std::ldexp(1.0, recording.bits - 1));
    // Any position will do, since the recording starts before the first tone; what counts is that
    // each stretch appears whole and unaltered.
    for (std::size_t i = 0; i < m_tones.size(); ++i)
        EXPECT_GE(findExactly(played, m_tones[i].samples, 2), 0) << what(static_cast<qsizetype>(i)) << " was not heard bit for bit";
}

TEST_F(ByteNamedFilesTest, tagsLyricsDuplicatesPlaylistsRenamesAndTheTrashWorkForEveryName)
{
    // Tags written and read back; metaflac reads the same through a link with a plain name.
    for (qsizetype i = 0; i < m_files.size(); ++i) {
        // The existing tags are read first and only two fields changed, so the write puts the
        // others back as they were.
        AudioTagMetadata metadata = AudioTagEditorEngine::readMetadata(m_files[i]);
        metadata.title = QStringLiteral("Title %1").arg(i);
        metadata.trackNumber = static_cast<int>(i + 1);
        AudioTagEditorEngine::writeMetadata(metadata, m_files[i]);
        EXPECT_EQ(AudioTagEditorEngine::readMetadata(m_files[i]).title, metadata.title) << what(i);
        const QString link = m_root.filePath(QStringLiteral("link.flac"));
        // The same link name serves each file in turn, and symlink fails if the name already
        // exists.
        QFile::remove(link);
        ASSERT_EQ(::symlink(m_files[i].c_str(), QFile::encodeName(link).constData()), 0);
        const ExternalToolRun metaflac = runExternalTool(QStringLiteral("metaflac"), {QStringLiteral("--show-tag=TITLE"), link});
        EXPECT_EQ(metaflac.out.trimmed(), QStringLiteral("TITLE=Title %1").arg(i)) << what(i) << metaflac.err.toStdString();
        QFile::remove(link);

        const ZorvFilePath sidecar = LyricsParserEngine::saveSidecar(QStringLiteral("[00:01.00]line %1\n").arg(i), m_files[i]);
        EXPECT_EQ(sidecar, m_files[i].withSuffix(".lrc")) << what(i);
        const std::optional<ParsedLyrics> lyrics = LyricsParserEngine::loadSidecar(m_files[i]);
        ASSERT_TRUE(lyrics) << what(i);
        EXPECT_EQ(lyrics->lines.value(0).text, QStringLiteral("line %1").arg(i)) << what(i);
    }
    // Scanned only now, after the lyrics were saved, so that each track carries the path of its
    // sidecar.
    const QList<AudioTrack> tracks = scannedInNameOrder();
    ASSERT_EQ(tracks.size(), m_files.size());
    for (qsizetype i = 0; i < tracks.size(); ++i)
        EXPECT_EQ(ZorvFilePath::fromStoredText(tracks[i].lyricsPath.value_or(QString())), m_files[i].withSuffix(".lrc")) << what(i);

    // A byte-for-byte copy under another such name is found, hashed by the bytes of both names.
    const ZorvFilePath copy = m_folder.child(QByteArrayView("\x93" "copy\x94.flac"));
    QFile original;
    // These calls return something that tests false on success, hence ASSERT_FALSE.
    ASSERT_FALSE(ZorvFileSystem::openForReading(m_files[0], original));
    ASSERT_FALSE(ZorvFileSystem::replaceAtomically(copy, {original.readAll()}));
    // The copy gets an id and a URL of its own, and keeps the other fields of the original, so the
    // finder sees two separate tracks.
    AudioTrack copied = tracks[0];
    copied.id = QUuid::createUuid();
    copied.url = copy.toUrl();
    const QList<DuplicateTrackGroup> groups = MusicDuplicateFinder::scan(tracks + QList<AudioTrack> {copied}, 0, true);
    // Just one group, holding the original and its copy: the other files contain different
    // stretches of the signal and must not be matched.
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0].kind, DuplicateMatchKind::exactSHA256);
    EXPECT_EQ(groups[0].tracks.size(), 2);

    // An exported playlist is UTF-8 and names the same files when imported.
    const ZorvFilePath playlist = m_folder.child(QByteArrayView("liste\xe9.m3u8"));
    PlaylistIOService::writeM3U8(tracks, playlist);
    QFile written;
    ASSERT_FALSE(ZorvFileSystem::openForReading(playlist, written));
    const QByteArray text = written.readAll();
    EXPECT_TRUE(QUtf8StringView(text).isValidUtf8());
    // The line breaks on both sides prove that the URL fills a whole line of the playlist.
    EXPECT_TRUE(text.contains("\nfile://" + QFile::encodeName(m_root.path()) + "/m%FAsica/caf%E9%20latin1.flac\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("/new%0Aline.flac\n")) << "a line break in a name cannot end the line";
    QList<ZorvFilePath> imported;
    for (const QUrl& url : PlaylistIOService::importM3U(playlist).trackURLs)
        imported.append(ZorvFilePath::fromUrl(url));
    // Compares paths and order at once: the import must return the tracks as they were exported.
    EXPECT_EQ(imported, m_files);

    // Renamed after the tags: the new name is text, the folder keeps its bytes; then to the Trash.
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        AudioTrack track = tracks[i];
        // Set again to the values written to the tags above, so the expected name depends only on
        // i: file 0 has title "Title 0" and number 1.
        track.title = QStringLiteral("Title %1").arg(i);
        track.trackNumber = static_cast<int>(i + 1);
        const ZorvFilePath renamed = ZorvFilePath::fromUrl(AudioTagEditorEngine::renameTrackFile(track, FilenameTemplate::trackTitle));
        EXPECT_EQ(renamed.folder(), m_folder) << what(i);
        EXPECT_EQ(renamed.displayName(), AudioTagEditorEngine::formatFilename(track, FilenameTemplate::trackTitle)) << what(i);
        // m_files still holds the old paths, so this proves that the file was moved and not
        // copied.
        EXPECT_FALSE(ZorvFileSystem::exists(m_files[i])) << what(i);
        EXPECT_NO_THROW(AudioFile {renamed}) << what(i);

        // The audio file now has a plain name, but its lyrics still lie under the old one, so they
        // are what takes the raw bytes to the Trash.
        const ZorvTrash::Outcome trashed = ZorvTrash::moveToTrash(m_files[i].withSuffix(".lrc"));
        ASSERT_TRUE(trashed.trashedAs) << what(i) << trashed.failure.toStdString();
        // The Trash must keep the file name byte for byte, in its files folder.
        EXPECT_EQ(*trashed.trashedAs, ZorvTrash::homeTrash().child(QByteArrayView("files")).child(m_files[i].withSuffix(".lrc").fileName()))
            << what(i);
        EXPECT_FALSE(ZorvFileSystem::exists(m_files[i].withSuffix(".lrc"))) << what(i);
    }
}

} // namespace
