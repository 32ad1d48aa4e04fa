/*
 * Scans real files, most of them encoded by ffmpeg for the test, and checks the records that come
 * back. The fixture gives a test its own music folder, artwork cache and scanner. Many tests scan
 * twice: the first result, keyed by path through recordsByPath, goes into the second scan as the
 * known records, which shows what is reused, read again, kept or dropped. Files holding just "x"
 * stand in where only paths, sizes and times matter. The last two tests sort hand-made records
 * without touching the disk.
 */
#include "core/library/MusicLibraryScanner.h"

#include "core/artwork/ArtworkDiskCache.h"
#include "support/DsdFixtures.h"
#include "support/ExternalTool.h"
#include "support/FileFixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// Root passes every permission check on files and folders. `run` runs on a thread of its own that has
// given up that power for good, so that folder permissions hold for it as for any other user.
// Capabilities belong to a thread: the test's own thread keeps them.
void runAsAnyUser(const std::function<void()>& run)
{
    // An ASSERT that fails in here leaves only this lambda: the failure is recorded, run is
    // skipped, and the caller carries on after the join.
    std::thread thread([&] {
        // Process id 0 means the calling thread.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        // Version 3 of the interface spreads the capability bits over two 32-bit elements. Both
        // bits cleared below have numbers under 32, so they sit in element 0.
        __user_cap_data_struct capabilities[_LINUX_CAPABILITY_U32S_3]{};
        // Reads the present sets first, so that capset gives back the others unchanged.
        ASSERT_EQ(::syscall(SYS_capget, &header, capabilities), 0);
        constexpr std::uint32_t permissionOverride = (1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH);
        capabilities[0].effective &= ~permissionOverride;
        // A capability gone from the permitted set cannot be raised again, so nothing in run can
        // win it back. Threads that run starts inherit the reduced sets. For a user without these
        // capabilities, clearing them changes nothing.
        capabilities[0].permitted &= ~permissionOverride;
        ASSERT_EQ(::syscall(SYS_capset, &header, capabilities), 0);
        run();
    });
    // Waiting here keeps whatever run captured by reference alive, and lets the caller read its
    // results without a lock.
    thread.join();
}

// Shared setup and helpers. GoogleTest builds a new instance for each test, so no files or cached
// pictures carry over from one to the next.
class MusicLibraryScannerTest : public ::testing::Test {
protected:
    // A tone encoded by ffmpeg; `extra` adds codec options and tags.
    QString audio(const QString& relativePath, const QStringList& extra, double seconds = 1, int rate = 44100)
    {
        // Returns the full path and makes the parent folders first, since ffmpeg does not. The
        // generated sine is mono; "-ac 2" makes it stereo, which the channel count checks rely on.
        const QString path = m_root.filePath(relativePath);
        QDir().mkpath(QFileInfo(path).path());
        QStringList arguments = {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                                 QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("sine=frequency=330:sample_rate=%1:duration=%2").arg(rate).arg(seconds),
                                 QStringLiteral("-ac"), QStringLiteral("2")};
        // The extra options stand after the input and before the path, so ffmpeg applies them to
        // the output file.
        arguments << extra << path;
        const ExternalToolRun run = runExternalTool(QStringLiteral("ffmpeg"), arguments);
        // EXPECT and not ASSERT: a function that returns a value cannot use ASSERT. A failed
        // encoding is reported here, and the path is returned all the same.
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return path;
    }

    // Turns pairs into ffmpeg arguments, so {"title", "Keep"} becomes "-metadata" followed by
    // "title=Keep".
    static QStringList tags(std::initializer_list<std::pair<const char*, const char*>> pairs)
    {
        QStringList list;
        for (const auto& [key, value] : pairs)
            list << QStringLiteral("-metadata") << QStringLiteral("%1=%2").arg(QString::fromUtf8(key), QString::fromUtf8(value));
        return list;
    }

    // Moves the time relative to what the file has now, so repeated calls add up: 0.4 and then 2
    // leave it 2.4 s later.
    static void shiftModificationTime(const QString& path, double seconds)
    {
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
        const double target = static_cast<double>(status.st_mtim.tv_sec) + status.st_mtim.tv_nsec / 1e9 + seconds;
        timeval times[2];
        // Splits the target into whole seconds and microseconds: 1,700,000,000.4 gives
        // 1,700,000,000 and about 400,000. The access time is set to the same value, because
        // utimes takes both.
        times[0] = times[1] = {static_cast<time_t>(target), static_cast<suseconds_t>((target - std::floor(target)) * 1e6)};
        ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
    }

    // The length ffprobe gives the container, in seconds (0 when it cannot tell).
    static double probedDuration(const QString& path)
    {
        const ExternalToolRun probe = runExternalTool(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"), QStringLiteral("format=duration"),
             QStringLiteral("-of"), QStringLiteral("default=nw=1:nk=1"), path});
        EXPECT_EQ(probe.exitCode, 0) << probe.err.toStdString();
        // Text that is no number, such as "N/A", converts to 0, so callers check for a length
        // above 0 before dividing by it.
        return probe.out.trimmed().toDouble();
    }

    QTemporaryDir m_root;
    // A folder apart from m_root, so a scan of m_root does not run into the cache's files.
    QTemporaryDir m_cacheFolder;
    // Members are built in the order they are declared: the cache needs its folder's path and the
    // scanner needs the cache, so this order must stay.
    ArtworkDiskCache m_cache{m_cacheFolder.path()};
    MusicLibraryScanner m_scanner{m_cache};
};

TEST_F(MusicLibraryScannerTest, readsTechnicalPropertiesOfEveryFormat)
{
    // The expected codec follows the content where one extension can hold several: .m4a gives alac
    // or m4a, .oga gives flac or vorbis. The depth reads 16 for the lossy formats and also for
    // 8-bit WAV, and ffmpeg's FLAC encoder turns "s32" samples into 24 bits.
    const struct {
        const char* name;
        QStringList encoding;
        int rate;
        AudioCodecKind codec;
        int bitDepth;
    } cases[] = {
        {"a/cd.flac", {QStringLiteral("-c:a"), QStringLiteral("flac")}, 44100, AudioCodecKind::flac, 16},
        {"a/hires.flac", {QStringLiteral("-c:a"), QStringLiteral("flac"), QStringLiteral("-sample_fmt"), QStringLiteral("s32")}, 192000, AudioCodecKind::flac, 24},
        {"a/alac.m4a", {QStringLiteral("-c:a"), QStringLiteral("alac"), QStringLiteral("-sample_fmt"), QStringLiteral("s32p")}, 96000, AudioCodecKind::alac, 24},
        {"a/aac.m4a", {QStringLiteral("-c:a"), QStringLiteral("aac")}, 44100, AudioCodecKind::m4a, 16},
        {"a/x.mp3", {QStringLiteral("-c:a"), QStringLiteral("libmp3lame")}, 44100, AudioCodecKind::mp3, 16},
        {"a/x.wav", {QStringLiteral("-c:a"), QStringLiteral("pcm_s24le")}, 96000, AudioCodecKind::wav, 24},
        {"a/x.aiff", {QStringLiteral("-c:a"), QStringLiteral("pcm_s16be")}, 44100, AudioCodecKind::aiff, 16},
        {"a/eight.wav", {QStringLiteral("-c:a"), QStringLiteral("pcm_u8")}, 22050, AudioCodecKind::wav, 16},
        {"a/x.caf", {QStringLiteral("-c:a"), QStringLiteral("alac")}, 48000, AudioCodecKind::caf, 16},
        {"a/x.ogg", {QStringLiteral("-c:a"), QStringLiteral("libvorbis")}, 44100, AudioCodecKind::vorbis, 16},
        {"a/x.opus", {QStringLiteral("-c:a"), QStringLiteral("libopus")}, 48000, AudioCodecKind::opus, 16},
        {"a/flac.oga", {QStringLiteral("-c:a"), QStringLiteral("flac")}, 48000, AudioCodecKind::flac, 16},
        {"a/vorbis.oga", {QStringLiteral("-c:a"), QStringLiteral("libvorbis")}, 48000, AudioCodecKind::vorbis, 16},
        {"a/hires.wv", {QStringLiteral("-c:a"), QStringLiteral("wavpack"), QStringLiteral("-sample_fmt"), QStringLiteral("s32p")}, 96000, AudioCodecKind::wavpack, 32},
        {"a/cd.wv", {QStringLiteral("-c:a"), QStringLiteral("wavpack")}, 44100, AudioCodecKind::wavpack, 16},
        {"a/x.tta", {QStringLiteral("-c:a"), QStringLiteral("tta")}, 44100, AudioCodecKind::tta, 16},
    };
    // All files are made before the one scan, so it meets the formats side by side.
    for (const auto& c : cases)
        audio(QString::fromLatin1(c.name), c.encoding, 2, c.rate);

    const MusicLibraryScanner::ScanResult result = m_scanner.scan({m_root.path()}, {});
    // An equal count shows that no format was skipped. It has to hold before the lookups below,
    // which would otherwise compare against default records.
    ASSERT_EQ(result.tracks.size(), static_cast<qsizetype>(std::size(cases)));
    const QHash<QString, AudioTrack> found = MusicLibraryScanner::recordsByPath(result.tracks);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AudioTrack& track = found.value(m_root.filePath(QString::fromLatin1(c.name)));
        EXPECT_EQ(track.codec, c.codec);
        EXPECT_EQ(track.sampleRate, c.rate);
        EXPECT_EQ(track.bitDepth, c.bitDepth);
        EXPECT_EQ(track.channelCount, 2);
        EXPECT_NEAR(track.duration, 2.0, c.codec.isLossless() ? 0.1 : 0.06);
        // The average bitrate from the file's size on disk and ffprobe's length of it.
        const QString path = m_root.filePath(QString::fromLatin1(c.name));
        const qint64 size = QFileInfo(path).size();
        EXPECT_EQ(track.fileSizeBytes, size);
        const double probedSeconds = probedDuration(path);
        ASSERT_GT(probedSeconds, 0);
        ASSERT_TRUE(track.bitrateKbps);
        // Bytes times 8 over seconds gives bits per second, and a further 1000 gives kbps. For
        // a/x.wav, 96,000 frames of 2 channels with 3 bytes over 2 s are 1,152,000 bytes, so about
        // 4608 kbps, the header aside.
        EXPECT_NEAR(*track.bitrateKbps, size * 8 / probedSeconds / 1000, 1);
        EXPECT_TRUE(track.fileModifiedAt);
    }
}

TEST_F(MusicLibraryScannerTest, dsdFilesAreNamedByTheirRateAndWavPackHybridsByTheirCorrectionFile)
{
    // The last argument counts samples per channel: 2,822,400 at that same rate is 1 s. The file
    // below has as many at twice the rate, so it lasts 0.5 s. The names come from the multiple of
    // 44,100 Hz: 2,822,400 / 44,100 = 64.
    writeFixtureFile(m_root.filePath(QStringLiteral("dsd/64.dsf")), dsfFile(2'822'400, 2, 2'822'400));
    writeFixtureFile(m_root.filePath(QStringLiteral("dsd/128.dsf")), dsfFile(5'644'800, 2, 5'644'800 / 2));
    // A lossless source, encoded by WavPack's own tool in hybrid mode at 256 kbps, with and without
    // the correction file that makes it lossless.
    const QString source = audio(QStringLiteral("source.wav"), {QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")}, 2);
    // The two runs differ in "-c", which makes wavpack write the .wvc file beside the .wv file.
    for (const QStringList& arguments : {QStringList{QStringLiteral("-q"), QStringLiteral("-b256"), source, QStringLiteral("-o"), m_root.filePath(QStringLiteral("wv/lossy.wv"))},
                                         QStringList{QStringLiteral("-q"), QStringLiteral("-b256"), QStringLiteral("-c"), source, QStringLiteral("-o"), m_root.filePath(QStringLiteral("wv/corrected.wv"))}}) {
        QDir().mkpath(m_root.filePath(QStringLiteral("wv")));
        const ExternalToolRun made = runExternalTool(QStringLiteral("wavpack"), arguments);
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    }
    // Without the correction file, corrected.wv would be as lossy as the other one and the codec
    // check below would fail for the wrong reason.
    ASSERT_TRUE(QFile::exists(m_root.filePath(QStringLiteral("wv/corrected.wvc"))));

    const QHash<QString, AudioTrack> found =
        MusicLibraryScanner::recordsByPath(m_scanner.scan({m_root.filePath(QStringLiteral("dsd")), m_root.filePath(QStringLiteral("wv"))}, {}).tracks);
    // Two DSD and two WavPack files. source.wav lies in the root, outside the two scanned folders,
    // and so does not count.
    ASSERT_EQ(found.size(), 4) << "the correction file is no track of its own";

    const AudioTrack dsd64 = found.value(m_root.filePath(QStringLiteral("dsd/64.dsf")));
    EXPECT_EQ(dsd64.codec, AudioCodecKind::dsd);
    EXPECT_EQ(dsd64.sampleRate, 2'822'400);
    EXPECT_EQ(dsd64.bitDepth, 1);
    EXPECT_EQ(dsd64.channelCount, 2);
    EXPECT_NEAR(dsd64.duration, 1.0, 1e-6) << "the padding of the last block is no audio";
    EXPECT_TRUE(dsd64.isHiRes());
    EXPECT_EQ(dsd64.shortQualityPill(), QStringLiteral("DSD64"));
    const AudioTrack dsd128 = found.value(m_root.filePath(QStringLiteral("dsd/128.dsf")));
    EXPECT_EQ(dsd128.sampleRate, 5'644'800);
    EXPECT_NEAR(dsd128.duration, 0.5, 1e-6);
    EXPECT_EQ(dsd128.shortQualityPill(), QStringLiteral("DSD128"));

    const AudioTrack lossy = found.value(m_root.filePath(QStringLiteral("wv/lossy.wv")));
    EXPECT_EQ(lossy.codec, AudioCodecKind::wavpackLossy);
    EXPECT_FALSE(lossy.isLossless());
    // The first 14 characters are exactly "WAVPACK LOSSY " with its space; what follows is left
    // open here.
    EXPECT_EQ(lossy.shortQualityPill().left(14), QStringLiteral("WAVPACK LOSSY "));
    const AudioTrack corrected = found.value(m_root.filePath(QStringLiteral("wv/corrected.wv")));
    EXPECT_EQ(corrected.codec, AudioCodecKind::wavpack);
    EXPECT_TRUE(corrected.isLossless());
    EXPECT_NEAR(corrected.duration, 2.0, 0.01);
}

TEST_F(MusicLibraryScannerTest, collectsEachSupportedFileOnce)
{
    // kept gathers the paths that must be found. The files made without being added to it are the
    // ones the scan has to pass over: one in a hidden folder and two with unsupported extensions.
    QStringList kept = {audio(QStringLiteral("Music/one.flac"), {}), audio(QStringLiteral("Music/Sub/Deeper/two.MP3"), {QStringLiteral("-f"), QStringLiteral("mp3")})};
    audio(QStringLiteral("Music/.hidden/three.flac"), {});
    kept.append(audio(QStringLiteral("Music/Sub/four.opus"), {QStringLiteral("-c:a"), QStringLiteral("libopus")}));
    // Speex works at low sample rates, so the 44,100 Hz tone is resampled for it.
    audio(QStringLiteral("Music/skip.spx"), {QStringLiteral("-c:a"), QStringLiteral("libspeex"), QStringLiteral("-ar"), QStringLiteral("16000")});
    audio(QStringLiteral("Music/skip.aifc"), {QStringLiteral("-f"), QStringLiteral("aiff")});
    // Following this link would bring the files of Sub a second time under another path.
    ASSERT_TRUE(QFile::link(m_root.filePath(QStringLiteral("Music/Sub")), m_root.filePath(QStringLiteral("Music/Linked"))));

    // The inner folder is watched too, and written with "..": its files still come once.
    const MusicLibraryScanner::ScanResult result = m_scanner.scan(
        {m_root.filePath(QStringLiteral("Music")), m_root.filePath(QStringLiteral("Music/Sub/../Sub"))}, {});
    QStringList paths;
    for (const AudioTrack& track : result.tracks)
        paths.append(track.url.toLocalFile());
    // Sorted on both sides, because only the set of paths matters here, duplicates included.
    paths.sort();
    QStringList expected = kept;
    expected.sort();
    EXPECT_EQ(paths, expected);
    EXPECT_TRUE(result.unavailableFolders.isEmpty());
}

TEST_F(MusicLibraryScannerTest, tagsFileNamesArtworkAndLyrics)
{
    audio(QStringLiteral("tagged.flac"), tags({{"title", "Night Songs"}, {"artist", "The Owls"}, {"album", "Dusk"},
                                                {"genre", "Folk"}, {"date", "1999"}, {"track", "3"}, {"disc", "2"}}));
    // No tags, so the number, artist and title have to come from the three parts of the name. A
    // name of one part, as in the next file, gives only a title.
    audio(QStringLiteral("07 - Nina - Blue Moon.mp3"), {});
    audio(QStringLiteral("justaname.wav"), {});
    QFile lyrics(m_root.filePath(QStringLiteral("justaname.lrc")));
    ASSERT_TRUE(lyrics.open(QIODevice::WriteOnly));
    lyrics.write("[00:01.00]la");
    // Closing writes out the buffered text before the scan looks at the folder.
    lyrics.close();

    const QHash<QString, AudioTrack> found = MusicLibraryScanner::recordsByPath(m_scanner.scan({m_root.path()}, {}).tracks);
    const AudioTrack tagged = found.value(m_root.filePath(QStringLiteral("tagged.flac")));
    EXPECT_EQ(tagged.title, QStringLiteral("Night Songs"));
    EXPECT_EQ(tagged.artist, QStringLiteral("The Owls"));
    EXPECT_EQ(tagged.album, QStringLiteral("Dusk"));
    EXPECT_EQ(tagged.genre, QStringLiteral("Folk"));
    EXPECT_EQ(tagged.year, 1999);
    EXPECT_EQ(tagged.trackNumber, 3);
    EXPECT_EQ(tagged.discNumber, 2);

    const AudioTrack named = found.value(m_root.filePath(QStringLiteral("07 - Nina - Blue Moon.mp3")));
    EXPECT_EQ(named.title, QStringLiteral("Blue Moon"));
    EXPECT_EQ(named.artist, QStringLiteral("Nina"));
    EXPECT_EQ(named.trackNumber, 7);

    const AudioTrack plain = found.value(m_root.filePath(QStringLiteral("justaname.wav")));
    EXPECT_EQ(plain.title, QStringLiteral("justaname"));
    EXPECT_EQ(plain.artist, QString());
    // The lyrics file is found by its name: same folder, same base name, extension .lrc.
    EXPECT_EQ(plain.lyricsPath, m_root.filePath(QStringLiteral("justaname.lrc")));
    EXPECT_FALSE(plain.hasEmbeddedArtwork);
}

TEST_F(MusicLibraryScannerTest, embeddedPicturesLandInTheArtworkCache)
{
    const QString cover = m_root.filePath(QStringLiteral("cover.png"));
    ASSERT_EQ(runExternalTool(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                                                         QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                         QStringLiteral("color=c=red:s=64x64"), QStringLiteral("-frames:v"),
                                                         QStringLiteral("1"), cover}).exitCode, 0);
    // The songs go into a folder of their own, and only that folder is scanned.
    const QString song = m_root.filePath(QStringLiteral("Album/with art.mp3"));
    QDir().mkpath(QFileInfo(song).path());
    ASSERT_EQ(runExternalTool(QStringLiteral("ffmpeg"),
                              {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                               QStringLiteral("-i"), QStringLiteral("sine=duration=1"), QStringLiteral("-i"), cover,
                               QStringLiteral("-map"), QStringLiteral("0"), QStringLiteral("-map"), QStringLiteral("1"),
                               QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-id3v2_version"),
                               QStringLiteral("3"), song}).exitCode, 0);

    // A byte for byte copy, so both files hold the very same picture and must end up with one
    // cache key.
    ASSERT_TRUE(QFile::copy(song, m_root.filePath(QStringLiteral("Album/same art.mp3"))));

    const QList<AudioTrack> first = m_scanner.scan({m_root.filePath(QStringLiteral("Album"))}, {}).tracks;
    ASSERT_EQ(first.size(), 2);
    for (const AudioTrack& track : first) {
        ASSERT_TRUE(track.hasEmbeddedArtwork);
        ASSERT_EQ(track.artworkCacheKey, first[0].artworkCacheKey) << "one picture, one cache file";
    }
    // The key is optional and is dereferenced from here on, so the test stops if it is missing.
    ASSERT_TRUE(first[0].artworkCacheKey);
    EXPECT_TRUE(m_cache.hasCachedFile(*first[0].artworkCacheKey));

    // A rescan of the unchanged files notices the lost cache file and stores the picture again; both
    // tracks keep their identity and their artwork.
    QFile::remove(m_cache.pictureFilePath(*first[0].artworkCacheKey));
    // The songs themselves have not changed, so a scan that merely reused the known records would
    // leave the cache without its picture.
    const QList<AudioTrack> second = m_scanner.scan({m_root.filePath(QStringLiteral("Album"))}, MusicLibraryScanner::recordsByPath(first)).tracks;
    ASSERT_EQ(second.size(), 2);
    for (qsizetype i = 0; i < second.size(); ++i) {
        // Comparing by index works because both scans see the same files and return them in the
        // same sorted order.
        EXPECT_EQ(second[i].id, first[i].id);
        EXPECT_EQ(second[i].artworkCacheKey, first[0].artworkCacheKey);
    }
    EXPECT_TRUE(m_cache.hasCachedFile(*first[0].artworkCacheKey));
}

TEST_F(MusicLibraryScannerTest, rescansReuseUnchangedRecords)
{
    const QString path = audio(QStringLiteral("keep.mp3"), tags({{"title", "Keep"}}));
    // On a whole second, as the library file stores it, so that the shifts below are measured from there.
    const timeval wholeSecond[2] = {{1'700'000'000, 0}, {1'700'000'000, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), wholeSecond), 0);
    // value(0) gives a default record if the scan found nothing; the time check below would then
    // fail.
    AudioTrack known = m_scanner.scan({m_root.path()}, {}).tracks.value(0);
    // Plays, rating, favourite mark and the early date are things no reading of the file could
    // bring back. If they are still there after a scan, they came from the known record.
    known.playCount = 12;
    known.rating = 4;
    known.isFavorite = true;
    known.dateAdded = QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    ASSERT_EQ(known.fileModifiedAt, QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC));

    // Added after the first scan, so known has no lyrics path. It is picked up only once the song
    // itself is read again, at the end of the test.
    QFile lrc(m_root.filePath(QStringLiteral("keep.lrc")));
    ASSERT_TRUE(lrc.open(QIODevice::WriteOnly));
    lrc.close();
    EXPECT_EQ(m_scanner.scan({m_root.path()}, MusicLibraryScanner::recordsByPath({known})).tracks, QList<AudioTrack>{known})
        << "unchanged: the record comes back as it was, new lyrics file or not";

    shiftModificationTime(path, 0.4);
    EXPECT_EQ(m_scanner.scan({m_root.path()}, MusicLibraryScanner::recordsByPath({known})).tracks.value(0), known) << "0.4 s later is the same file";

    // Counted from the time already moved by 0.4 s, so the file is now 2.4 s later than the record
    // says and has to be read again.
    shiftModificationTime(path, 2);
    // The file's properties are read anew, while the id and what the user gave the track are
    // carried over from the known record.
    const AudioTrack reinspected = m_scanner.scan({m_root.path()}, MusicLibraryScanner::recordsByPath({known})).tracks.value(0);
    EXPECT_NE(reinspected, known);
    EXPECT_EQ(reinspected.id, known.id);
    EXPECT_EQ(reinspected.playCount, 12);
    EXPECT_EQ(reinspected.rating, 4);
    EXPECT_TRUE(reinspected.isFavorite);
    EXPECT_EQ(reinspected.dateAdded, known.dateAdded);
    EXPECT_EQ(reinspected.lyricsPath, lrc.fileName());
}

TEST_F(MusicLibraryScannerTest, unavailableFoldersKeepTheirTracks)
{
    const QString present = audio(QStringLiteral("here/a.mp3"), {});
    // A scanned record serves as the pattern; the path and play count are changed to make a track
    // on a drive that is not there.
    AudioTrack onDrive = m_scanner.scan({m_root.path()}, {}).tracks.value(0);
    onDrive.url = QUrl::fromLocalFile(QStringLiteral("/media/unplugged/Music/song.flac"));
    onDrive.playCount = 7;
    // The same record under another id and path, so what separates the two is their folder: one
    // can be opened, the other cannot.
    AudioTrack deleted = onDrive;
    deleted.id = QUuid::createUuid();
    deleted.url = QUrl::fromLocalFile(m_root.filePath(QStringLiteral("here/deleted.mp3")));

    // A known track whose file is missing is dropped if its watched folder could be read, and kept
    // if the folder is unavailable. Otherwise unplugging a drive would wipe its tracks and their
    // play counts.
    const MusicLibraryScanner::ScanResult result = m_scanner.scan(
        {m_root.filePath(QStringLiteral("here")), QStringLiteral("/media/unplugged/Music")},
        MusicLibraryScanner::recordsByPath({onDrive, deleted}));
    EXPECT_EQ(result.unavailableFolders, QStringList{QStringLiteral("/media/unplugged/Music")});
    const QHash<QString, AudioTrack> found = MusicLibraryScanner::recordsByPath(result.tracks);
    EXPECT_EQ(found.size(), 2) << "the deleted file is dropped, the unplugged one kept";
    EXPECT_EQ(found.value(onDrive.url.toLocalFile()), onDrive);
    EXPECT_TRUE(found.contains(present));
}

TEST_F(MusicLibraryScannerTest, progressIsThrottledAndEndsWithTheLastFile)
{
    // Five short files. Throttling may swallow the reports in between, so only the first and the
    // last are checked by number.
    for (int i = 0; i < 5; ++i)
        audio(QStringLiteral("p/%1.wav").arg(i), {}, 0.2);
    QList<std::pair<int, QString>> reports;
    m_scanner.scan({m_root.filePath(QStringLiteral("p"))}, {},
                   [&](int done, const QString& name) { reports.append({done, name}); });
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_EQ(reports.first().first, 1) << "the first file is reported at once";
    EXPECT_EQ(reports.last().first, 5) << "the last file is always reported";
    EXPECT_TRUE(reports.last().second.endsWith(QStringLiteral(".wav")));
}

TEST_F(MusicLibraryScannerTest, linksToFilesCountUnderTheirOwnPathWithTheTargetsSize)
{
    // 321 bytes that are no audio: the file is still listed, and the odd size shows that the
    // record describes the target and not the link.
    const QString target = writeFixtureFile(m_root.filePath(QStringLiteral("elsewhere/target.mp3")), QByteArray(321, 'x'));
    const QString music = m_root.filePath(QStringLiteral("music"));
    writeFixtureFile(music + QStringLiteral("/.hidden/in-hidden.mp3"), "x");
    const QString link = music + QStringLiteral("/link.mp3");
    // The target is relative to the link's own folder, so it leads out of music to elsewhere,
    // which is not scanned itself.
    ASSERT_EQ(::symlink("../elsewhere/target.mp3", QFile::encodeName(link).constData()), 0);
    ASSERT_EQ(::symlink("missing.mp3", QFile::encodeName(music + QStringLiteral("/broken.mp3")).constData()), 0);
    ASSERT_EQ(::symlink("../elsewhere", QFile::encodeName(music + QStringLiteral("/linked-folder")).constData()), 0);

    const QList<AudioTrack> tracks = m_scanner.scan({music}, {}).tracks;
    // Just link.mp3 counts. The hidden file, the broken link and the folder reached through a link
    // are left out.
    ASSERT_EQ(tracks.size(), 1);
    EXPECT_EQ(tracks[0].url.toLocalFile(), link);
    EXPECT_EQ(tracks[0].fileSizeBytes, 321);
    EXPECT_EQ(tracks[0].fileModifiedAt, QFileInfo(target).lastModified().toUTC());
}

TEST_F(MusicLibraryScannerTest, filesInFoldersThatCannotBeReadAreSkipped)
{
    // The same tree is scanned three times with other permissions on "locked", and each time just
    // the two files outside it may come back. The inner folder checks that nothing below it is
    // reached either.
    const QString music = m_root.filePath(QStringLiteral("music"));
    const QString locked = music + QStringLiteral("/locked");
    writeFixtureFile(locked + QStringLiteral("/a.flac"), "x");
    writeFixtureFile(locked + QStringLiteral("/inner/b.flac"), "x");
    QStringList readable = {writeFixtureFile(music + QStringLiteral("/open/c.flac"), "x"),
                            writeFixtureFile(music + QStringLiteral("/d.flac"), "x")};
    readable.sort();
    const struct {
        const char* what;
        mode_t mode;
    } cases[] = {
        {"neither listed nor searched", 0},
        {"searched but not listed", S_IXUSR | S_IXGRP | S_IXOTH},
        {"listed but not searched", S_IRUSR | S_IRGRP | S_IROTH},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), c.mode), 0);
        QStringList paths;
        runAsAnyUser([&] {
            // Tries both rights at once: opening the folder needs read permission, and stat on a
            // file inside needs search permission. In each case at least one must fail; if both
            // succeed, the permissions are not in force and the scan would prove nothing.
            const int listing = ::open(QFile::encodeName(locked).constData(), O_RDONLY | O_DIRECTORY);
            if (listing >= 0)
                ::close(listing);
            struct stat status {};
            const bool searchable = ::stat(QFile::encodeName(locked + QStringLiteral("/a.flac")).constData(), &status) == 0;
            ASSERT_FALSE(listing >= 0 && searchable) << "the folder's permissions must hold for this test";
            // The scanner is used from the other thread here, while the test's own thread waits in
            // the join.
            for (const AudioTrack& track : m_scanner.scan({music}, {}).tracks)
                paths.append(track.url.toLocalFile());
        });
        // Full access comes back before the checks, so the temporary folder can be deleted
        // whatever they find.
        ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), S_IRWXU), 0);
        paths.sort();
        EXPECT_EQ(paths, readable);
    }
}

// Files in several sub-folders, which the scan shares out between two threads.
TEST_F(MusicLibraryScannerTest, rescansOfManyFoldersReuseUnchangedRecordsAndNoticeChanges)
{
    constexpr int fileCount = 280;
    const QString music = m_root.filePath(QStringLiteral("music"));
    // Spreads the files over 7 sub-folders of 40 each: file 100 lies in folder 2 (100 % 7), file
    // 200 in folder 4.
    const auto fileName = [&](int i) { return music + QStringLiteral("/%1/%2.wav").arg(i % 7).arg(i); };
    for (int i = 0; i < fileCount; ++i)
        writeFixtureFile(fileName(i), "x");
    const QHash<QString, AudioTrack> known = MusicLibraryScanner::recordsByPath(m_scanner.scan({music}, {}).tracks);
    ASSERT_EQ(known.size(), fileCount);

    const QString grown = fileName(100), removed = fileName(200);
    // Going from 1 byte to 4 makes the change show in the size, even when the rewrite falls in the
    // same second as the first write.
    writeFixtureFile(grown, "xxxx");
    ASSERT_TRUE(QFile::remove(removed));
    const QString added = writeFixtureFile(music + QStringLiteral("/new.wav"), "x");

    const QHash<QString, AudioTrack> found = MusicLibraryScanner::recordsByPath(m_scanner.scan({music}, known).tracks);
    // 280 files, less the removed one, plus the new one, make 280 again, so the count alone would
    // not show either change. The lines below look at both.
    EXPECT_EQ(found.size(), fileCount);
    EXPECT_FALSE(found.contains(removed));
    ASSERT_TRUE(found.contains(added));
    EXPECT_FALSE(known.contains(added));
    EXPECT_EQ(found.value(grown).fileSizeBytes, 4);
    // A grown file is read again but stays the same track.
    EXPECT_EQ(found.value(grown).id, known.value(grown).id);
    // Counts records equal to their known version. The new file has none, so it is compared with a
    // default record and does not match, which leaves 280 - 2 = 278.
    int reused = 0;
    for (auto track = found.cbegin(); track != found.cend(); ++track)
        reused += track.value() == known.value(track.key()) ? 1 : 0;
    EXPECT_EQ(reused, fileCount - 2) << "all but the grown and the new file";
}

// Tracks that tie on every sort key stay in the order the folders were walked in, the file system's.
TEST_F(MusicLibraryScannerTest, tracksThatTieKeepTheWalkOrder)
{
    // Untagged files in 8 folders, with names that differ only in case, so all 16 tie on artist,
    // album, number and title. An unstable sort, or results gathered in the order threads finish,
    // would show up as another order.
    const QString music = m_root.filePath(QStringLiteral("music"));
    for (const char* folder : {"", "/a", "/a/inner", "/b", "/c", "/c/x/y", "/d", "/e"}) {
        writeFixtureFile(music + QString::fromLatin1(folder) + QStringLiteral("/same.wav"), "x");
        writeFixtureFile(music + QString::fromLatin1(folder) + QStringLiteral("/Same.flac"), "x");
    }
    QStringList walkOrder;
    // The independent reference for the walk order, with the same filters as in the walker's own
    // test.
    QDirIterator reference(music, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (reference.hasNext())
        walkOrder.append(reference.next());

    QStringList paths;
    for (const AudioTrack& track : m_scanner.scan({music}, {}).tracks)
        paths.append(track.url.toLocalFile());
    EXPECT_EQ(paths, walkOrder);
}

TEST(MusicLibraryScannerSort, artistAlbumTrackNumberTitle)
{
    // Builds a record with only the sort keys and an id, so nothing else can influence the order.
    const auto make = [](const char* artist, const char* album, std::optional<int> number, const char* title) {
        AudioTrack track;
        track.id = QUuid::createUuid();
        track.artist = QString::fromUtf8(artist);
        track.album = QString::fromUtf8(album);
        track.trackNumber = number;
        track.title = QString::fromUtf8(title);
        return track;
    };
    QList<AudioTrack> tracks = {make("beta", "A", 1, "x"),       make("Alpha", "B", std::nullopt, "a"),
                                make("alpha", "B", 2, "z"),       make("", "", std::nullopt, "lonely"),
                                make("Alpha", "a", 9, "first"),   make("Alpha", "B", std::nullopt, "B")};
    // Sorts in place. Under Alpha, album a comes before B whatever the case. Within B, number 2
    // (z) stands before the tracks without a number, which go by title: a, then B, where a plain
    // byte comparison would put B first. Then follow beta and, as an unknown artist, lonely.
    MusicLibraryScanner::sortForDisplay(tracks);
    QStringList titles;
    for (const AudioTrack& track : tracks)
        titles.append(track.title);
    EXPECT_EQ(titles.join(u','), QStringLiteral("first,z,a,B,x,lonely"));
}

TEST(MusicLibraryScannerSort, blankTextsCaseAndTiesKeepTheirPlaces)
{
    const struct {
        const char *artist, *album;
        std::optional<int> number;
        const char *title, *label;
    } cases[] = {
        {"", "", std::nullopt, "b", "L1"},
        {"Zed", "A", 1, "t", "L2"},
        {"  ", "", std::nullopt, "a", "L3"},
        {"ABBA", "Gold", 2, "x", "L4"},
        {"Unknown Artist", "unknown album", std::nullopt, "a", "L5"},
        {"abba", "gold", 1, "y", "L6"},
        {"abba", "Gold", 2, "X", "L7"},
    };
    QList<AudioTrack> tracks;
    for (const auto& c : cases) {
        AudioTrack track;
        track.artist = QString::fromUtf8(c.artist);
        track.album = QString::fromUtf8(c.album);
        track.trackNumber = c.number;
        track.title = QString::fromUtf8(c.title);
        // The genre is no sort key, so it can carry the label that tells otherwise tied records
        // apart.
        track.genre = QString::fromUtf8(c.label);
        tracks.append(track);
    }
    // Expected groups: abba by number, with L6 (1) before the tied L4 and L7 (2); then the unknown
    // artist by title, with L3 and L5 (both a) before L1 (b); then Zed. L4 before L7 and L3 before
    // L5 is the order of the table.
    MusicLibraryScanner::sortForDisplay(tracks);
    QStringList labels;
    for (const AudioTrack& track : tracks)
        labels.append(track.genre);
    // Blank texts sort as "Unknown Artist" and "Unknown Album", with the tracks that say so; texts that
    // differ only in case tie, and ties keep the order they came in.
    EXPECT_EQ(labels.join(u','), QStringLiteral("L6,L4,L7,L3,L5,L1,L2"));
}

} // namespace
