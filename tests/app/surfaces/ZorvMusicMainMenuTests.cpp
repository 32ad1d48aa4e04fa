/*
 * Drives the menu model on a studio started by the fixture and checks the titles it gives out and
 * the actions it passes on. A menu is built from the studio and a set of callbacks; here the
 * callbacks write their names to m_calls, so a test sees which surface an item asked for and in
 * what order. The titles stay in the language the menu was built in, while the play/pause title
 * follows language and playback, so a test that cares selects the language first.
 */
#include "app/fixtures/StudioTest.h"

#include "app/surfaces/ZorvMusicMainMenu.h"
#include "support/TrackFixtures.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class MainMenuTest : public StudioTest {
protected:
    ZorvMusicMainMenu::Surfaces recordingSurfaces()
    {
        const auto record = [this](const char* name) { return [this, name] { m_calls.append(QLatin1String(name)); }; };
        // Surfaces is filled by position, so this order has to match its members. The lambdas keep
        // this and a pointer to a string literal, so they are valid as long as the fixture lives.
        return {record("showStudio"), record("enterMiniBar"), record("hideStudio"), record("minimizeStudio"),
                record("closeStudio"), record("quit")};
    }

    QStringList m_calls;
};

TEST_F(MainMenuTest, titlesKeepTheLanguageOfLaunchExceptPlayPause)
{
    MusicStudioViewModel& studio = start();
    studio.language().select(ZorvLanguage::tr);
    ZorvMusicMainMenu menu(studio, recordingSurfaces());

    const QVariantMap turkish = menu.titles();
    EXPECT_EQ(turkish.value(QStringLiteral("settings")).toString(), QStringLiteral("Ayarlar…"));
    EXPECT_EQ(turkish.value(QStringLiteral("quit")).toString(), QStringLiteral("ZorvMusic'ten Çık"));
    EXPECT_EQ(turkish.value(QStringLiteral("miniBar")).toString(), QStringLiteral("Masaüstü Mini Bar"));
    // Two menus named after the program would not say which is which: the second is the playback menu.
    EXPECT_EQ(turkish.value(QStringLiteral("applicationMenu")).toString(), QStringLiteral("ZorvMusic"));
    EXPECT_EQ(turkish.value(QStringLiteral("playbackMenu")).toString(), QStringLiteral("Oynatma"));
    EXPECT_EQ(menu.playPauseTitle(), QStringLiteral("Oynat"));

    // The spy starts after the switch to Turkish, so the one signal counted below belongs to the
    // switch to English.
    QSignalSpy playPauseChanges(&menu, &ZorvMusicMainMenu::playPauseTitleChanged);
    studio.language().select(ZorvLanguage::en);
    EXPECT_EQ(menu.titles(), turkish) << "a menu bar is built once";
    EXPECT_EQ(menu.playPauseTitle(), QStringLiteral("Play"));
    EXPECT_EQ(playPauseChanges.count(), 1);
}

TEST_F(MainMenuTest, playPauseTitleFollowsPlayback)
{
    MusicStudioViewModel& studio = start();
    ZorvMusicMainMenu menu(studio, recordingSurfaces());
    studio.openExternalAudioURLs({QUrl::fromLocalFile(makeWav(QStringLiteral("one.wav"), 5))}, true);
    // Playback starts and stops asynchronously, so the title is read only once the player reports
    // the new state.
    ASSERT_TRUE(waitUntil([&] { return studio.player().isPlaying(); }));
    EXPECT_EQ(menu.playPauseTitle(), QStringLiteral("Pause"));
    menu.togglePlayPause();
    ASSERT_TRUE(waitUntil([&] { return !studio.player().isPlaying(); }));
    EXPECT_EQ(menu.playPauseTitle(), QStringLiteral("Play"));
}

TEST_F(MainMenuTest, itemsReachTheControllerAndTheSurfaces)
{
    MusicStudioViewModel& studio = start();
    ZorvMusicMainMenu menu(studio, recordingSurfaces());

    menu.openSettings();
    EXPECT_EQ(studio.browser().selectedDestinationKey(), QStringLiteral("settings"));
    menu.openStudio();
    menu.enterMiniBar();
    menu.hideStudio();
    menu.minimizeStudio();
    menu.closeStudioWindow();
    menu.quit();
    // showStudio comes twice: openSettings shows the studio as well as selecting the settings
    // page, and openStudio shows it again.
    EXPECT_EQ(m_calls, (QStringList {QStringLiteral("showStudio"), QStringLiteral("showStudio"), QStringLiteral("enterMiniBar"),
                                     QStringLiteral("hideStudio"), QStringLiteral("minimizeStudio"), QStringLiteral("closeStudio"),
                                     QStringLiteral("quit")}));

    menu.rescanLibrary();
    EXPECT_TRUE(studio.library().isScanning()) << "a rescan that is not silent";
    // Waits the scan out, so that it is not still running when the menu goes.
    ASSERT_TRUE(waitUntil([&] { return !studio.library().isScanning(); }));
}

} // namespace
