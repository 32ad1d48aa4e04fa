// Every symbol the views name has an icon, and every icon of the table draws; the symbol provider's tinted
// icons are those of the controls' own tinting, pixel for pixel.
#include "app/components/SymbolImageProvider.h"
#include "app/controller/StudioSidebarRows.h"
#include "app/fixtures/StudioFixtures.h"
#include "app/fixtures/WindowFixtures.h"
#include "core/config/RepeatMode.h"
#include "core/config/SpectrumVisualizerStyle.h"
#include "support/TemporaryHome.h"
#include "support/TrackFixtures.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// A file that can't be opened marks the test as failed but still returns empty text, and the
// caller goes on. ASSERT_TRUE is not possible here because the function returns a value.
QString readText(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

// Takes the text before the first space of each line as the symbol's name, skipping blank lines
// and those that start with #. A name listed twice counts once.
QSet<QString> tableSymbols()
{
    QSet<QString> symbols;
    for (const QString& line : readText(QStringLiteral(ZORV_SOURCE_DIR "/app/icons/symbols.txt")).split(QLatin1Char('\n')))
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            symbols.insert(line.section(QLatin1Char(' '), 0, 0));
    return symbols;
}

// How many pixels of `image` are more than faintly drawn.
int inkedPixels(const QImage& image)
{
    int inked = 0;
    // The comparison adds 0 or 1, so an alpha of 65 counts as ink and 64 does not.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += qAlpha(image.pixel(x, y)) > 64;
    return inked;
}

TEST(SymbolIconTest, everySymbolOfTheTableDrawsAtTheSizesTheViewsUse)
{
    const QSet<QString> symbols = tableSymbols();
    // Without this floor, an empty or unreadable table would leave the loop nothing to check and
    // the test would pass.
    ASSERT_GT(symbols.size(), 50);
    for (const QString& symbol : symbols) {
        for (int size : {16, 32}) {
            QImageReader reader(QStringLiteral(":/zorvmusic/symbols/%1.svg").arg(symbol));
            // The size has to be set before read(), so that the image comes out at the size being
            // tested.
            reader.setScaledSize({size, size});
            const QImage image = reader.read();
            ASSERT_FALSE(image.isNull()) << symbol.toStdString() << ": " << reader.errorString().toStdString();
            // The least ink accepted grows with the size: 8 pixels at 16 and 16 pixels at 32.
            EXPECT_GE(inkedPixels(image), size / 2) << symbol.toStdString() << " draws almost nothing at " << size;
        }
    }
}

TEST(SymbolIconTest, everySymbolTheViewsNameIsInTheTable)
{
    const QSet<QString> symbols = tableSymbols();
    // A symbol appears in a view as iconName: "…" or symbol: "…", or as either side of a choice between two,
    // or as the whole path of its icon.
    static const QRegularExpression named(QStringLiteral(R"re((?:iconName|symbol):\s*([^\n]+))re"));
    // Finds each quoted name in the rest of the line, so both sides of a choice such as playing ?
    // "pause.fill" : "play.fill" are collected. Any other quoted lowercase word on that line is
    // taken for a symbol too and has to be in the table.
    static const QRegularExpression literal(QStringLiteral(R"re("([a-z0-9.]+)")re"));
    // Needed beside the other two because a full path contains colons and slashes, which the
    // pattern for plain names does not match.
    static const QRegularExpression path(QStringLiteral(R"re("qrc:/zorvmusic/symbols/([a-z0-9.]+)\.svg")re"));
    int checked = 0;
    QDirIterator views(QStringLiteral(ZORV_SOURCE_DIR "/app/qml"), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (views.hasNext()) {
        const QString view = views.next();
        const QString text = readText(view);
        QStringList used;
        for (auto use = named.globalMatch(text); use.hasNext();)
            for (auto name = literal.globalMatch(use.next().captured(1)); name.hasNext();)
                used.append(name.next().captured(1));
        for (auto use = path.globalMatch(text); use.hasNext();)
            used.append(use.next().captured(1));
        for (const QString& symbol : used) {
            EXPECT_TRUE(symbols.contains(symbol)) << symbol.toStdString() << " in " << view.toStdString();
            ++checked;
        }
    }
    // Fails if the folder or the patterns stop matching the views, when the loop above would
    // otherwise check nothing.
    EXPECT_GT(checked, 5);
}

TEST(SymbolIconTest, everySymbolTheControllerHandsTheViewsIsInTheTable)
{
    const QSet<QString> symbols = tableSymbols();
    QStringList named;
    // Rows with an empty symbol are skipped, as they name no icon to look up.
    for (const SidebarListModel::Row& row : studioSidebarRows({1, 1, 1, 1, 1}, {samplePlaylist(0, {})}, ZorvLanguage::en))
        if (!row.symbol.isEmpty())
            named.append(row.symbol);
    for (const SpectrumVisualizerStyle style : SpectrumVisualizerStyle::allCases())
        named.append(style.symbolName());
    for (const RepeatMode mode : {RepeatMode::off, RepeatMode::all, RepeatMode::one})
        named.append(mode.symbolName());
    // A floor for the three sources together, so that a list that comes back nearly empty is
    // noticed.
    ASSERT_GT(named.size(), 25);
    for (const QString& symbol : std::as_const(named))
        EXPECT_TRUE(symbols.contains(symbol)) << symbol.toStdString();
}

// One symbol to be drawn both ways. Colours of eight digits put alpha first, so #80FF4D6D is the
// half-transparent form of #FF4D6D.
struct TintCase {
    const char* symbol;
    const char* colour; // as the views give it; transparent leaves the symbol as drawn
    int size;
};

// The index of a case is used three times: in the two object names and in the row's position, 10 +
// 50 * i. The eighth row starts at 360 and fits the window's height of 420; a ninth would start at
// 410 and have only 10 pixels left, so the height has to grow with the table.
const TintCase tintCases[] = {
    {"heart.fill", "#FF4D6D", 13},   {"heart", "#667085", 13},          {"waveform", "#47E6C2", 13},
    {"pause.fill", "#47E6C2", 13},   {"checkmark.shield.fill", "#32D583", 16}, {"minus.circle", "#80FF4D6D", 16},
    {"hifispeaker.2.fill", "#47E6C2", 34}, {"magnifyingglass", "transparent", 14},
};

// Each case twice side by side on a grey ground: the controls' tinted icon, then the symbol icon.
QByteArray tintHost()
{
    // Builds the QML source as text, with a header for the window and then two items for each
    // case. The object names carry the case's index, by which the test finds the pair again.
    QByteArray qml = R"qml(
import QtQuick
import QtQuick.Window
import QtQuick.Controls.impl
import "qrc:/zorvmusic/components"

Window {
    width: 200
    height: 420
    color: "#404040"
)qml";
    for (std::size_t i = 0; i < std::size(tintCases); ++i) {
        const TintCase& tint = tintCases[i];
        // Shared by both items so that position and colour can't drift apart; the two differ in x
        // and in the type that draws them.
        const QByteArray common = QByteArray("y: ") + QByteArray::number(10 + 50 * int(i)) + "; color: \"" + tint.colour + "\"";
        qml += QByteArray("    IconImage { objectName: \"reference:") + QByteArray::number(i) + "\"; x: 10; " + common
            + "; source: \"qrc:/zorvmusic/symbols/" + tint.symbol + ".svg\"; sourceSize: Qt.size(" + QByteArray::number(tint.size)
            + ", " + QByteArray::number(tint.size) + "); width: " + QByteArray::number(tint.size) + "; height: "
            + QByteArray::number(tint.size) + " }\n";
        qml += QByteArray("    SymbolIcon { objectName: \"symbol:") + QByteArray::number(i) + "\"; x: 100; " + common
            + "; symbol: \"" + tint.symbol + "\"; size: " + QByteArray::number(tint.size) + " }\n";
    }
    return qml + "}\n";
}

// Cuts one item out of the window's grab by mapping its rectangle to scene coordinates. This
// relies on one image pixel per scene unit.
QImage drawn(const QImage& window, const QQuickItem& item)
{
    return window.copy(item.mapRectToScene(QRectF(0, 0, item.width(), item.height())).toRect());
}

TEST(SymbolIconTest, tintedSymbolsLookAsTheControlsTintThem)
{
    // Declared before the application, so it is destroyed after it and the written view's folder
    // outlives the engine that loaded it.
    const TemporaryHome home;
    ZorvMusicApplication application(quietApplicationOptions());
    QString failure;
    // The byte array from tintHost() is a temporary that lives until the end of this whole
    // expression, so the pointer from constData() stays valid while the view is written.
    ASSERT_TRUE(application.load(&failure, writeView(home.filePath(QStringLiteral("TintHost.qml")), tintHost().constData())))
        << failure.toStdString();
    QQuickWindow& window = *application.window();
    ASSERT_TRUE(waitUntil([&] { return window.isExposed(); }));
    // One grab serves all cases, so both icons of a pair come from the same frame.
    const QImage grab = window.grabWindow();
    // Has to match the window colour set in tintHost(); otherwise the bare background would count
    // as ink.
    const QColor ground(0x40, 0x40, 0x40);
    for (std::size_t i = 0; i < std::size(tintCases); ++i) {
        const TintCase& tint = tintCases[i];
        SCOPED_TRACE(std::string(tint.symbol) + " in " + tint.colour + " at " + std::to_string(tint.size));
        QQuickItem* reference = window.findChild<QQuickItem*>(QStringLiteral("reference:%1").arg(i));
        QQuickItem* symbol = window.findChild<QQuickItem*>(QStringLiteral("symbol:%1").arg(i));
        ASSERT_TRUE(reference && symbol);
        EXPECT_EQ(symbol->size(), QSizeF(tint.size, tint.size));
        const QImage expected = drawn(grab, *reference);
        const QImage actual = drawn(grab, *symbol);
        // The loop below reads both images within the bounds of the first, so a difference in size
        // must stop the test here.
        ASSERT_EQ(expected.size(), actual.size());
        int inked = 0;
        int differing = 0;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x) {
                inked += expected.pixelColor(x, y) != ground;
                differing += expected.pixel(x, y) != actual.pixel(x, y);
            }
        // Two blank cut-outs would be equal pixel for pixel; this makes sure there was something
        // to compare.
        EXPECT_GE(inked, tint.size) << "the reference draws the symbol";
        EXPECT_EQ(differing, 0);
    }
}

TEST(SymbolImageProviderTest, namesAndColoursThatDoNotReadGiveAnEmptyImageOfTheRequestedSize)
{
    SymbolImageProvider provider;
    // An id is a symbol name, a slash and a colour of six or eight hex digits without #. A colour
    // of zero alpha leaves the symbol untinted, so 00000000 still expects ink, and the alpha of
    // 0x80, or 128, lies above the limit of 64 in inkedPixels().
    const struct {
        const char* id;
        bool drawn;
    } cases[] = {
        {"heart.fill/FF4D6D", true},
        {"heart.fill/80FF4D6D", true},
        {"heart.fill/00000000", true},
        {"heart.fill", false},
        {"heart.fill/red", false},
        {"heart.fill/#FF4D6D", false},
        {"no.such.symbol/FF4D6D", false},
        {"../views/Main/FF4D6D", false},
        {"/FF4D6D", false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.id);
        QSize size;
        const QImage image = provider.requestImage(QString::fromLatin1(testCase.id), &size, QSize(16, 16));
        ASSERT_EQ(image.size(), QSize(16, 16));
        EXPECT_EQ(size, image.size());
        EXPECT_EQ(inkedPixels(image) > 0, testCase.drawn);
    }
    // Tinted: the symbol's shape in the colour.
    const QImage red = provider.requestImage(QStringLiteral("heart.fill/FF0000"), nullptr, QSize(32, 32));
    // The centre of the 32-pixel square lies inside the filled heart, away from its smoothed
    // edges, so the colour must be pure and opaque. The request above also passes a null size
    // pointer, which the provider has to accept.
    const QColor middle = red.pixelColor(16, 16);
    EXPECT_EQ(middle.alpha(), 255);
    EXPECT_EQ(middle.red(), 255);
    EXPECT_EQ(middle.green() + middle.blue(), 0);
}

} // namespace
