// The spectrum view on the real controller, clicked in a real window: a click cycles the style, the
// context menu lists every style and picks one, and the tooltip speaks the view's language.
#include "app/ZorvMusicApplication.h"

#include "app/fixtures/QuietApplicationOptions.h"
#include "app/fixtures/StudioFixtures.h"
#include "support/TemporaryHome.h"

#include <QFile>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The view as a surface places it, with the controller's actions for its click and its menu.
constexpr const char* hostView = R"qml(
import QtQuick
import ZorvMusic 1.0
import "qrc:/zorvmusic/components"

Window {
    width: 420
    height: 320
    visible: true
    color: "black"

    LiveFFTSpectrumView {
        objectName: "liveSpectrum"
        x: 20
        y: 20
        width: 158
        height: 32
        spectrumState: Studio.player.spectrumState
        language: Studio.language.code
        onCycleStyle: Studio.equalizer.cycleVisualizerStyle()
        onSelectStyle: (style) => Studio.equalizer.setVisualizerStyle(style)
    }
}
)qml";

// Listed in the order of the menu's entries, since the menu texts are compared as a whole list.
// Positions used elsewhere rest on the same order: entry 4 is Dot Matrix and entry 3 is Aurora
// Wave.
const QStringList englishNames = {QStringLiteral("Neon Equalizer"), QStringLiteral("Mirrored Pulse"), QStringLiteral("Retro LED VU"),
                                  QStringLiteral("Aurora Wave"), QStringLiteral("Dot Matrix"), QStringLiteral("Bass Horizon")};

// Each test gets its own application showing hostView. Members are destroyed in reverse order, so
// the application goes before the home directory it was started in. The three raw pointers are
// looked up from the application's window and are not owned here.
class LiveSpectrumViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        // load() takes a URL, so the QML text is first written to disk. The file has to be closed
        // before loading, or buffered text might not be there yet.
        const QString path = m_home.filePath(QStringLiteral("SpectrumHost.qml"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(hostView);
        file.close();
        m_application.emplace(quietApplicationOptions());
        QString failure;
        ASSERT_TRUE(m_application->load(&failure, QUrl::fromLocalFile(path))) << failure.toStdString();
        m_window = m_application->window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
        m_view = m_window->findChild<QQuickItem*>(QStringLiteral("liveSpectrum"));
        ASSERT_NE(m_view, nullptr);
        m_menu = m_window->findChild<QObject*>(QStringLiteral("spectrumStyleMenu"));
        ASSERT_NE(m_menu, nullptr);
    }

    MusicStudioViewModel& studio() { return m_application->studio(); }

    // Mouse events are sent in window coordinates, so the item's own centre is mapped to the
    // scene. The view at (20, 20), 158 by 32, has its centre at (79, 16), which becomes (99, 36).
    QPoint centreOf(const QQuickItem& item) const
    {
        return item.mapToScene(QPointF(item.width() / 2, item.height() / 2)).toPoint();
    }

    void click(Qt::MouseButton button) { QTest::mouseClick(m_window, button, {}, centreOf(*m_view)); }

    // The style the drawing item shows.
    QString drawnStyle() const
    {
        // Asks the drawing item itself rather than the controller, so a broken binding between the
        // two shows up. A missing item gives an empty string, which fails the comparison without a
        // crash.
        const auto* visualizer = m_view->findChild<QQuickItem*>(QStringLiteral("spectrumVisualizer"));
        return visualizer ? visualizer->property("style").toString() : QString();
    }

    // A popup counts as opened only once its opening transition has finished, so tests wait for
    // this after a right click instead of checking at once.
    bool menuIsOpen() const { return m_menu->property("opened").toBool(); }

    QList<QQuickItem*> menuItems() const
    {
        QList<QQuickItem*> items;
        for (int index = 0; index < m_menu->property("count").toInt(); ++index) {
            // Stays null if the call fails. The null is still appended, so list positions keep
            // matching menu entries, and the readers below check for it.
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(m_menu, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, index));
            items.append(item);
        }
        return items;
    }

    QStringList menuTexts() const
    {
        QStringList texts;
        for (const QQuickItem* item : menuItems())
            texts.append(item ? item->property("text").toString() : QString());
        return texts;
    }

    // Where the checkmark stands, by entry.
    QList<bool> checkmarks() const
    {
        QList<bool> marks;
        for (const QQuickItem* item : menuItems())
            marks.append(item && item->property("iconName").toString() == QLatin1String("checkmark"));
        return marks;
    }

    // An attached property of the click area, read as QML reads it.
    QVariant clickArea(const char* expression) const
    {
        // Attached properties such as ToolTip.text cannot be read through QObject::property(), so
        // the text is evaluated as a QML expression. The area is its scope object, which lets a
        // bare containsMouse refer to the area's own property.
        auto* area = m_view->findChild<QQuickItem*>(QStringLiteral("spectrumClickArea"));
        QQmlExpression reading(qmlContext(area), area, QString::fromLatin1(expression));
        return reading.evaluate();
    }

    TemporaryHome m_home;
    std::optional<ZorvMusicApplication> m_application;
    QQuickWindow* m_window = nullptr;
    QQuickItem* m_view = nullptr;
    QObject* m_menu = nullptr;
};

// One true among six entries. Comparing the whole list with checkmarks() also proves that no
// second entry is marked.
QList<bool> markedAt(int index)
{
    QList<bool> marks(6, false);
    marks[index] = true;
    return marks;
}

TEST_F(LiveSpectrumViewTest, aClickMovesTheControllerOnToTheNextStyle)
{
    struct Step {
        const char* style;
        const char* toast;
    };
    // The steps build on each other: each click starts from the style the step before left. The
    // sixth returns to neonBars, the style checked before the loop, so the table covers the full
    // cycle and its wrap.
    const Step steps[] = {
        {"mirroredWave", "Visualizer: Mirrored Pulse"}, {"retroLED", "Visualizer: Retro LED VU"},
        {"auroraCurve", "Visualizer: Aurora Wave"},     {"dotMatrix", "Visualizer: Dot Matrix"},
        {"bassHorizon", "Visualizer: Bass Horizon"},    {"neonBars", "Visualizer: Neon Equalizer"},
    };
    ASSERT_EQ(studio().player().spectrumState()->styleName(), QStringLiteral("neonBars"));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.style);
        click(Qt::LeftButton);
        EXPECT_EQ(studio().player().spectrumState()->styleName(), QLatin1String(step.style));
        EXPECT_EQ(studio().settings().config().visualizerStyle.rawValue(), QLatin1String(step.style));
        EXPECT_EQ(drawnStyle(), QLatin1String(step.style));
        EXPECT_EQ(studio().toasts().text(), QString::fromUtf8(step.toast));
        EXPECT_FALSE(menuIsOpen()) << "a left click opens no menu";
    }
}

TEST_F(LiveSpectrumViewTest, theContextMenuListsEveryStyleAndSelectsOne)
{
    click(Qt::RightButton);
    ASSERT_TRUE(waitUntil([&] { return menuIsOpen(); }, std::chrono::seconds(5))) << "the menu never opened";
    EXPECT_EQ(studio().player().spectrumState()->styleName(), QStringLiteral("neonBars")) << "a right click changes nothing";
    EXPECT_EQ(menuTexts(), englishNames);
    EXPECT_EQ(checkmarks(), markedAt(0));

    const QList<QQuickItem*> items = menuItems();
    ASSERT_EQ(items.size(), 6);
    // An opened menu may not have laid out its entries yet. Without a height, the computed centre
    // would lie on the entry's edge and the click could miss it.
    ASSERT_TRUE(waitUntil([&] { return items[4]->isVisible() && items[4]->height() > 0; }, std::chrono::seconds(5)));
    QTest::mouseClick(m_window, Qt::LeftButton, {}, centreOf(*items[4]));
    EXPECT_EQ(studio().player().spectrumState()->styleName(), QStringLiteral("dotMatrix"));
    EXPECT_EQ(studio().settings().config().visualizerStyle, SpectrumVisualizerStyle::dotMatrix);
    EXPECT_EQ(drawnStyle(), QStringLiteral("dotMatrix"));
    // The menu must be gone before the next right click, or the wait that follows could be
    // satisfied by this first opening.
    ASSERT_TRUE(waitUntil([&] { return !menuIsOpen(); }, std::chrono::seconds(5))) << "choosing closes the menu";
    EXPECT_FALSE(studio().toasts().isShown()) << "only the cycle announces the style";

    click(Qt::RightButton);
    ASSERT_TRUE(waitUntil([&] { return menuIsOpen(); }, std::chrono::seconds(5)));
    EXPECT_EQ(checkmarks(), markedAt(4)) << "the checkmark follows the style";
}

struct LanguageCase {
    const char* code;
    const char* toolTip;
    QStringList names;
};

TEST_F(LiveSpectrumViewTest, tooltipAndMenuSpeakTheLanguage)
{
    const LanguageCase cases[] = {
        {"tr", "Stil: Aurora Eğrisi — Değiştirmek için tıklayın, sağ tıkla tüm stiller",
         {QStringLiteral("Neon Ekolayzer"), QStringLiteral("Aynalı Dalga"), QStringLiteral("Retro LED VU"),
          QStringLiteral("Aurora Eğrisi"), QStringLiteral("Nokta Matris"), QStringLiteral("Bas Ufku")}},
        {"en", "Style: Aurora Wave — Click to switch, right-click for all styles", englishNames},
    };
    // Aurora's name differs between the two languages, unlike Retro LED VU, so a tooltip left in
    // the old language cannot pass. It is entry 3, where the checkmark is expected in both passes.
    studio().equalizer().setVisualizerStyle(QStringLiteral("auroraCurve"));
    for (const LanguageCase& testCase : cases) {
        SCOPED_TRACE(testCase.code);
        studio().language().select(QString::fromLatin1(testCase.code));
        const QString expected = QString::fromUtf8(testCase.toolTip);
        EXPECT_EQ(m_view->property("toolTipText").toString(), expected);
        EXPECT_EQ(clickArea("ToolTip.text").toString(), expected);
        EXPECT_EQ(menuTexts(), testCase.names);
        EXPECT_EQ(checkmarks(), markedAt(3));
    }

    // Resting the pointer on the view shows the tooltip; it comes from elsewhere in the window.
    QTest::mouseMove(m_window, QPoint(300, 250));
    // (300, 250) lies outside the view, which spans 20 to 178 across and 20 to 52 down. Waiting
    // until the area has lost the pointer makes the next move a real entry.
    ASSERT_TRUE(waitUntil([&] { return !clickArea("containsMouse").toBool(); }, std::chrono::seconds(5)));
    QTest::mouseMove(m_window, centreOf(*m_view));
    EXPECT_TRUE(waitUntil([&] { return clickArea("ToolTip.visible").toBool(); }, std::chrono::seconds(5)));
    // ToolTip.toolTip is the instance shared by attached tooltips, so this checks the text in the
    // popup itself. The case is the English one because the loop's last pass left that language
    // selected.
    EXPECT_EQ(clickArea("ToolTip.toolTip.text").toString(), QString::fromUtf8(cases[1].toolTip));
}

} // namespace
