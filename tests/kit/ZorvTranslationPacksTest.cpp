/*
 * Holds the shipped German and French packs against the texts the application really uses. The
 * English texts are gathered by scanning the source tree with regular expressions and by asking
 * the presets and visualizer styles for their names; each must then be found in both catalogs.
 * Further tests keep the Turkish wording uniform, compare the compressed French pack with its
 * source, and require both packs to have the same keys.
 */
#include "core/config/EQPreset.h"
#include "core/config/SpectrumVisualizerStyle.h"
#include "kit/lzfse/ZorvLzfseDecoder.h"
#include "kit/text/ZorvLocalizationPack.h"
#include "kit/text/ZorvLocalizationStore.h"
#include "support/TemporaryHome.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>

namespace {

// A failed open is reported but does not stop the test; the caller then gets an empty array.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Turns the inside of a C++ or QML literal into its text: \n becomes a line feed, and after any
// other backslash the next character is kept as it stands, which suits \" and \\. A backslash at
// the very end is kept.
QString unescape(QStringView literal)
{
    QString text;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        if (literal[i] == u'\\' && i + 1 < literal.size()) {
            ++i;
            text += literal[i] == u'n' ? QChar(u'\n') : literal[i];
        } else {
            text += literal[i];
        }
    }
    return text;
}

// The English text of every zorvText (or controller t()) call site in the sources whose English text is
// written out as string literals (adjacent literals joined).
std::set<QString> englishTextsOfCallSites()
{
    // zorvText itself, and the studio controller's t(), which passes its texts on to it.
    static const QRegularExpression call(QStringLiteral(R"re((?:zorvText|\bt)\(\s*QStringLiteral\(((?:\s*"(?:[^"\\]|\\.)*")+)\s*\))re"));
    // The views ask the studio's language the same way: Studio.language.t("English", "Türkçe").
    static const QRegularExpression viewCall(QStringLiteral(R"re(Studio\.language\.t\(\s*("(?:[^"\\]|\\.)*"))re"));
    // Takes one literal at a time out of a captured argument. An escaped quote is consumed
    // together with its backslash, so it does not end the literal.
    static const QRegularExpression piece(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    std::set<QString> texts;
    QDirIterator files(QStringLiteral(ZORV_SOURCE_DIR), {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.qml")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        // Texts under this folder are left out, so the packs are not asked to translate them.
        if (path.contains(QStringLiteral("/kit/text/")))
            continue;
        const QString source = QString::fromUtf8(readFile(path));
        const QRegularExpression& calls = path.endsWith(QStringLiteral(".qml")) ? viewCall : call;
        for (auto match = calls.globalMatch(source); match.hasNext();) {
            QString text;
            // An argument written as "Loading " "tracks" gives two pieces, joined here to "Loading
            // tracks". The view points into a temporary match that lasts until the end of this
            // statement, long enough for unescape to copy from it.
            for (auto part = piece.globalMatch(match.next().captured(1)); part.hasNext();)
                text += unescape(part.next().capturedView(1));
            texts.insert(text);
        }
    }
    // These names come from running code rather than from the scan; the set absorbs any found both
    // ways.
    for (EQPreset preset : EQPreset::allCases())
        texts.insert(preset.localizedName(ZorvLanguage::en));
    for (SpectrumVisualizerStyle style : SpectrumVisualizerStyle::allCases())
        texts.insert(style.localizedName(ZorvLanguage::en));
    return texts;
}

class ZorvTranslationPacksTest : public ::testing::Test {
protected:
    TemporaryHome m_home; // no user packs: only what the kit ships
};

TEST_F(ZorvTranslationPacksTest, shippedPacksTranslateEveryTextOfTheApplication)
{
    const std::set<QString> texts = englishTextsOfCallSites();
    // If the patterns stopped matching or the directory were wrong, the loops below would have
    // almost nothing to check and pass.
    ASSERT_GT(texts.size(), 20u);
    EXPECT_TRUE(texts.count(QStringLiteral("Loading your library…")));
    const ZorvLocalizationStore store;
    for (ZorvLanguage language : {ZorvLanguage::de, ZorvLanguage::fr}) {
        const auto catalog = store.catalog(language);
        for (const QString& text : texts)
            EXPECT_TRUE(catalog->lookup({}, text).has_value())
                << language.rawValue().toStdString() << " lacks: " << text.toStdString();
    }
    // The counts belong to the sentence being resolved, so 3 and 1 must come through into the
    // translation.
    EXPECT_EQ(store.resolve({}, QStringLiteral("Library updated: 3 tracks (1 Hi-Res)"), {}, ZorvLanguage::de),
              QStringLiteral("Bibliothek aktualisiert: 3 Titel (1 Hi-Res)"));
    EXPECT_EQ(store.resolve({}, QStringLiteral("Library updated: 12 tracks (0 Hi-Res)"), {}, ZorvLanguage::fr),
              QStringLiteral("Bibliothèque mise à jour : 12 pistes (0 Hi-Res)"));
}

// The Turkish texts call the library one thing, "Kütüphane", never "Kitaplık" as well.
TEST_F(ZorvTranslationPacksTest, theTurkishTextsCallTheLibraryByOneWord)
{
    QDirIterator files(QStringLiteral(ZORV_SOURCE_DIR), {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.qml")}, QDir::Files,
                       QDirIterator::Subdirectories);
    int sources = 0;
    while (files.hasNext()) {
        const QString path = files.next();
        ++sources;
        const QString source = QString::fromUtf8(readFile(path));
        // Stems, so that suffixed forms such as "Kitaplığı" are found too; the search is
        // case-sensitive, hence both capitalisations.
        for (const QString& other : {QStringLiteral("Kitaplı"), QStringLiteral("Kitaplığ"), QStringLiteral("kitaplı"), QStringLiteral("kitaplığ")})
            EXPECT_FALSE(source.contains(other)) << path.toStdString() << " says " << other.toStdString();
    }
    // Guards against a wrong directory, where no file would be read and nothing could fail.
    EXPECT_GT(sources, 100);
}

TEST_F(ZorvTranslationPacksTest, shippedPacksAreWholeAndTheCompressedOneIsCurrent)
{
    // The compressed French pack must be the source pack as it stands (regenerate it with
    // zorv_compress_pack after editing packs/fr.json).
    const QByteArray source = readFile(QStringLiteral(ZORV_SOURCE_DIR "/kit/text/packs/fr.json"));
    const QByteArray shipped = readFile(QStringLiteral(":/zorvkit/Localizations/fr.json.lzfse"));
    // LZFSE block magics begin with these letters, so a pack stored uncompressed is caught here.
    ASSERT_TRUE(shipped.startsWith("bvx"));
    // Compared byte by byte: even a change of whitespace in the source calls for a new compressed
    // pack.
    EXPECT_EQ(ZorvLzfseDecoder::decode(shipped), source);

    const std::optional<ZorvLocalizationPack> german =
        ZorvLocalizationPack::decode(readFile(QStringLiteral(":/zorvkit/Localizations/de.json")));
    const std::optional<ZorvLocalizationPack> french = ZorvLocalizationPack::decode(source);
    // Must stop the test, since both optionals are dereferenced from here on.
    ASSERT_TRUE(german && french);
    EXPECT_EQ(german->code, QStringLiteral("de"));
    EXPECT_EQ(french->code, QStringLiteral("fr"));
    // Equality works both ways: a text added to only one pack fails.
    EXPECT_EQ(german->strings.keys(), french->strings.keys());
    EXPECT_EQ(german->templates.keys(), french->templates.keys());
    for (const ZorvLocalizationPack* pack : {&*german, &*french}) {
        // The key is the English pattern and the value its translation; the two must compile as a
        // pair.
        for (auto entry = pack->templates.cbegin(); entry != pack->templates.cend(); ++entry)
            EXPECT_TRUE(CompiledTemplate::compile(entry.key(), entry.value())) << entry.key().toStdString();
        // A translation of nothing but spaces counts as missing.
        for (const QString& translation : pack->strings)
            EXPECT_FALSE(translation.trimmed().isEmpty());
    }
}

} // namespace
