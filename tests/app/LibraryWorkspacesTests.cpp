// The album grid, the album page and the artists workspace on the real application's engine, over a
// library of generated audio files (tags and covers embedded as a user's files have them), clicked
// with Qt Test's events. Screenshots land in the tests' screenshot folder.
#include "app/ZorvMusicApplication.h"

#include "app/fixtures/StudioFixtures.h"
#include "app/fixtures/WindowFixtures.h"
#include "app/fixtures/WorkspaceWindowTest.h"

#include "support/ExternalTool.h"
#include "support/TemporaryHome.h"
#include "support/TrackFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The design's accent, and the colours of the two covers in the library.
const QColor accent(71, 230, 193);
// The same constants paint the embedded covers and serve as the expected colours on screen, so
// changing a value here keeps fixture and check in step.
const QColor coverRed(220, 30, 40);
const QColor coverBlue(30, 60, 220);

// One row describes one audio file to generate. The extension of file picks the encoder, and the
// strings are UTF-8 (Échos has an accent), so they have to be read with fromUtf8, not fromLatin1.
struct FixtureTrack {
    const char* file;
    const char* title;
    const char* artist;
    const char* album;
    const char* year; // "" for none
    int trackNumber;
    int rate;
    int bits;
    // Read only where a FLAC is encoded; nullopt leaves the file without an embedded picture,
    // which is how the tests get albums that show the placeholder.
    std::optional<QColor> cover;
};

// Night Songs (two tracks, a red cover), Hi-Res Sessions (96 kHz / 24-bit, a blue cover), Demos (MP3, no
// year, no cover) and Échos (no year): two artists.
const FixtureTrack fixtureTracks[] = {
    {"owls/02 dusk.flac", "Dusk", "The Owls", "Night Songs", "2019", 2, 44100, 16, coverRed},
    {"owls/01 midnight.flac", "Midnight", "The Owls", "Night Songs", "2019", 1, 44100, 16, coverRed},
    {"owls/demo.mp3", "Sketch", "The Owls", "Demos", "", 1, 44100, 16, std::nullopt},
    {"aurora/01 first light.flac", "First Light", "Aurora Lab", "Hi-Res Sessions", "2022", 1, 96000, 24, coverBlue},
    {"aurora/02 zenith.flac", "Zenith", "Aurora Lab", "Hi-Res Sessions", "2022", 2, 96000, 24, coverBlue},
    {"aurora/échos.flac", "Écho", "Aurora Lab", "Échos", "", 1, 44100, 16, std::nullopt},
};

// Returns the path it was given, so that the call can stand directly in the encoder's argument
// list.
QString writeCover(const QString& path, const QColor& colour)
{
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(colour);
    // The painter is a temporary, so it is destroyed at the end of this statement and has finished
    // with the image before save runs. The stripe covers 20 of 300 rows, about 0.07 of the height,
    // well above the 0.3 to 0.7 range the tests pass when they sample a cover's colour.
    QPainter(&image).fillRect(0, 0, 300, 20, Qt::white); // a stripe, so that covers are real pictures
    // EXPECT rather than ASSERT, because ASSERT macros return without a value and this function
    // has to return a QString.
    EXPECT_TRUE(image.save(path, "PNG")) << path.toStdString();
    return path;
}

// Works in two steps: sox synthesises a WAV beside the target, then lame or flac encodes it with
// the tags. A failed ASSERT leaves only this function, so the loop in start goes on to the next
// track; the ASSERT_NO_FATAL_FAILURE around start is what ends the test.
void makeAudioFile(const QString& folder, const FixtureTrack& track)
{
    const QString path = QDir(folder).filePath(QString::fromUtf8(track.file));
    // The encoders do not create folders, so the artist's folder (owls, aurora) has to exist
    // before sox writes into it.
    QDir().mkpath(QFileInfo(path).path());
    // The suffix is added to the full name, as in "01 midnight.flac.wav", so the intermediate file
    // is unique to its track.
    const QString wave = path + QStringLiteral(".wav");
    // With -n sox has no input file; the options before the path describe the output, and synth
    // fills it with a three-second 330 Hz sine in stereo. Rate and bit depth are set here, so a
    // 96000/24 row becomes a file that really has that format.
    const ExternalToolRun sox = runExternalTool(QStringLiteral("sox"),
        {QStringLiteral("-n"), QStringLiteral("-r"), QString::number(track.rate), QStringLiteral("-b"), QString::number(track.bits),
         QStringLiteral("-c"), QStringLiteral("2"), wave, QStringLiteral("synth"), QStringLiteral("3"), QStringLiteral("sine"),
         QStringLiteral("330")});
    ASSERT_EQ(sox.exitCode, 0) << sox.err.toStdString();
    const QString title = QString::fromUtf8(track.title), artist = QString::fromUtf8(track.artist), album = QString::fromUtf8(track.album);
    const QString year = QString::fromUtf8(track.year), number = QString::number(track.trackNumber);
    ExternalToolRun encoded;
    // The two encoders take their tags differently: lame has one option per field, while flac
    // takes repeated -T NAME=value pairs.
    if (path.endsWith(QStringLiteral(".mp3"))) {
        QStringList arguments = {QStringLiteral("--quiet"), QStringLiteral("--tt"), title, QStringLiteral("--ta"), artist,
                                 QStringLiteral("--tl"), album, QStringLiteral("--tn"), number};
        // Without a year the option is left out altogether, so the file carries no year tag
        // instead of an empty one.
        if (!year.isEmpty())
            arguments << QStringLiteral("--ty") << year;
        // lame expects the input first and the output last; the flac call below names its output
        // with -o and takes the input at the end.
        encoded = runExternalTool(QStringLiteral("lame"), arguments << wave << path);
    } else {
        QStringList arguments = {QStringLiteral("--silent"), QStringLiteral("-f"), QStringLiteral("-T"), QStringLiteral("TITLE=") + title,
                                 QStringLiteral("-T"), QStringLiteral("ARTIST=") + artist, QStringLiteral("-T"),
                                 QStringLiteral("ALBUM=") + album, QStringLiteral("-T"), QStringLiteral("TRACKNUMBER=") + number};
        if (!year.isEmpty())
            arguments << QStringLiteral("-T") << QStringLiteral("DATE=") + year;
        // flac copies the picture's bytes into the file it writes, so the PNG is needed only until
        // the encoder has finished.
        if (track.cover)
            arguments << QStringLiteral("--picture") << writeCover(path + QStringLiteral(".png"), *track.cover);
        encoded = runExternalTool(QStringLiteral("flac"), arguments << QStringLiteral("-o") << path << wave);
    }
    // One check serves both branches. When it fails, the lines below are not reached and the WAV
    // and PNG stay on disk.
    ASSERT_EQ(encoded.exitCode, 0) << encoded.err.toStdString();
    // The intermediates lie inside the music folder, so they are removed before the application
    // starts on it. For a track without a cover there is no PNG, and remove then just returns
    // false.
    QFile::remove(wave);
    QFile::remove(path + QStringLiteral(".png"));
}

class LibraryWorkspacesTest : public WorkspaceWindowTest {
protected:
    // Writes the fixture files (or none) into the music folder and starts the application.
    void start(bool withTracks)
    {
        if (withTracks)
            for (const FixtureTrack& track : fixtureTracks)
                makeAudioFile(musicFolder(), track);
        // The count is taken from the array, 6 at present, so a new row is included here by
        // itself. The texts and numbers written out in the tests, such as "4 albums" and the 6
        // displayed tracks, have to be changed by hand.
        startApplication(withTracks ? static_cast<int>(std::size(fixtureTracks)) : 0);
    }

    // Builds the key that the album cards' object names end with and that the browser reports as
    // selected: "The Owls" and "Night Songs" give "the owls::night songs". QString's toLower also
    // handles accented letters, so "Échos" becomes "échos".
    QString albumID(const char* artist, const char* title) const
    {
        return QString::fromUtf8(artist).toLower() + QStringLiteral("::") + QString::fromUtf8(title).toLower();
    }

    QStringList queueTitles() { return titlesOf(studio().player().queue()); }
};

struct AlbumCase {
    const char* artist;
    const char* title;
    bool hiRes;
    const char* detailLine;
    // Compared with startsWith, so only the track count and the separator are fixed; what follows
    // them on the line is left open.
    const char* summaryStart;
    std::optional<QColor> cover;
};

// Each pass starts on the grid, opens one album and goes back, so the next pass relies on the back
// button having worked. The four cases cover an album with a cover and year, a hi-res one, and two
// without cover or year.
TEST_F(LibraryWorkspacesTest, albumCardsOpenTheirPageAndBackWithTheirBadgeYearAndCover)
{
    ASSERT_NO_FATAL_FAILURE(start(true));
    ASSERT_NO_FATAL_FAILURE(show("AlbumsGridWorkspaceView"));
    EXPECT_EQ(textOf("albumsTitle"), QStringLiteral("Albums"));
    // The six files group into four albums, because Night Songs and Hi-Res Sessions have two
    // tracks each.
    EXPECT_EQ(textOf("albumsCount"), QStringLiteral("4 albums"));
    EXPECT_FALSE(item("albumsEmptyText")->isVisible());

    const AlbumCase albums[] = {
        {"The Owls", "Night Songs", false, "The Owls · 2019", "2 tracks · ", coverRed},
        {"Aurora Lab", "Hi-Res Sessions", true, "Aurora Lab · 2022", "2 tracks · ", coverBlue},
        {"The Owls", "Demos", false, "The Owls", "1 tracks · ", std::nullopt},
        {"Aurora Lab", "Échos", false, "Aurora Lab", "1 tracks · ", std::nullopt},
    };
    for (const AlbumCase& album : albums) {
        SCOPED_TRACE(album.title);
        const QString id = albumID(album.artist, album.title);
        QQuickItem* card = shownItem(QStringLiteral("albumCard:") + id);
        // shownItem can yield null, so its result is checked with ASSERT before the card is used.
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->property("title").toString(), QString::fromUtf8(album.title));
        EXPECT_EQ(item(QStringLiteral("hiResBadge:") + id)->isVisible(), album.hiRes) << "HI-RES only on the hi-res album";

        // The cover arrives from the cache; an album without one keeps the placeholder.
        QQuickItem* artwork = itemNamed(card, QStringLiteral("artworkImage"));
        ASSERT_NE(artwork, nullptr);
        if (album.cover) {
            ASSERT_TRUE(waitUntil([&] { return artwork->isVisible(); }, std::chrono::seconds(10))) << "no cover";
            EXPECT_TRUE(isNear(colourInside(screenshot("albums-grid.png"), *artwork, 0.3, 0.7), *album.cover));
        } else {
            EXPECT_FALSE(artwork->isVisible());
        }

        click(*card);
        // An ASSERT, because everything after it reads the album page and would mean nothing if
        // another album, or none, were selected.
        ASSERT_EQ(studio().browser().selectedAlbumID(), id);
        ASSERT_NE(shownItem(QStringLiteral("albumBackButton")), nullptr) << "the album page opens";
        EXPECT_FALSE(item("albumsGrid")->isVisible());
        EXPECT_EQ(textOf("albumDetailTitle"), QString::fromUtf8(album.title));
        EXPECT_EQ(textOf("albumDetailArtistLine"), QString::fromUtf8(album.detailLine)) << "the year only when the album has one";
        EXPECT_TRUE(textOf("albumDetailSummary").startsWith(QString::fromUtf8(album.summaryStart))) << textOf("albumDetailSummary").toStdString();
        QQuickItem* detailArtwork = item("albumDetailArtwork");
        if (album.cover) {
            ASSERT_TRUE(waitUntil([&] { return detailArtwork->property("showsArtwork").toBool(); })) << "no cover on the page";
            EXPECT_TRUE(isNear(colourInside(window().grabWindow(), *detailArtwork, 0.3, 0.7), *album.cover));
        } else {
            EXPECT_FALSE(detailArtwork->property("showsArtwork").toBool());
        }
        // Hi-Res Sessions is the only case with the flag set, so this picture is taken once.
        if (album.hiRes)
            screenshot("album-detail.png");

        click(*item("albumBackButton"));
        // Going back has to clear the selection; an empty QString and a null one compare equal in
        // Qt, so either passes.
        EXPECT_EQ(studio().browser().selectedAlbumID(), QString());
        EXPECT_TRUE(item("albumsGrid")->isVisible()) << "back to the grid";
    }
}

TEST_F(LibraryWorkspacesTest, playAlbumAndADoubleClickedRowPlayTheAlbumFromThatTrack)
{
    ASSERT_NO_FATAL_FAILURE(start(true));
    ASSERT_NO_FATAL_FAILURE(show("AlbumsGridWorkspaceView"));
    QQuickItem* card = shownItem(QStringLiteral("albumCard:") + albumID("The Owls", "Night Songs"));
    ASSERT_NE(card, nullptr);
    click(*card);
    QQuickItem* playAlbum = shownItem(QStringLiteral("playAlbumButton"));
    ASSERT_NE(playAlbum, nullptr);
    EXPECT_EQ(playAlbum->property("text").toString(), QStringLiteral("Play Album"));

    // The order matters: the expected track goes Midnight, Dusk, Midnight, so each row's double
    // click has to change the current track and one without effect fails. The last case also
    // leaves Midnight playing, which the accent check after the loop depends on.
    const struct {
        const char* control;
        bool doubleClick;
        const char* current;
    } cases[] = {
        {"playAlbumButton", false, "Midnight"},
        {"albumTrackRow:1", true, "Dusk"},
        {"albumTrackRow:0", true, "Midnight"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.control);
        QQuickItem* control = shownItem(QString::fromUtf8(testCase.control));
        ASSERT_NE(control, nullptr);
        click(*control, testCase.doubleClick);
        ASSERT_TRUE(studio().player().currentTrack());
        EXPECT_EQ(studio().player().currentTrack()->title, QString::fromUtf8(testCase.current));
        // The queue stays the whole album even when playback starts at Dusk. The fixtures list
        // Dusk first, so this also shows that the order is not simply that of the array.
        EXPECT_EQ(queueTitles(), (QStringList{QStringLiteral("Midnight"), QStringLiteral("Dusk")})) << "the album in its order";
    }

    // The current track's row looks current: its title in the accent.
    ASSERT_TRUE(waitUntil([&] { return item("albumTrackTitle:0")->property("color").value<QColor>() == accent; }));
    EXPECT_NE(item("albumTrackTitle:1")->property("color").value<QColor>(), accent);
    screenshot("album-detail-playing.png");
}

TEST_F(LibraryWorkspacesTest, theFirstArtistIsActiveUntilAnotherIsClickedAndPlayArtistPlaysThem)
{
    ASSERT_NO_FATAL_FAILURE(start(true));
    ASSERT_NO_FATAL_FAILURE(show("ArtistsWorkspaceView"));
    ASSERT_NE(shownItem(QStringLiteral("artistRow:The Owls")), nullptr);
    EXPECT_FALSE(item("artistsEmptyText")->isVisible());

    // Both artists come to the same summary (two tracks on one album plus one on another makes 3),
    // so it is the name and the highlight that tell which one is active.
    const struct {
        const char* click; // none: as it opens
        const char* active;
        const char* summary;
    } cases[] = {
        {nullptr, "Aurora Lab", "2 album(s) · 3 track(s)"},
        {"artistRow:The Owls", "The Owls", "2 album(s) · 3 track(s)"},
        {"artistRow:Aurora Lab", "Aurora Lab", "2 album(s) · 3 track(s)"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.click ? testCase.click : "as it opens");
        if (testCase.click) {
            QQuickItem* row = shownItem(QString::fromUtf8(testCase.click));
            ASSERT_NE(row, nullptr);
            click(*row);
        }
        EXPECT_EQ(textOf("activeArtistName"), QString::fromUtf8(testCase.active));
        EXPECT_EQ(textOf("activeArtistSummary"), QString::fromUtf8(testCase.summary));
        // Both rows are checked in each case: the weight must be DemiBold exactly when the name is
        // the active one, so a highlight left on the previous artist fails too.
        for (const char* name : {"The Owls", "Aurora Lab"})
            EXPECT_EQ(item(QStringLiteral("artistName:") + QString::fromUtf8(name))->property("font").value<QFont>().weight() == QFont::DemiBold,
                      qstrcmp(name, testCase.active) == 0) << name << " highlighted";

        QQuickItem* playArtist = shownItem(QStringLiteral("playArtistButton"));
        ASSERT_NE(playArtist, nullptr);
        click(*playArtist);
        ASSERT_TRUE(studio().player().currentTrack());
        EXPECT_EQ(studio().player().currentTrack()->artist, QString::fromUtf8(testCase.active));
        // The expected titles are filtered from the library itself, so the check follows whatever
        // order the library holds its tracks in.
        QStringList expected;
        for (const AudioTrack& track : studio().library().tracks())
            if (track.artist == QString::fromUtf8(testCase.active))
                expected.append(track.title);
        EXPECT_EQ(queueTitles(), expected) << "the artist's tracks in library order";
        // first() needs a non-empty list; each artist in the cases has three fixture tracks.
        EXPECT_EQ(studio().player().currentTrack()->title, expected.first());
    }
    screenshot("artists.png");

    // The last case left Aurora Lab active, so this is the second row of that artist's tracks.
    QQuickItem* secondRow = shownItem(QStringLiteral("artistTrackRow:1"));
    ASSERT_NE(secondRow, nullptr);
    click(*secondRow, true);
    // value(1) gives an empty string when the queue is shorter than two, so a short queue shows up
    // as a failed comparison rather than an out-of-range access.
    EXPECT_EQ(studio().player().currentTrack()->title, queueTitles().value(1)) << "a double-clicked row plays from there";
}

// Shared by the two language tests below. The screenshot may be nullptr in a test that checks for
// it, as the second one does; text is UTF-8 because of the Turkish letters.
struct LanguageCase {
    const char* language;
    const char* workspace;
    const char* textObject;
    const char* text;
    const char* screenshot;
};

TEST_F(LibraryWorkspacesTest, anEmptyLibrarySaysSoInBothLanguages)
{
    ASSERT_NO_FATAL_FAILURE(start(false));
    const LanguageCase cases[] = {
        {"en", "AlbumsGridWorkspaceView", "albumsEmptyText", "No albums indexed yet.", "albums-empty.png"},
        {"tr", "AlbumsGridWorkspaceView", "albumsEmptyText", "Henüz albüm bulunamadı.", "albums-empty-tr.png"},
        {"en", "ArtistsWorkspaceView", "artistsEmptyText", "No artists indexed yet.", "artists-empty.png"},
        {"tr", "ArtistsWorkspaceView", "artistsEmptyText", "Henüz sanatçı yok.", "artists-empty-tr.png"},
    };
    for (const LanguageCase& testCase : cases) {
        SCOPED_TRACE(std::string(testCase.workspace) + " " + testCase.language);
        // Here the language is chosen before the workspace is shown; the next test covers the
        // switch while it is on screen.
        studio().language().select(QString::fromLatin1(testCase.language));
        ASSERT_NO_FATAL_FAILURE(show(testCase.workspace));
        QQuickItem* text = shownItem(QString::fromUtf8(testCase.textObject));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->property("text").toString(), QString::fromUtf8(testCase.text));
        screenshot(testCase.screenshot);
    }
    // The loop ends on the artists workspace, so these last checks apply to it: without artists
    // there is nothing to play and the list has no rows.
    EXPECT_EQ(item("playArtistButton")->isVisible(), false);
    EXPECT_EQ(item("artistList")->property("count").toInt(), 0);
}

TEST_F(LibraryWorkspacesTest, textsFollowALanguageSwitchWhileShown)
{
    ASSERT_NO_FATAL_FAILURE(start(true));
    const LanguageCase cases[] = {
        {"tr", "AlbumsGridWorkspaceView", "albumsTitle", "Albümler", "albums-grid-tr.png"},
        {"tr", "AlbumsGridWorkspaceView", "albumsCount", "4 albüm", nullptr},
        {"en", "AlbumsGridWorkspaceView", "albumsCount", "4 albums", nullptr},
        {"tr", "ArtistsWorkspaceView", "activeArtistSummary", "2 albüm · 3 parça", "artists-tr.png"},
        {"tr", "ArtistsWorkspaceView", "playArtistButton", "Sanatçıyı Oynat", nullptr},
        {"en", "ArtistsWorkspaceView", "playArtistButton", "Play Artist", nullptr},
    };
    // The empty name matches no workspace, so the first case always opens one.
    const char* shown = "";
    for (const LanguageCase& testCase : cases) {
        SCOPED_TRACE(std::string(testCase.textObject) + " " + testCase.language);
        // Opens a workspace only when it differs from the previous case, so the other cases switch
        // the language on a view that is already up. The fourth case opens the artists view in
        // English, left by the third, and then turns it to Turkish.
        if (qstrcmp(shown, testCase.workspace) != 0) {
            ASSERT_NO_FATAL_FAILURE(show(testCase.workspace));
            shown = testCase.workspace;
        }
        studio().language().select(QString::fromLatin1(testCase.language)); // while the workspace is shown
        EXPECT_EQ(textOf(testCase.textObject), QString::fromUtf8(testCase.text));
        if (testCase.screenshot) {
            // A screenshot once the covers are drawn: the first with a cover shows it.
            QQuickItem* withCover = shownItem(QString::fromUtf8(qstrcmp(testCase.workspace, "ArtistsWorkspaceView") == 0
                                                                     ? "artistRow:Aurora Lab"
                                                                     : "albumCard:aurora lab::hi-res sessions"));
            ASSERT_NE(withCover, nullptr);
            EXPECT_TRUE(waitUntil([&] { return itemNamed(withCover, QStringLiteral("artworkImage"))->isVisible(); }));
            screenshot(testCase.screenshot);
        }
    }
}

} // namespace

namespace {

// The track table says why it lists nothing: a search that matches nothing (with a button that clears
// it) and an empty Favorites (with how to fill it), in both languages.
TEST_F(LibraryWorkspacesTest, anEmptyTrackTableSaysWhyInBothLanguages)
{
    ASSERT_NO_FATAL_FAILURE(start(true));
    ASSERT_NO_FATAL_FAILURE(show("TrackLibraryWorkspaceView"));
    StudioBrowser& browser = studio().browser();
    // The search cases come first and run over all tracks; the favorites cases use an empty query,
    // so what empties the table there is that nothing has been marked as a favorite.
    const struct {
        const char* language;
        const char* destination;
        const char* search;
        const char* title;
        const char* screenshot;
        bool clearButton;
    } cases[] = {
        {"en", "allTracks", "zzz", "No tracks match “zzz”", "tracks-no-match.png", true},
        {"tr", "allTracks", "zzz", "“zzz” ile eşleşen parça yok", "tracks-no-match-tr.png", true},
        {"en", "favorites", "", "No favorites yet", "tracks-no-favorites.png", false},
        {"tr", "favorites", "", "Henüz favori yok", "tracks-no-favorites-tr.png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.screenshot));
        studio().language().select(QString::fromLatin1(c.language));
        browser.setSelectedDestinationKey(QString::fromLatin1(c.destination));
        browser.setSearchQuery(QString::fromUtf8(c.search));
        // Waiting for the exact title makes sure the language, the destination and the query have
        // all taken effect before the items on screen are read.
        ASSERT_TRUE(waitUntil([&] { return browser.emptyTitle() == QString::fromUtf8(c.title); })) << browser.emptyTitle().toStdString();
        QQuickItem* title = shownItem(QStringLiteral("trackEmptyTitle"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->property("text").toString(), QString::fromUtf8(c.title));
        EXPECT_FALSE(item("trackEmptyState")->isVisible()) << "not the invitation to add music";
        EXPECT_EQ(item("clearSearchButton")->isVisible(), c.clearButton);
        screenshot(c.screenshot);
        if (c.clearButton) {
            QQuickItem* clear = item("clearSearchButton");
            // The click position is given in window coordinates, so the button's centre is mapped
            // from its own coordinates to the scene first.
            QTest::mouseClick(&window(), Qt::LeftButton, {}, clear->mapToScene(QPointF(clear->width() / 2, clear->height() / 2)).toPoint());
            // Both parts are needed: the query has to be empty and all six fixture tracks have to
            // be listed again, not merely the search text removed.
            EXPECT_TRUE(waitUntil([&] { return browser.searchQuery().isEmpty() && browser.displayedTracks().size() == 6; }));
            EXPECT_FALSE(item("trackEmptyMessage")->isVisible());
        }
    }
    // The last case leaves Favorites selected, so the selection is put back to all tracks.
    browser.setSelectedDestinationKey(QStringLiteral("allTracks"));
}

} // namespace
