// Every symbol the views name has an icon, and every icon of the table draws.
#include "app/controller/StudioSidebarRows.h"
#include "core/config/RepeatMode.h"
#include "core/config/SpectrumVisualizerStyle.h"
#include "support/TrackFixtures.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

QString readText(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

QSet<QString> tableSymbols()
{
    QSet<QString> symbols;
    for (const QString& line : readText(QStringLiteral(ZORV_SOURCE_DIR "/app/icons/symbols.txt")).split(QLatin1Char('\n')))
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            symbols.insert(line.section(QLatin1Char(' '), 0, 0));
    return symbols;
}

TEST(SymbolIconTest, everySymbolOfTheTableDrawsAtTheSizesTheViewsUse)
{
    const QSet<QString> symbols = tableSymbols();
    ASSERT_GT(symbols.size(), 50);
    for (const QString& symbol : symbols) {
        for (int size : {16, 32}) {
            QImageReader reader(QStringLiteral(":/zorvmusic/symbols/%1.svg").arg(symbol));
            reader.setScaledSize({size, size});
            const QImage image = reader.read();
            ASSERT_FALSE(image.isNull()) << symbol.toStdString() << ": " << reader.errorString().toStdString();
            int inked = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    inked += qAlpha(image.pixel(x, y)) > 64;
            EXPECT_GE(inked, size / 2) << symbol.toStdString() << " draws almost nothing at " << size;
        }
    }
}

TEST(SymbolIconTest, everySymbolTheViewsNameIsInTheTable)
{
    const QSet<QString> symbols = tableSymbols();
    // A symbol appears in a view as iconName: "…" or symbol: "…", or as either side of a choice between two,
    // or as the whole path of its icon.
    static const QRegularExpression named(QStringLiteral(R"re((?:iconName|symbol):\s*([^\n]+))re"));
    static const QRegularExpression literal(QStringLiteral(R"re("([a-z0-9.]+)")re"));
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
    EXPECT_GT(checked, 5);
}

TEST(SymbolIconTest, everySymbolTheControllerHandsTheViewsIsInTheTable)
{
    const QSet<QString> symbols = tableSymbols();
    QStringList named;
    for (const SidebarListModel::Row& row : studioSidebarRows({1, 1, 1, 1, 1}, {samplePlaylist(0, {})}, ZorvLanguage::en))
        if (!row.symbol.isEmpty())
            named.append(row.symbol);
    for (const SpectrumVisualizerStyle style : SpectrumVisualizerStyle::allCases())
        named.append(style.symbolName());
    for (const RepeatMode mode : {RepeatMode::off, RepeatMode::all, RepeatMode::one})
        named.append(mode.symbolName());
    ASSERT_GT(named.size(), 25);
    for (const QString& symbol : std::as_const(named))
        EXPECT_TRUE(symbols.contains(symbol)) << symbol.toStdString();
}

} // namespace
