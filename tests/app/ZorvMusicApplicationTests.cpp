/*
 * Runs the whole application object against a temporary home and checks what its window shows. The
 * parameterised test optionally saves a library, loads the application, checks the loading state
 * before any events run, then waits for the library and the window's exposure before reading the
 * track count and grabbing a screenshot. Both cases share that path and differ in their WindowCase
 * row. A second test writes broken QML views to disk and expects loading to fail with a telling
 * message and no window.
 */
#include "app/ZorvMusicApplication.h"

#include "app/fixtures/QuietApplicationOptions.h"
#include "app/fixtures/StudioFixtures.h"
#include "app/fixtures/WindowFixtures.h"
#include "support/TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QQuickItem>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

struct WindowCase {
    const char* name;
    std::optional<int> tracks; // no library file at all when empty
    int playlists;
    const char* countsText;
    const char* screenshot;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WindowCase; failures then print the case name instead of raw bytes.
void PrintTo(const WindowCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

QQuickItem* itemNamed(QQuickWindow& window, const char* objectName)
{
    return window.findChild<QQuickItem*>(QString::fromLatin1(objectName));
}

QString textOf(const QQuickItem& item)
{
    return item.property("text").toString();
}

// Stops at the second distinct colour, so the result is 0 for an empty image, 1 for a uniform one
// and 2 for anything else. Pixels are read as QRgb, so the image must be in a 32-bit format.
int colourCount(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < 2; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width() && colours.size() < 2; ++x)
            colours.insert(line[x]);
    }
    return colours.size();
}

class StudioWindowTest : public testing::TestWithParam<WindowCase> {
protected:
    // As a fixture member it exists before the test body starts and outlives the store and
    // application created there.
    TemporaryHome m_home;
};

// The window is built by the same class the program uses, with the library in the user's data folder.
TEST_P(StudioWindowTest, showsTheLibraryOnceItArrives)
{
    const WindowCase& testCase = GetParam();
    // An empty optional skips saving altogether, which is different from 0, which would save a
    // library with no tracks.
    if (testCase.tracks) {
        MusicLibraryStore store;
        store.saveLibrary(sampleLibrary(*testCase.tracks, testCase.playlists));
        ASSERT_TRUE(QFile::exists(store.libraryFilePath()));
    }

    ZorvMusicApplication application(quietApplicationOptions());
    QString failure;
    ASSERT_TRUE(application.load(&failure)) << failure.toStdString();
    QQuickWindow* window = application.window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title(), QStringLiteral("ZorvMusic"));
    EXPECT_TRUE(window->isVisible());

    QQuickItem* status = itemNamed(*window, "libraryStatus");
    ASSERT_NE(status, nullptr);
    // Results come back through the event loop, which has not run yet: the window shows the loading state.
    ASSERT_FALSE(application.studio().library().isLoaded());
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(textOf(*status), application.studio().library().statusText());

    ASSERT_TRUE(waitUntil([&] { return application.studio().library().isLoaded(); })) << "the library never arrived";
    ASSERT_TRUE(waitUntil([&] { return window->isExposed(); })) << "the window was never exposed";
    QQuickItem* shown = itemNamed(*window, "displayedTrackCount");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(textOf(*shown), QString::fromUtf8(testCase.countsText));
    EXPECT_FALSE(status->isVisible());

    const QImage image = window->grabWindow();
    ASSERT_FALSE(image.isNull());
    const QString screenshotPath =
        QDir(QStringLiteral(ZORV_SCREENSHOT_DIRECTORY)).filePath(QString::fromLatin1(testCase.screenshot));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(screenshotPath).path()));
    ASSERT_TRUE(image.save(screenshotPath)) << screenshotPath.toStdString();
    // The window's size is in logical units and the grab is in device pixels: 1000 × 600 at ratio
    // 2 gives 2000 × 1200.
    EXPECT_EQ(image.size(), window->size() * window->devicePixelRatio());
    EXPECT_GT(colourCount(image.convertToFormat(QImage::Format_RGB32)), 1) << "the window is blank";
    EXPECT_LT(qGray(image.pixel(0, 0)), 64) << "the background should be dark";
}

const WindowCase windowCases[] = {
    {"storedLibrary", 3, 2, "3 tracks", "app-window.png"},
    {"missingLibrary", std::nullopt, 0, "0 tracks", "app-window-empty-library.png"},
};

// The returned name becomes the test's suffix, as in showsTheLibraryOnceItArrives/storedLibrary,
// so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Library, StudioWindowTest, testing::ValuesIn(windowCases),
                         [](const testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

struct BrokenViewCase {
    const char* fileName;
    const char* source;
    const char* reasonMentions;
};

TEST(StudioWindowLoading, viewThatCannotBeShownIsReportedWithItsReason)
{
    // One case per kind of failure: a missing closing brace, an unknown type, and valid QML whose
    // root is not a Window.
    const BrokenViewCase cases[] = {
        {"Unbalanced.qml", "import QtQuick\nWindow {\n    visible: true\n", "Unbalanced.qml"},
        {"UnknownType.qml", "import QtQuick\nNoSuchWindow { }\n", "NoSuchWindow"},
        {"NotAWindow.qml", "import QtQuick\nItem { }\n", "does not define a Window"},
    };
    const TemporaryHome home;
    for (const BrokenViewCase& testCase : cases) {
        SCOPED_TRACE(testCase.fileName);
        const QString path = home.filePath(QString::fromLatin1(testCase.fileName));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(testCase.source);
        // Closing flushes the buffered text, so the load below reads the complete file.
        file.close();

        ZorvMusicApplication application(quietApplicationOptions());
        QString failure;
        EXPECT_FALSE(application.load(&failure, QUrl::fromLocalFile(path)));
        EXPECT_EQ(application.window(), nullptr);
        EXPECT_TRUE(failure.contains(QString::fromLatin1(testCase.reasonMentions))) << failure.toStdString();
    }
}

} // namespace
