/*
 * Opens the chooser's dialogs on a real, exposed window, answers them by invoking accept or
 * reject, and checks what reaches the callback. The tests keep each answer in an optional that
 * stays empty until the callback runs, which separates "not answered yet" from "answered with
 * nothing". The window has to be visible and handed to the chooser before a request is made, so
 * the fixture does both.
 */
#include "app/surfaces/QuickDialogFileChooser.h"

#include "app/fixtures/StudioFixtures.h"

#include "support/TemporaryHome.h"

#include <QQmlEngine>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace {

// The dialogs themselves, in the test's X server, answered as a user would (accept or cancel).
class QuickDialogFileChooserTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Qt's own dialogs (no desktop portal here) open inside the window they belong to.
        m_window.resize(900, 640);
        m_window.show();
        // A fatal failure in SetUp skips the test body, so no dialog is requested on a window that
        // never appeared.
        ASSERT_TRUE(waitUntil([&] { return m_window.isExposed(); }));
        m_chooser.setParentWindow(&m_window);
    }

    TemporaryHome m_home;
    QQmlEngine m_engine;
    QQuickWindow m_window;
    QuickDialogFileChooser m_chooser {m_engine};
};

TEST_F(QuickDialogFileChooserTest, aSaveDialogProposesTheSuggestedNameAndAnswersWithIt)
{
    // The outer optional tells whether the callback ran, the inner one whether a file was chosen.
    std::optional<std::optional<QUrl>> answer;
    m_chooser.saveFile({QStringLiteral("Export Playlist"), {QStringLiteral("Playlists (*.m3u8)")}, false,
                        QStringLiteral("ZorvMusic-Playlist.m3u8")},
                       [&](std::optional<QUrl> chosen) { answer = chosen; });
    QObject* dialog = m_chooser.openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->property("title").toString(), QStringLiteral("Export Playlist"));
    EXPECT_EQ(dialog->property("nameFilters").toStringList(), QStringList {QStringLiteral("Playlists (*.m3u8)")});
    ASSERT_TRUE(waitUntil([&] { return dialog->property("visible").toBool(); }));
    EXPECT_FALSE(answer.has_value());

    QMetaObject::invokeMethod(dialog, "accept");
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(answer->has_value());
    EXPECT_EQ((*answer)->fileName(), QStringLiteral("ZorvMusic-Playlist.m3u8"));
    EXPECT_EQ(m_chooser.openDialog(), nullptr);
}

TEST_F(QuickDialogFileChooserTest, cancellingOrAskingAgainAnswersWithNothing)
{
    std::optional<QList<QUrl>> first, second;
    m_chooser.openFiles({QStringLiteral("Open Audio Files"), {QStringLiteral("Audio files (*.flac)")}, true, {}},
                        [&](QList<QUrl> chosen) { first = chosen; });
    ASSERT_NE(m_chooser.openDialog(), nullptr);
    EXPECT_EQ(m_chooser.openDialog()->property("fileMode").toInt(), 1) << "several files may be chosen";

    m_chooser.chooseFolders({QStringLiteral("Choose music folders to scan"), {}, true, {}},
                            [&](QList<QUrl> chosen) { second = chosen; });
    // Checked without waiting: the older request has to be answered before chooseFolders returns.
    ASSERT_TRUE(first.has_value()) << "a newer request cancels the older";
    EXPECT_TRUE(first->isEmpty());
    ASSERT_NE(m_chooser.openDialog(), nullptr);
    EXPECT_EQ(m_chooser.openDialog()->property("title").toString(), QStringLiteral("Choose music folders to scan"));

    // openDialog() now gives the folder dialog, so this rejection answers the second request.
    QMetaObject::invokeMethod(m_chooser.openDialog(), "reject");
    ASSERT_TRUE(waitUntil([&] { return second.has_value(); }));
    EXPECT_TRUE(second->isEmpty());
}

} // namespace
