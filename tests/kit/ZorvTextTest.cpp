/*
 * Tests where a displayed text comes from: the caller supplies English and Turkish, the packs
 * supply other languages, and English is the fallback. The last test pins the language codes that
 * settings and packs are matched by.
 */
#include "kit/text/ZorvText.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(ZorvText, answersEnglishAndTurkishFromTheCallSite)
{
    // Has to outlive the lookups below, so that packs in the home of the person running the tests
    // can't change the answers.
    const TemporaryHome home;
    // A text that no shipped pack translates.
    const QString en = QStringLiteral("Only the call site knows this"), tr = QStringLiteral("Bunu yalnızca çağıran bilir");
    EXPECT_EQ(zorvText(en, tr, {}, ZorvLanguage::en), en);
    EXPECT_EQ(zorvText(en, tr, {}, ZorvLanguage::tr), tr);
    // Without a translation every other language shows the English text.
    for (ZorvLanguage language : {ZorvLanguage::de, ZorvLanguage::ptBR, ZorvLanguage::zhHant})
        EXPECT_EQ(zorvText(en, tr, {}, language), en);
}

TEST(ZorvText, otherLanguagesComeFromTheShippedPacks)
{
    const TemporaryHome home;
    // The third text is translated with its counts 3 and 1 carried over. Without the Hi-Res part
    // it matches no entry and stays English. Spanish has no entry for Bass Boost and gets the
    // English text too, not the Turkish one.
    const struct {
        ZorvLanguage language;
        const char* en;
        const char* expected;
    } cases[] = {
        {ZorvLanguage::de, "Bass Boost", "Bassverstärkung"},
        {ZorvLanguage::fr, "Bass Boost", "Renforcement des basses"},
        {ZorvLanguage::de, "Library updated: 3 tracks (1 Hi-Res)", "Bibliothek aktualisiert: 3 Titel (1 Hi-Res)"},
        {ZorvLanguage::de, "Library updated: 3 tracks", "Library updated: 3 tracks"},
        {ZorvLanguage::es, "Bass Boost", "Bass Boost"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zorvText(QString::fromUtf8(c.en), QStringLiteral("Türkçe"), {}, c.language), QString::fromUtf8(c.expected));
    }
}

TEST(ZorvLanguage, codesMatchExactly)
{
    // Adding a language means raising this count and the one below, where the size of the set
    // shows that no two languages share a code.
    ASSERT_EQ(ZorvLanguage::allCases().size(), 37u);
    std::set<QString> codes;
    for (ZorvLanguage language : ZorvLanguage::allCases()) {
        codes.insert(language.rawValue());
        EXPECT_EQ(ZorvLanguage::fromRawValue(language.rawValue()), language);
    }
    EXPECT_EQ(codes.size(), 37u);
    EXPECT_EQ(ZorvLanguage(ZorvLanguage::ptBR).rawValue(), QStringLiteral("pt-BR"));
    EXPECT_EQ(ZorvLanguage(ZorvLanguage::zhHans).rawValue(), QStringLiteral("zh-Hans"));
    for (const char* wrong : {"TR", "pt-br", "pt", "zh", "english", ""})
        EXPECT_FALSE(ZorvLanguage::fromRawValue(QString::fromLatin1(wrong)).has_value()) << wrong;
}

} // namespace
