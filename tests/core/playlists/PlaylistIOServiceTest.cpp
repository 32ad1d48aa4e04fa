/*
 * Drives the M3U import and export through text, then through files. The first tests hand strings
 * to the parser and tracks to the exporter and compare whole results, so a stray blank or line
 * break fails them. Cue sheet tracks make the full round trip, from tracks to text to URLs, with
 * the track numbers read back from each URL. The fixture tests at the end repeat the import and
 * the round trip on disk in a temporary directory, and check that file failures arrive as
 * ZorvFileError.
 */
#include "core/playlists/PlaylistIOService.h"

#include "kit/files/ZorvFileError.h"
#include "support/TrackFixtures.h"
#include "support/FileFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList paths(const PlaylistIOService::ImportedPlaylist& playlist)
{
    // toLocalFile() gives the bare path, without any query or fragment, so what a cue entry's URL
    // carries besides its path does not show here and is checked through cueTracksOf.
    QStringList list;
    for (const QUrl& url : playlist.trackURLs)
        list.append(url.toLocalFile());
    return list;
}

TEST(PlaylistIOService, parsesEntriesByTheUrlRules)
{
    // Relative rows resolve against /Music/Lists, and dot segments are then folded:
    // sub/./x/../y.mp3 becomes sub/y.mp3. Percent escapes are decoded after a file: scheme of
    // either case. An http address is no special case: it counts as a relative path, and cleaning
    // turns its double slash into a single one.
    const struct {
        const char* line;
        const char* path;
    } cases[] = {
        {"/Music/A B.flac", "/Music/A B.flac"},
        {"  /Music/padded.mp3 \t", "/Music/padded.mp3"},
        {"file:///Music/A%20B.flac", "/Music/A B.flac"},
        {"FILE:///Music/Upper.flac", "/Music/Upper.flac"},
        {"file:///Music/raw blank.flac", "/Music/raw blank.flac"},
        {"file:///Music/%C5%9Eark%C4%B1.flac", "/Music/Şarkı.flac"},
        {"../Other/song.mp3", "/Music/Other/song.mp3"},
        {"./here.mp3", "/Music/Lists/here.mp3"},
        {"sub/./x/../y.mp3", "/Music/Lists/sub/y.mp3"},
        {"/Music/Lists/../Other/z.mp3", "/Music/Other/z.mp3"},
        {"http://example.com/stream.mp3", "/Music/Lists/http:/example.com/stream.mp3"},
    };
    for (const auto& c : cases) {
        const auto playlist = PlaylistIOService::parseM3U(QString::fromUtf8(c.line), QStringLiteral("/Music/Lists"),
                                                          QStringLiteral("Road"));
        // Comparing with a list of one also proves that the line gave exactly one entry.
        EXPECT_EQ(paths(playlist), QStringList{QString::fromUtf8(c.path)}) << c.line;
        EXPECT_EQ(playlist.name, QStringLiteral("Road"));
    }
}

TEST(PlaylistIOService, skipsCommentsAndKeepsOrderAndRepeats)
{
    // The trailing #EXTINF has no path after it and must not produce an entry; the blank line must
    // not either.
    const QString lf = QStringLiteral("#EXTM3U\n#EXTINF:62,Ada - Intro\n/a.flac\n\n# a comment\n/b.flac\n/a.flac\n#EXTINF:1,x\n");
    const QStringList expected = {QStringLiteral("/a.flac"), QStringLiteral("/b.flac"), QStringLiteral("/a.flac")};
    // replace() changes its string in place, so each variant starts from a copy of lf. The three
    // texts end their lines with LF, CRLF and a lone CR, and a leftover CR would show up in the
    // paths.
    for (const QString& text : {lf, QString(lf).replace(u'\n', QStringLiteral("\r\n")), QString(lf).replace(u'\n', u'\r')})
        EXPECT_EQ(paths(PlaylistIOService::parseM3U(text, QStringLiteral("/"), QStringLiteral("x"))), expected);
}

TEST(PlaylistIOService, exportsExtendedM3u)
{
    // The durations come out as whole seconds, 61.6 as 62. An empty artist drops the " - " as
    // well. The intro lies under the base /export and is written relative to it, while the outro
    // lies outside and keeps its absolute path.
    AudioTrack intro = sampleTrack(1);
    intro.artist = QStringLiteral("Ada");
    intro.title = QStringLiteral("Intro");
    intro.duration = 61.6;
    intro.url = QUrl::fromLocalFile(QStringLiteral("/export/Album/Intro.flac"));
    AudioTrack outro = sampleTrack(2);
    outro.artist.clear();
    outro.title = QStringLiteral("Outro");
    outro.duration = 120;
    outro.url = QUrl::fromLocalFile(QStringLiteral("/elsewhere/Outro.flac"));
    EXPECT_EQ(PlaylistIOService::exportM3U8({intro, outro}, QStringLiteral("/export")),
              QStringLiteral("#EXTM3U\n#EXTINF:62,Ada - Intro\nAlbum/Intro.flac\n#EXTINF:120,Outro\n/elsewhere/Outro.flac\n"));
    EXPECT_EQ(PlaylistIOService::exportM3U8({}), QStringLiteral("#EXTM3U\n"));

    // Rounding goes to the nearest second: 0.4 gives 0 and 59.5 gives 60. /Music2 must not count
    // as inside /Music, which a bare prefix comparison would get wrong. An artist of two blanks is
    // not empty, so the separator stays. %1 and %20 must come through as they are, neither filled
    // in as a placeholder nor decoded.
    const struct {
        double duration;
        const char* artist;
        const char* path;
        const char* base;
        const char* expected;
    } cases[] = {
        {0.4, "A", "/Music/x.mp3", "/Music", "#EXTINF:0,A - T\nx.mp3\n"},
        {59.5, "A", "/Music/x.mp3", "/Music/", "#EXTINF:60,A - T\nx.mp3\n"},
        {1, "A", "/Music2/x.mp3", "/Music", "#EXTINF:1,A - T\n/Music2/x.mp3\n"},
        {1, "  ", "/Music/x.mp3", nullptr, "#EXTINF:1,   - T\n/Music/x.mp3\n"},
        {1, "%1", "/Music/a b %20.mp3", "/Music/./", "#EXTINF:1,%1 - T\na b %20.mp3\n"},
    };
    for (const auto& c : cases) {
        AudioTrack t = sampleTrack(3);
        t.title = QStringLiteral("T");
        t.artist = QString::fromUtf8(c.artist);
        t.duration = c.duration;
        t.url = QUrl::fromLocalFile(QString::fromUtf8(c.path));
        // A null base stands for no base at all, which leaves the path absolute.
        const std::optional<QString> base = c.base ? std::optional(QString::fromUtf8(c.base)) : std::nullopt;
        EXPECT_EQ(PlaylistIOService::exportM3U8({t}, base), QStringLiteral("#EXTM3U\n") + QString::fromUtf8(c.expected))
            << c.path;
    }
}

// A line cannot name a stretch of a file: runs of tracks of one sheet go out as the sheet with the
// numbers they hold, and come back as the sheet's entry naming those numbers.
TEST(PlaylistIOService, tracksOfACueSheetGoOutAsTheSheetAndComeBackAsItsNumberedTracks)
{
    // Each track ends where the next number starts, so 2 and 3 adjoin. A null sheet stands for a
    // cue sheet carried inside the image itself.
    const auto cueTrack = [](int number, const QString& image, const std::optional<QString>& sheet) {
        AudioTrack track = sampleTrack(number);
        track.url = QUrl::fromLocalFile(image);
        track.trackNumber = number;
        track.duration = 60;
        track.album = QStringLiteral("Album");
        track.albumArtist = QStringLiteral("Band");
        track.cue = CueTrackPlacement{number * 1000, (number + 1) * 1000, sheet};
        return track;
    };
    AudioTrack plain = sampleTrack(9);
    plain.url = QUrl::fromLocalFile(QStringLiteral("/Music/single.flac"));
    const QList<AudioTrack> tracks = {
        cueTrack(2, QStringLiteral("/Music/Album/image.flac"), QStringLiteral("/Music/Album/image.cue")),
        cueTrack(3, QStringLiteral("/Music/Album/image.flac"), QStringLiteral("/Music/Album/image.cue")),
        plain,
        cueTrack(1, QStringLiteral("/Music/Other/carrying.flac"), std::nullopt),
    };
    const QString text = PlaylistIOService::exportM3U8(tracks, QStringLiteral("/Music"));
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    // One header, three lines for the run of 2 and 3, two for the plain track and three for the
    // last make nine. The run's #EXTINF adds up its two tracks, 60 + 60 = 120, and names the album
    // artist and album. This must be an ASSERT because fixed indexes follow.
    ASSERT_EQ(lines.size(), 9) << text.toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("#EXTINF:120,Band - Album"));
    EXPECT_EQ(lines[2], QStringLiteral("#CUETRACKS:2,3"));
    EXPECT_EQ(lines[3], QStringLiteral("Album/image.cue"));
    EXPECT_EQ(lines[7], QStringLiteral("#CUETRACKS:1"));
    EXPECT_EQ(lines[8], QStringLiteral("Other/carrying.flac")) << "a sheet inside its image goes out as the image";

    const PlaylistIOService::ImportedPlaylist imported = PlaylistIOService::parseM3U(text, ZorvFilePath(QStringLiteral("/Music")), QStringLiteral("x"));
    // Four tracks return as three entries, since the run was folded into one.
    ASSERT_EQ(imported.trackURLs.size(), 3);
    EXPECT_EQ(paths(imported), (QStringList{QStringLiteral("/Music/Album/image.cue"), QStringLiteral("/Music/single.flac"),
                                            QStringLiteral("/Music/Other/carrying.flac")}));
    EXPECT_EQ(PlaylistIOService::cueTracksOf(imported.trackURLs[0]), (QList<int>{2, 3}));
    EXPECT_FALSE(PlaylistIOService::cueTracksOf(imported.trackURLs[1]));
    EXPECT_EQ(PlaylistIOService::cueTracksOf(imported.trackURLs[2]), (QList<int>{1}));
    // Another player's sheet entry without the comment stands for all of its tracks.
    const auto whole = PlaylistIOService::parseM3U(QStringLiteral("#EXTM3U\n/Music/Album/image.cue\n"), ZorvFilePath(QStringLiteral("/")), QStringLiteral("x"));
    EXPECT_FALSE(PlaylistIOService::cueTracksOf(whole.trackURLs.value(0)));
}

// Gives each test its own directory, which QTemporaryDir removes with the fixture.
class PlaylistFileTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes)
    {
        return writeFixtureFile(m_directory.filePath(name), bytes);
    }

    QTemporaryDir m_directory;
};

TEST_F(PlaylistFileTest, importNamesThePlaylistAfterTheFile)
{
    // The byte order mark must not hide the header, and only the last suffix is cut from the name.
    // Neither song exists, so import must not depend on the entries being present.
    const QString path = write(QStringLiteral("Road Trip.2024.m3u8"), "\xEF\xBB\xBF#EXTM3U\r\nsongs/one.mp3\r\n../two.flac\r\n");
    const auto playlist = PlaylistIOService::importM3U(path);
    EXPECT_EQ(playlist.name, QStringLiteral("Road Trip.2024"));
    EXPECT_EQ(paths(playlist), (QStringList{m_directory.filePath(QStringLiteral("songs/one.mp3")),
                                            QDir::cleanPath(m_directory.path() + QStringLiteral("/../two.flac"))}));
}

TEST_F(PlaylistFileTest, importFailuresAreReported)
{
    // 0xE9 opens a three-byte UTF-8 sequence, but a dot follows instead of a continuation byte, so
    // decoding fails.
    const QString latin1 = write(QStringLiteral("latin1.m3u"), "/Music/Caf\xE9.mp3\n");
    try {
        PlaylistIOService::importM3U(latin1);
        FAIL() << "a Latin-1 playlist was accepted";
    } catch (const ZorvFileError& error) {
        EXPECT_TRUE(error.description().contains(QStringLiteral("not UTF-8"))) << error.what();
        EXPECT_TRUE(error.description().contains(QStringLiteral("latin1.m3u")));
    }
    EXPECT_THROW(PlaylistIOService::importM3U(m_directory.filePath(QStringLiteral("missing.m3u"))), ZorvFileError);
}

TEST_F(PlaylistFileTest, writtenPlaylistReadsBackToTheSamePaths)
{
    QList<AudioTrack> tracks;
    // Blank, # and % all have a meaning in URLs and must survive as plain path characters; the
    // repeated path must stay repeated.
    for (const char* path : {"/Music/A B/01 #1 100%.flac", "/Music/Şarkı.mp3", "/Music/A B/01 #1 100%.flac"}) {
        tracks.append(sampleTrack(1));
        tracks.last().url = QUrl::fromLocalFile(QString::fromUtf8(path));
    }
    const QString target = m_directory.filePath(QStringLiteral("out.m3u8"));
    PlaylistIOService::writeM3U8(tracks, target);
    QStringList expected;
    for (const AudioTrack& t : tracks)
        expected.append(t.url.toLocalFile());
    EXPECT_EQ(paths(PlaylistIOService::importM3U(target)), expected);

    // Writing does not create missing directories.
    EXPECT_THROW(PlaylistIOService::writeM3U8(tracks, m_directory.filePath(QStringLiteral("no/such/dir/x.m3u8"))),
                 ZorvFileError);
}

} // namespace
