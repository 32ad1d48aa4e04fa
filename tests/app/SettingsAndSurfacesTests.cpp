// The settings page, the tray popover and the desktop mini bar in the real program on a desktop of the
// test's own (openbox, a private bus). Switches are clicked with Qt Test's events, the mini bar with
// xdotool, so that the window manager's own move takes part. Pictures of each surface, in English and
// Turkish, land in the tests' screenshot folder.
#include "app/fixtures/DesktopSessionTest.h"
#include "app/fixtures/ScriptedFileChooser.h"
#include "app/fixtures/WindowFixtures.h"
#include "app/surfaces/DesktopMiniBarController.h"
#include "app/surfaces/MenuBarMusicController.h"
#include "kit/design/ZorvLanguagePickerModel.h"
#include "kit/log/ZorvAppLogger.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTest>
#include <QUuid>

#include <set>

namespace {

using namespace std::chrono_literals;

// The English texts of the views' call sites whose Turkish differs: none of them may stay on screen once
// the interface is Turkish.
std::set<QString> englishTextsWithTurkishForms()
{
    // Matches a call of one of the three translation helpers whose first two arguments are string
    // literals: capture 1 is the English, capture 2 the Turkish. The inner alternative takes a
    // backslash together with the character after it, so an escaped quote does not end the literal
    // early, and the blanks allowed around the comma include a line break between the two.
    static const QRegularExpression pair(QStringLiteral(R"re((?:Studio\.language\.t|view\.tr|ZorvLocalizedText\.text)\(\s*"((?:[^"\\]|\\.)*)"\s*,\s*"((?:[^"\\]|\\.)*)")re"));
    std::set<QString> texts;
    // The pairs are read from the QML sources when the test runs, so a text added to a view is
    // covered without a list to keep up here.
    QDirIterator files(QStringLiteral(ZORV_SOURCE_DIR), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        for (auto match = pair.globalMatch(QString::fromUtf8(file.readAll())); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            // A text spelt alike in both languages is left out, because it rightly stays on screen
            // after the switch and would otherwise be reported as untranslated.
            if (found.captured(1) != found.captured(2))
                texts.insert(found.captured(1));
        }
    }
    return texts;
}

// The texts every visible item under `root` shows.
QStringList visibleTexts(QQuickItem* root)
{
    QStringList texts;
    // Reads `text` as a dynamic property, so controls that declare one are read as well as plain
    // Text items; an item without it gives an invalid QVariant and is skipped. isVisible() already
    // takes hidden ancestors into account, while opacity() is the item's own value. A text
    // scrolled out of sight still counts.
    for (QQuickItem* item : itemsUnder(root)) {
        const QVariant text = item->property("text");
        if (item->isVisible() && item->opacity() > 0 && text.isValid() && !text.toString().isEmpty())
            texts.append(text.toString());
    }
    return texts;
}

// Fixture that starts the program, finds QML items by their object names and acts on them with
// mouse events in scene coordinates. A case then compares up to three places for the same value:
// the view model, the property of the control on screen and the JSON file on disk.
class SettingsAndSurfacesTest : public DesktopSessionTest {
protected:
    // No watched folder and an empty library, unless a case says otherwise.
    static MusicAppConfig bareConfig()
    {
        MusicAppConfig config;
        config.watchedFolders.clear();
        return config;
    }

    ZorvMusicAppDelegate& launchWithSettings(const MusicAppConfig& config = bareConfig())
    {
        // The page is chosen through the browser's view model and not by a click on the sidebar.
        // The wait for `versionAndLogs` then keeps a case from looking up controls before the page
        // has been built.
        ZorvMusicAppDelegate& delegate = launch(config);
        studioWindow();
        delegate.viewModel().browser().selectSidebarDestination(QStringLiteral("settings"));
        // A fatal assertion needs a function returning void, and this one returns the delegate. A
        // page that fails to show is therefore recorded as a failure while the case runs on.
        EXPECT_NE(shown(studioWindow(), "versionAndLogs"), nullptr) << "the settings page never showed";
        return delegate;
    }

    // Looks the item up once, without waiting, and hands back hidden items too. A case can thus
    // tell an item that is there but hidden from one that does not exist, which comes back as
    // null.
    QQuickItem* item(QQuickWindow& window, const QString& name) { return itemNamed(window.contentItem(), name); }
    QQuickItem* item(QQuickWindow& window, const char* name) { return item(window, QString::fromUtf8(name)); }

    QQuickItem* shown(QQuickWindow& window, const char* name)
    {
        QQuickItem* found = nullptr;
        // The item is looked up afresh on each poll, since a view may create it late. The width is
        // waited for as well, because click() aims at a point worked out from the item's size and
        // an item not yet laid out has none. After the timeout, a missing or hidden item gives
        // null.
        waitUntil([&] { return (found = item(window, name)) && found->isVisible() && found->width() > 0; }, 10s);
        return found && found->isVisible() ? found : nullptr;
    }

    // Scrolls the settings page so that `target` is in view, then clicks its centre.
    void click(QQuickWindow& window, QQuickItem& target)
    {
        // Climbs to the nearest flickable ancestor and scrolls that one alone. An item with no
        // flickable around it, such as one in the popover or the mini bar, is clicked where it
        // stands.
        for (QQuickItem* parent = target.parentItem(); parent; parent = parent->parentItem()) {
            if (parent->inherits("QQuickFlickable")) {
                // Mapping to the content item gives the target's place within the whole page,
                // whatever the present scroll offset; mapping to the flickable itself would give a
                // figure that shifts with contentY.
                const qreal top = target.mapToItem(parent->property("contentItem").value<QQuickItem*>(), QPointF(0, 0)).y();
                // The largest offset the page can scroll to. Content shorter than the view would
                // give a negative number, so it is raised to 0, which also keeps the lower bound
                // of the clamp below from exceeding the upper one.
                const qreal maximum = std::max(0.0, parent->property("contentHeight").toReal() - parent->height());
                // Puts the target a third of the way down the view where the page allows it. With
                // a view 600 high and content 2000 high the maximum is 1400: a target at 900
                // scrolls to 700, while one at 100 would need -100 and so stays at 0.
                parent->setProperty("contentY", std::clamp(top - parent->height() / 3, 0.0, maximum));
                break;
            }
        }
        // Let the scene lay itself out (a flow layout places its children when it polishes).
        waitUntil([] { return false; }, 100ms);
        // Worked out after the wait, because both the new contentY and the layout pass move the
        // item; a point taken earlier would send the click to where the item used to be.
        const QPoint centre = target.mapToScene(QPointF(target.width() / 2, target.height() / 2)).toPoint();
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre);
    }

    void click(QQuickWindow& window, const char* name)
    {
        // The assertion leaves this helper and not the test that called it. Callers for whom the
        // rest makes no sense without the click wrap the call in ASSERT_NO_FATAL_FAILURE.
        QQuickItem* target = shown(window, name);
        ASSERT_NE(target, nullptr) << name;
        click(window, *target);
    }

    QString textOf(QQuickWindow& window, const char* name)
    {
        // A missing item gives a marker such as "<no popoverTitle>", so a failed comparison names
        // the item instead of the test crashing on a null pointer. Hidden items are read as well,
        // since item() does not check visibility.
        QQuickItem* found = item(window, name);
        return found ? found->property("text").toString() : QStringLiteral("<no %1>").arg(QLatin1String(name));
    }

    // The configuration file as saved.
    QJsonObject savedConfig() const
    {
        // Read from disk on each call, so that callers can poll it until a save arrives. A file
        // that cannot be opened or parsed gives an empty object, in which a key reads as false, an
        // empty string or an empty array.
        QFile file(QDir(libraryDirectory()).filePath(QStringLiteral("config.json")));
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
    }

    // The window as it draws itself, kept under `name` in the screenshot folder.
    static void keepWindowShot(QQuickWindow& window, const QString& name)
    {
        // A condition that never holds turns the wait into a fixed pause: 300 ms for a change made
        // just before, such as another language, to be drawn before the window is grabbed.
        waitUntil([] { return false; }, 300ms);
        const QString directory = QStringLiteral(ZORV_SCREENSHOT_DIRECTORY);
        QDir().mkpath(directory);
        EXPECT_TRUE(window.grabWindow().save(QDir(directory).filePath(name))) << name.toStdString();
    }

    // "<stem>-en.png" and "<stem>-tr.png"; the interface is English again afterwards.
    static void keepWindowShotsInBothLanguages(MusicStudioViewModel& viewModel, QQuickWindow& window, const QString& stem)
    {
        // English comes back at the end because the cases go on comparing English texts after
        // their pictures, for instance "10-Band EQ (Bass Boost)" in the popover.
        for (const char* language : {"en", "tr"}) {
            viewModel.language().select(QLatin1String(language));
            keepWindowShot(window, QStringLiteral("%1-%2.png").arg(stem, QLatin1String(language)));
        }
        viewModel.language().select(QStringLiteral("en"));
    }

    // The popover, once it shows; it lives until it loses the focus.
    QQuickWindow* openPopover(ZorvMusicAppDelegate& delegate)
    {
        delegate.menuBarController().showPopover();
        QQuickWindow* popover = delegate.menuBarController().popover();
        // Being exposed means that the window system has put the popover on screen, and
        // `popoverView` that its content is loaded. Callers get null when either is missing and
        // stop there, since everything they do next needs the window.
        if (!popover || !waitUntil([&] { return popover->isExposed() && item(*popover, "popoverView"); }))
            return nullptr;
        return popover;
    }

    // xdotool at a point of `target`, given as fractions of its size.
    static QStringList pointerAt(const QQuickItem& target, double fractionX, double fractionY)
    {
        // xdotool works in screen coordinates, hence mapToGlobal where click() uses mapToScene.
        // For an item of 400 by 100 at (50, 20) on the screen, the fractions 0.55 and 0.04 give
        // (270, 24). With --sync xdotool waits for the pointer to arrive, so a button press later
        // in the same chain lands there.
        const QPoint point = target.mapToGlobal(QPointF(target.width() * fractionX, target.height() * fractionY)).toPoint();
        return {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(point.x()), QString::number(point.y())};
    }
};

TEST_F(SettingsAndSurfacesTest, switchesReachTheSavedConfigurationAndHideDockIconTheTaskbarEntryAtOnce)
{
    ZorvMusicAppDelegate& delegate = launchWithSettings();
    MusicStudioViewModel& viewModel = delegate.viewModel();
    QQuickWindow& window = studioWindow();
    // Asks the X server for the window's state instead of trusting the setting. The substring is
    // the tail of the atom _NET_WM_STATE_SKIP_TASKBAR, which tells the window manager to leave the
    // window out of the taskbar.
    const auto taskbarHidden = [&] { return xprop(window, QStringLiteral("_NET_WM_STATE")).contains(QStringLiteral("SKIP_TASKBAR")); };
    ASSERT_FALSE(taskbarHidden());

    // Pairs each preference with its getter on the view model. The one string serves twice: with
    // the prefix `preference_` it is the object name of the switch, and bare it is the key in the
    // configuration file.
    const struct {
        const char* preference;
        std::function<bool()> value;
    } switches[] = {
        {"gaplessEnabled", [&] { return viewModel.settings().gaplessEnabled(); }},
        {"showMiniBarOnMinimize", [&] { return viewModel.settings().showMiniBarOnMinimize(); }},
        {"startInMenuBarOnly", [&] { return viewModel.settings().startInMenuBarOnly(); }},
        {"hideDockIcon", [&] { return viewModel.settings().hideDockIcon(); }},
    };
    for (const auto& row : switches) {
        SCOPED_TRACE(row.preference);
        const QString key = QString::fromLatin1(row.preference);
        const QString name = QStringLiteral("preference_") + key;
        QQuickItem* control = shown(window, name.toUtf8().constData());
        ASSERT_NE(control, nullptr);
        const bool before = row.value();
        EXPECT_EQ(control->property("checked").toBool(), before);
        // Two clicks per switch: a preference that was false is expected true, then false again.
        // Both directions are checked and the next row starts from the configuration the program
        // was launched with.
        for (const bool expected : {!before, before}) {
            click(window, *control);
            EXPECT_EQ(row.value(), expected);
            EXPECT_EQ(control->property("checked").toBool(), expected);
            // The model and the control have changed by the time the click returns, but the file
            // and the window manager's answer are polled, as they follow in their own time.
            EXPECT_TRUE(waitUntil([&] { return savedConfig().value(key).toBool() == expected; }, 5s)) << "saved at once";
            if (key == u"hideDockIcon")
                EXPECT_TRUE(waitUntil([&] { return taskbarHidden() == expected; }, 5s)) << "the taskbar entry follows at once";
            if (key == u"startInMenuBarOnly")
                EXPECT_TRUE(window.isVisible()) << "takes effect at the next launch";
        }
    }
}

TEST_F(SettingsAndSurfacesTest, visualizerStyleButtonsMarkTheConfiguredStyle)
{
    ZorvMusicAppDelegate& delegate = launchWithSettings();
    QQuickWindow& window = studioWindow();
    // The order matters to the last check of the test: `mirroredWave` is chosen first and
    // `neonBars` after it, so the first button has been active and must have given that up.
    for (const char* style : {"mirroredWave", "neonBars"}) {
        SCOPED_TRACE(style);
        const QString name = QStringLiteral("visualizerStyle_") + QLatin1String(style);
        ASSERT_NO_FATAL_FAILURE(click(window, name.toUtf8().constData()));
        EXPECT_EQ(delegate.viewModel().settings().visualizerStyleName(), QLatin1String(style));
        EXPECT_EQ(delegate.viewModel().player().spectrumState()->styleName(), QLatin1String(style)) << "the spectrum follows at once";
        EXPECT_TRUE(item(window, name)->property("isActive").toBool());
        EXPECT_TRUE(waitUntil([&] { return savedConfig().value(QStringLiteral("visualizerStyle")).toString() == QLatin1String(style); }, 5s));
    }
    EXPECT_FALSE(item(window, "visualizerStyle_mirroredWave")->property("isActive").toBool()) << "one active button";
}

TEST_F(SettingsAndSurfacesTest, languagePickerSwitchesEveryVisibleText)
{
    ZorvMusicAppDelegate& delegate = launchWithSettings();
    QQuickWindow& window = studioWindow();
    ASSERT_EQ(delegate.viewModel().language().code(), QStringLiteral("en"));
    const std::set<QString> english = englishTextsWithTurkishForms();
    // Guards the comparison that follows. Were the pattern to stop matching the views' calls, the
    // set would be empty and a page left wholly in English would pass.
    ASSERT_GT(english.size(), 50u);
    const QStringList before = visibleTexts(window.contentItem());
    // Compares whole texts, so an English word inside a longer composed string is not counted. The
    // result is the list of offending texts, which the failure message then prints.
    const auto stillEnglish = [&](const QStringList& texts) {
        QStringList found;
        for (const QString& text : texts)
            if (english.contains(text))
                found.append(text);
        return found;
    };
    ASSERT_GT(stillEnglish(before).size(), 20) << "the page shows its English texts";
    EXPECT_EQ(unnamedButtons(window.contentItem()), QStringList()) << "every button of the page has a name";
    keepWindowShot(window, QStringLiteral("settings-en.png"));

    click(window, "languagePickerBox");
    QQuickItem* picker = item(window, "languagePicker");
    ASSERT_TRUE(waitUntil([&] { return picker->property("popupOpen").toBool(); }, 5s)) << "the menu opens";
    // The row is found by its language in the picker's own model, since the order of the choices
    // is the model's business. The search starts at -1, so a missing Turkish entry fails the
    // assertion after the loop.
    const auto* choices = qobject_cast<ZorvLanguagePickerModel*>(picker->property("model").value<QObject*>());
    ASSERT_NE(choices, nullptr);
    int turkishRow = -1;
    for (int row = 0; row < choices->rowCount(); ++row)
        if (choices->languageAt(row) == ZorvLanguage::tr)
            turkishRow = row;
    ASSERT_GT(turkishRow, 1);
    QQuickItem* turkish = nullptr;
    // A list view creates delegates for the rows near its viewport, so a row further down has no
    // item until the list is moved there. Both lookups and the move are repeated on each poll
    // because the list may not exist when the menu has just opened.
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem* list = itemNamed(window.contentItem(), QStringLiteral("languagePickerList"));
        if (list)
            QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, turkishRow), Q_ARG(int, 1)); // ListView.Center
        turkish = itemNamed(window.contentItem(), QStringLiteral("languageChoice_%1").arg(turkishRow));
        return turkish && turkish->isVisible();
    }, 5s));
    EXPECT_EQ(turkish->property("label").toString(), QStringLiteral("Türkçe (Turkish)"));
    // Clicked directly, as the list has already been positioned: click() would set the scroll
    // offset of the nearest flickable once more.
    QTest::mouseClick(&window, Qt::LeftButton, {}, turkish->mapToScene(QPointF(turkish->width() / 2, turkish->height() / 2)).toPoint());

    ASSERT_TRUE(waitUntil([&] { return delegate.viewModel().language().code() == u"tr"; }, 5s)) << "the choice reaches the studio";
    EXPECT_EQ(ZorvLanguage::current(), ZorvLanguage::tr);
    EXPECT_EQ(textOf(window, "interfaceLanguageLabel"), QStringLiteral("Arayüz Dili"));
    EXPECT_EQ(textOf(window, "versionScreenTitle"), QStringLiteral("ZorvMusic · Sürüm & Loglar"));
    EXPECT_EQ(textOf(window, "noWatchedFoldersText"), QStringLiteral("İzlenen klasör tanımlanmadı."));
    const QStringList after = visibleTexts(window.contentItem());
    EXPECT_EQ(stillEnglish(after), QStringList()) << "every text of the screen is Turkish now";
    EXPECT_NE(before, after);
    keepWindowShot(window, QStringLiteral("settings-tr.png"));

    // ZorvLanguage::current() is a static call and not part of this delegate, so the choice is
    // taken back before the test ends.
    delegate.viewModel().language().select(QStringLiteral("en"));
}

TEST_F(SettingsAndSurfacesTest, logsViewShowsAFreshlyLoggedLineFiltersByLevelAndClears)
{
    launchWithSettings();
    QQuickWindow& window = studioWindow();
    // The identifier makes the line unique, so an entry logged earlier cannot be mistaken for it.
    // The page lists it with its category in front, and showsLine compares that whole text.
    const QString line = QStringLiteral("Settings page check ") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    ZorvAppLogger::shared(QStringLiteral("ZorvMusic")).info(line, QStringLiteral("lifecycle"));
    const auto showsLine = [&] {
        for (const QString& text : visibleTexts(window.contentItem()))
            if (text == QStringLiteral("[lifecycle] ") + line)
                return true;
        return false;
    };

    ASSERT_NO_FATAL_FAILURE(click(window, "logRefresh"));
    EXPECT_TRUE(waitUntil(showsLine, 5s)) << "the fresh line is listed";
    ASSERT_NO_FATAL_FAILURE(click(window, "logLevel_error"));
    EXPECT_TRUE(waitUntil([&] { return !showsLine(); }, 5s)) << "an info line is below ERROR";
    // Going back to DEBUG shows that the ERROR filter merely hid the line and did not drop it.
    // This has to come before the clear, after which a missing line would prove nothing about the
    // filter.
    ASSERT_NO_FATAL_FAILURE(click(window, "logLevel_debug"));
    EXPECT_TRUE(waitUntil(showsLine, 5s));
    ASSERT_NO_FATAL_FAILURE(click(window, "logClear"));
    EXPECT_TRUE(waitUntil([&] { return !showsLine() && item(window, "noLogEntriesText")->isVisible(); }, 5s)) << "cleared";
    // Asks the logger itself at the level that showed the line before, so the button is known to
    // have emptied the log and not just the list on the page.
    EXPECT_TRUE(ZorvAppLogger::shared(QStringLiteral("ZorvMusic")).recentEntries(10, ZorvLogLevel::debug).isEmpty());
    EXPECT_EQ(textOf(window, "releaseVersion"), QStringLiteral("v1.0.0")) << "the built-in release stands in";
}

TEST_F(SettingsAndSurfacesTest, watchedFoldersAreAddedThroughTheChooserAndRemoved)
{
    ZorvMusicAppDelegate& delegate = launchWithSettings();
    QQuickWindow& window = studioWindow();
    ScriptedFileChooser chooser;
    delegate.viewModel().setFileChooser(&chooser);
    // The name holds letters outside ASCII, blanks and a '#'. In a URL an unescaped '#' starts the
    // fragment, so a path pasted into one as plain text would be cut there; the checks below
    // expect the full path on screen and in the file.
    const QString folder = m_home.filePath(QStringLiteral("Music/Şarkılar ve #1"));
    QDir().mkpath(folder);
    EXPECT_NE(shown(window, "noWatchedFoldersText"), nullptr) << "the caption says there are none";
    EXPECT_EQ(item(window, "watchedFolderRow_0"), nullptr);

    // The answer is set before the button is clicked, because the click is what asks the chooser.
    // The view model holds the address of a local object, so clicks on this button belong within
    // the test.
    chooser.willChoose({QUrl::fromLocalFile(folder)});
    ASSERT_NO_FATAL_FAILURE(click(window, "addFolderButton"));
    ASSERT_NE(shown(window, "watchedFolderRow_0"), nullptr) << "the folder is listed";
    EXPECT_EQ(itemNamed(item(window, "watchedFolderRow_0"), QStringLiteral("watchedFolderPath"))->property("text").toString(), folder);
    EXPECT_FALSE(item(window, "noWatchedFoldersText")->isVisible());
    EXPECT_TRUE(waitUntil([&] { return savedConfig().value(QStringLiteral("watchedFolders")).toArray().contains(folder); }, 5s));
    keepWindowShotsInBothLanguages(delegate.viewModel(), window, QStringLiteral("settings-folders"));

    // The drive unplugged: the folder is marked after a rescan, and the mark goes when it is back.
    ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral(" unplugged")));
    // Renaming the folder leaves the configured path pointing at nothing, as an unmounted drive
    // does. The entry stays in the list throughout; a rescan is what brings its mark up to date,
    // so one follows each rename.
    delegate.viewModel().library().rescan(false);
    ASSERT_NE(shown(window, "watchedFolderUnreachable_0"), nullptr) << "the unreachable folder is marked";
    keepWindowShotsInBothLanguages(delegate.viewModel(), window, QStringLiteral("settings-folder-unreachable"));
    ASSERT_TRUE(QDir().rename(folder + QStringLiteral(" unplugged"), folder));
    delegate.viewModel().library().rescan(false);
    EXPECT_TRUE(waitUntil([&] { return !item(window, "watchedFolderUnreachable_0")->isVisible(); }, 10s));

    ASSERT_NO_FATAL_FAILURE(click(window, "removeWatchedFolder_0"));
    EXPECT_TRUE(waitUntil([&] { return item(window, "watchedFolderRow_0") == nullptr; }, 5s)) << "the row goes";
    EXPECT_NE(shown(window, "noWatchedFoldersText"), nullptr) << "the caption comes back";
    EXPECT_TRUE(waitUntil([&] { return savedConfig().value(QStringLiteral("watchedFolders")).toArray().isEmpty(); }, 5s));
}

// Expected texts of the popover and the mini bar in one language. The tests of both surfaces walk
// the same table, switching the running program's language between rows.
struct SurfaceTexts {
    const char* language;
    QString popoverTitle;
    QString popoverSubtitle; // with no track
    QString popoverHint;
    QString equalizer;
    QString miniBarSubtitle; // with no track
    QString miniBarHint;
};

// English stands first and Turkish last. The loops therefore leave the interface in Turkish, which
// the mini bar test uses for a tooltip check before it selects English again.
const SurfaceTexts surfaceTexts[] = {
    {"en", QStringLiteral("No Track Playing"), QStringLiteral("0 tracks in library"),
     QStringLiteral("Click icon: this panel · Middle-click: Play/Pause · Right-click: Menu"), QStringLiteral("10-Band EQ (Flat)"),
     QStringLiteral("Ready"), QStringLiteral("Drag to move · Double-click to open Studio")},
    {"tr", QStringLiteral("Aktif Parça Yok"), QStringLiteral("0 parça"), QStringLiteral("Tık: bu panel · Orta tık: Oynat/Duraklat · Sağ tık: Menü"),
     QStringLiteral("10-Bant EQ (Düz (Flat))"), QStringLiteral("Hazır"), QStringLiteral("Taşımak için sürükleyin · Stüdyo için çift tıklayın")},
};

TEST_F(SettingsAndSurfacesTest, popoverShowsItsTextsAndControlsWithAndWithoutATrack)
{
    ZorvMusicAppDelegate& delegate = launch(bareConfig());
    MusicStudioViewModel& viewModel = delegate.viewModel();
    QQuickWindow* popover = openPopover(delegate);
    ASSERT_NE(popover, nullptr);
    EXPECT_EQ(popover->width(), 320);

    for (const SurfaceTexts& texts : surfaceTexts) {
        SCOPED_TRACE(texts.language);
        viewModel.language().select(QLatin1String(texts.language));
        EXPECT_EQ(textOf(*popover, "popoverTitle"), texts.popoverTitle);
        EXPECT_EQ(textOf(*popover, "popoverSubtitle"), texts.popoverSubtitle);
        EXPECT_EQ(textOf(*popover, "popoverHint"), texts.popoverHint);
        EXPECT_EQ(textOf(*popover, "popoverEqualizerSwitch"), texts.equalizer);
        // These items exist without a track and are merely hidden, so they are looked up with
        // item() and dereferenced; shown() would wait out its ten seconds and return null.
        for (const char* hidden : {"popoverQualityBadge", "popoverSeekBar", "popoverSignalPath"})
            EXPECT_FALSE(item(*popover, hidden)->isVisible()) << hidden << " only with a track";
        for (const char* control : {"popoverPrevious", "popoverPlayPause", "popoverNext", "popoverVolume", "popoverEqualizerSwitch",
                                    "popoverOpenStudio", "popoverOpenMiniBar", "popoverQuit"})
            EXPECT_NE(shown(*popover, control), nullptr) << control;
        EXPECT_EQ(item(*popover, "popoverPlayPause")->property("symbol").toString(), QStringLiteral("play.circle.fill"));
        EXPECT_EQ(unnamedButtons(popover->contentItem()), QStringList());
        keepWindowShot(*popover, QStringLiteral("popover-idle-%1.png").arg(QLatin1String(texts.language)));
    }
    viewModel.language().select(QStringLiteral("en"));

    // Opening files raises the studio, which takes the focus and so closes the popover.
    playTwoTones();
    // The popover is opened and fetched again because the first one closed with the loss of focus,
    // so the earlier pointer is not used any further.
    popover = openPopover(delegate);
    ASSERT_NE(popover, nullptr);
    ASSERT_TRUE(waitUntil([&] { return textOf(*popover, "popoverTitle") == u"first"; }));
    EXPECT_EQ(textOf(*popover, "popoverSubtitle"), QStringLiteral("Unknown Artist"));
    EXPECT_EQ(textOf(*popover, "popoverSignalPath"), viewModel.output().signalPathText());
    for (const char* shownWithTrack : {"popoverQualityBadge", "popoverSeekBar", "popoverSignalPath"})
        EXPECT_NE(shown(*popover, shownWithTrack), nullptr) << shownWithTrack;
    EXPECT_EQ(item(*popover, "popoverPlayPause")->property("symbol").toString(), QStringLiteral("pause.circle.fill"));
    keepWindowShotsInBothLanguages(viewModel, *popover, QStringLiteral("popover-playing"));

    // The controls call the controller.
    click(*popover, *item(*popover, "popoverPlayPause"));
    EXPECT_TRUE(waitUntil([&] { return !viewModel.player().isPlaying(); })) << "play/pause pauses";
    click(*popover, *item(*popover, "popoverEqualizerSwitch"));
    EXPECT_TRUE(viewModel.equalizer().enabled());
    // The preset is set on the view model, not in the popover, to show that the switch's label
    // follows a change made elsewhere.
    viewModel.equalizer().applyPreset(QStringLiteral("bassBoost"));
    EXPECT_EQ(textOf(*popover, "popoverEqualizerSwitch"), QStringLiteral("10-Band EQ (Bass Boost)")) << "the label follows the preset";
    click(*popover, *item(*popover, "popoverOpenMiniBar"));
    EXPECT_TRUE(waitUntil([&] { return delegate.desktopMiniBarController().isShown(); })) << "Mini Bar opens the bar";
}

TEST_F(SettingsAndSurfacesTest, miniBarShowsItsTextsAndControlsWithAndWithoutATrack)
{
    ZorvMusicAppDelegate& delegate = launch(bareConfig());
    MusicStudioViewModel& viewModel = delegate.viewModel();
    delegate.desktopMiniBarController().show();
    QQuickWindow* bar = delegate.desktopMiniBarController().window();
    ASSERT_TRUE(waitUntil([&] { return bar->isExposed() && item(*bar, "miniBarView"); }));

    for (const SurfaceTexts& texts : surfaceTexts) {
        SCOPED_TRACE(texts.language);
        viewModel.language().select(QLatin1String(texts.language));
        EXPECT_EQ(textOf(*bar, "miniBarTitle"), QStringLiteral("ZorvMusic"));
        EXPECT_EQ(textOf(*bar, "miniBarSubtitle"), texts.miniBarSubtitle);
        // Without a track the tooltip is the drag hint on its own. With one, as checked further
        // down, the title and artist come first and the hint follows on a second line.
        EXPECT_EQ(item(*bar, "miniBarView")->property("trackToolTip").toString(), texts.miniBarHint) << "the drag hint alone";
        EXPECT_FALSE(item(*bar, "miniBarProgress")->property("isEnabled").toBool()) << "nothing to seek";
        for (const char* control : {"miniBarPrevious", "miniBarPlayPause", "miniBarNext", "miniBarSpectrum", "miniBarVolume",
                                    "miniBarRestore", "miniBarHide"})
            EXPECT_NE(shown(*bar, control), nullptr) << control;
        EXPECT_EQ(item(*bar, "miniBarPlayPause")->property("symbol").toString(), QStringLiteral("play.fill"));
        EXPECT_EQ(unnamedButtons(bar->contentItem()), QStringList());
        keepWindowShot(*bar, QStringLiteral("mini-bar-idle-%1.png").arg(QLatin1String(texts.language)));
    }
    // Runs in the language of the table's last row, hence the Turkish text. English is selected
    // straight after, for the checks on the other button and on the track.
    EXPECT_EQ(item(*bar, "miniBarRestore")->property("toolTip").toString(), QStringLiteral("ZorvMusic Stüdyoyu Büyüt"));
    viewModel.language().select(QStringLiteral("en"));
    EXPECT_EQ(item(*bar, "miniBarHide")->property("toolTip").toString(), QStringLiteral("Hide Desktop Mini Bar"));

    // Opening files raises the studio, which sends the bar away; it comes back when asked.
    playTwoTones();
    delegate.desktopMiniBarController().show();
    // The wait uses the window pointer taken at the start: hiding and showing the bar is expected
    // to keep its window, where the popover test asks for a new one.
    ASSERT_TRUE(waitUntil([&] { return bar->isExposed() && item(*bar, "miniBarView"); }));
    ASSERT_TRUE(waitUntil([&] { return textOf(*bar, "miniBarTitle") == u"first"; }));
    EXPECT_EQ(textOf(*bar, "miniBarSubtitle"), QStringLiteral("Unknown Artist"));
    EXPECT_EQ(item(*bar, "miniBarView")->property("trackToolTip").toString(),
              QStringLiteral("first — Unknown Artist\nDrag to move · Double-click to open Studio"));
    EXPECT_TRUE(item(*bar, "miniBarProgress")->property("isEnabled").toBool());
    EXPECT_EQ(item(*bar, "miniBarPlayPause")->property("symbol").toString(), QStringLiteral("pause.fill"));
    keepWindowShotsInBothLanguages(viewModel, *bar, QStringLiteral("mini-bar-playing"));
    click(*bar, *item(*bar, "miniBarPlayPause"));
    EXPECT_TRUE(waitUntil([&] { return !viewModel.player().isPlaying(); })) << "play/pause pauses";
}

TEST_F(SettingsAndSurfacesTest, miniBarDragsFromTheFirstPressAndOpensTheStudioOnADoubleClickOnItsTrack)
{
    ZorvMusicAppDelegate& delegate = launch(bareConfig());
    QQuickWindow& studio = studioWindow();
    MusicStudioViewModel& viewModel = delegate.viewModel();
    pressKeys(studio, QStringLiteral("ctrl+shift+m"));
    ASSERT_TRUE(waitUntil([&] { return delegate.desktopMiniBarController().isShown(); }));
    QQuickWindow* bar = delegate.desktopMiniBarController().window();
    ASSERT_TRUE(waitUntil([&] { return bar->isExposed() && item(*bar, "miniBarTrackArea"); }));
    QQuickItem* trackArea = item(*bar, "miniBarTrackArea");
    QQuickItem* view = item(*bar, "miniBarView");
    // The studio has to be out of sight first. The later checks read its visibility to tell
    // whether a double click opened it, which means nothing while it still shows.
    ASSERT_TRUE(waitUntil([&] { return !viewModel.isStudioWindowVisible(); }));

    // A press on the bar's background while another window is active moves the bar at once.
    const QPoint start = bar->position();
    // The button is held a moment, as a hand holds it, before the pointer moves: the move starts on the
    // press, and what it moves by is the motion after it.
    QStringList drag = pointerAt(*view, 0.55, 0.04);
    // The whole gesture is one xdotool command line, so the pauses, given in seconds, pass between
    // its steps while the button stays down.
    drag << QStringLiteral("mousedown") << QStringLiteral("1") << QStringLiteral("sleep") << QStringLiteral("0.4");
    // Six steps of (-10, -20) add up to (-60, -120), a Manhattan length of 180. The check asks for
    // more than 100, which leaves room for motion spent before the move takes hold. The "--" keeps
    // xdotool from reading the negative numbers as options.
    for (int step = 0; step < 6; ++step)
        drag << QStringLiteral("mousemove_relative") << QStringLiteral("--") << QStringLiteral("-10") << QStringLiteral("-20")
             << QStringLiteral("sleep") << QStringLiteral("0.05");
    drag << QStringLiteral("sleep") << QStringLiteral("0.2") << QStringLiteral("mouseup") << QStringLiteral("1");
    runServing(QStringLiteral("xdotool"), drag);
    EXPECT_TRUE(waitUntil([&] { return (bar->position() - start).manhattanLength() > 100; }, 5s))
        << "from " << start.x() << "," << start.y() << " to " << bar->position().x() << "," << bar->position().y();

    // A double click on the background only drags; on the track it opens the studio.
    QStringList doubleClick;
    // Each press is held for 80 ms and followed by a pause of 80 ms, so the second press comes
    // about 160 ms after the first, close enough to count as a double click.
    for (int click = 0; click < 2; ++click)
        doubleClick << QStringLiteral("mousedown") << QStringLiteral("1") << QStringLiteral("sleep") << QStringLiteral("0.08")
                    << QStringLiteral("mouseup") << QStringLiteral("1") << QStringLiteral("sleep") << QStringLiteral("0.08");
    // The point is computed anew, since the drag has moved the bar and the earlier screen
    // coordinates no longer lie on it.
    runServing(QStringLiteral("xdotool"), pointerAt(*view, 0.55, 0.04) + doubleClick);
    // Nothing is expected to happen, so there is no condition to wait for. The fixed half second
    // gives a wrongly opened studio the time to appear before the two checks.
    waitUntil([] { return false; }, 500ms);
    EXPECT_TRUE(delegate.desktopMiniBarController().isShown()) << "the background takes no double click";
    EXPECT_FALSE(viewModel.isStudioWindowVisible());

    runServing(QStringLiteral("xdotool"), pointerAt(*trackArea, 0.6, 0.5) + doubleClick);
    EXPECT_TRUE(waitUntil([&] { return viewModel.isStudioWindowVisible(); }, 5s)) << "a double click on the track opens the studio";
    EXPECT_TRUE(waitUntil([&] { return !delegate.desktopMiniBarController().isShown(); }, 5s)) << "and the bar steps aside";
}

} // namespace
