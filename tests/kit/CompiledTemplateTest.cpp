/*
 * Checks how translation templates are compiled, matched against finished English text and looked
 * up in a catalog, and how text is counted in grapheme clusters. Compiling splits the source at
 * its placeholders, applying captures the text between those literal pieces, and the catalog
 * chooses among fixed texts and templates. The template and catalog tests walk tables of inputs
 * and expected results. The last test ties cluster counting to the weight of a template.
 */
#include "kit/text/CompiledTemplate.h"
#include "kit/text/LoadedLanguageCatalog.h"
#include "kit/text/ZorvGraphemeClusters.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// {1} counts only once {0} has been seen, so in "a {1} b {0}" the first one stays literal and one
// placeholder is left. The rejected rows have no placeholder, an empty target, or at most one
// literal character in the source.
TEST(CompiledTemplate, compilesPlaceholdersInAscendingOrderOnly)
{
    const struct {
        const char* source;
        const char* target;
        bool compiles;
        int placeholders;
        // For a compiled row, one piece more than there are placeholders: an empty piece marks a
        // placeholder at the edge or next to another.
        std::vector<const char*> literals;
    } cases[] = {
        {"Scanned {0} files", "{0} Dateien gescannt", true, 1, {"Scanned ", " files"}},
        {"{0} of {1}", "{0} von {1}", true, 2, {"", " of ", ""}},
        {"{0}{1} tracks", "x", true, 2, {"", "", " tracks"}},
        // "{2}" after "{0}" without "{1}" is literal text.
        {"a {0} b {2}", "x", true, 1, {"a ", " b {2}"}},
        {"a {1} b {0}", "x", true, 1, {"a {1} b ", ""}},
        {"{0}", "x", false, 0, {}},
        {"no placeholder", "x", false, 0, {}},
        {"Scanned {0} files", "", false, 0, {}},
        {"x{0}", "y", false, 0, {}},
    };
    for (const auto& c : cases) {
        const auto compiled = CompiledTemplate::compile(QString::fromUtf8(c.source), QString::fromUtf8(c.target));
        ASSERT_EQ(compiled.has_value(), c.compiles) << c.source;
        if (!compiled)
            continue;
        EXPECT_EQ(compiled->placeholderCount, c.placeholders) << c.source;
        QStringList literals;
        for (const char* literal : c.literals)
            literals.append(QString::fromUtf8(literal));
        EXPECT_EQ(compiled->sourceLiterals, literals) << c.source;
    }
}

// In "a - b - c - end" the first capture stops at the first " - ", giving "a", and the closing " -
// end" must sit at the end of the text, so the second is "b - c". "{0}{1} tracks" compiles but
// does not match, because the empty piece between the two leaves the first capture empty. "aba"
// has three characters, too few for "ab" and "ba" without sharing the b.
TEST(CompiledTemplate, appliesOnlyWhenEveryCaptureIsNonEmpty)
{
    const struct {
        const char* source;
        const char* target;
        const char* text;
        const char* expected; // nullptr: no match
    } cases[] = {
        {"Scanned {0} files", "{0} Dateien gescannt", "Scanned 42 files", "42 Dateien gescannt"},
        {"Scanned {0} files", "{0} Dateien gescannt", "Scanned  files", nullptr},
        {"Scanned {0} files", "{0} Dateien gescannt", "Scanned 42 file", nullptr},
        {"Library updated: {0} tracks ({1} Hi-Res)", "Bibliothek aktualisiert: {0} Titel ({1} Hi-Res)",
         "Library updated: 3 tracks (1 Hi-Res)", "Bibliothek aktualisiert: 3 Titel (1 Hi-Res)"},
        {"{0} of {1}", "{1} / {0}", "3 of 10", "10 / 3"},
        {"{0} of {1}", "{1} / {0}", " of 10", nullptr},
        {"{0}{1} tracks", "x", "12 tracks", nullptr},
        // Captures are found at the first occurrence of the next literal piece.
        {"{0} - {1} - end", "[{0}|{1}]", "a - b - c - end", "[a|b - c]"},
        // Text shorter than the literals, and overlapping prefix and suffix.
        {"ab{0}ba", "x{0}", "aba", nullptr},
        {"Play {0}", "Spiele {0}", "Play", nullptr},
    };
    for (const auto& c : cases) {
        const auto compiled = CompiledTemplate::compile(QString::fromUtf8(c.source), QString::fromUtf8(c.target));
        ASSERT_TRUE(compiled.has_value()) << c.source;
        const auto result = compiled->apply(QString::fromUtf8(c.text));
        // Comparing two optionals makes a missing match a failed check instead of a read of an
        // empty value.
        if (c.expected)
            EXPECT_EQ(result, std::optional(QString::fromUtf8(c.expected))) << c.text;
        else
            EXPECT_FALSE(result.has_value()) << c.text;
    }
}

// "Scanned 1 files" also fits a template, but the fixed text wins. Fixed texts are found by key as
// well as by English text, and an unknown key falls back to the English text. "Hi!" finds nothing,
// as the single literal character of "{0}!" is too little to index.
TEST(LoadedLanguageCatalog, prefersFixedTextsThenTheMostSpecificTemplate)
{
    const LoadedLanguageCatalog catalog = LoadedLanguageCatalog::build(
        {{QStringLiteral("Scanned 1 files"), QStringLiteral("Eine Datei gescannt")},
         {QStringLiteral("library.title"), QStringLiteral("Bibliothek (Schlüssel)")}},
        {{QStringLiteral("Scanned {0} files"), QStringLiteral("{0} Dateien gescannt")},
         {QStringLiteral("Scanned {0} files in {1}"), QStringLiteral("{0} Dateien in {1} gescannt")},
         {QStringLiteral("{0} tracks"), QStringLiteral("{0} Titel")},
         {QStringLiteral("{0}!"), QStringLiteral("too short to index")}});

    const struct {
        const char* key;
        const char* en;
        const char* expected;
    } cases[] = {
        {"", "Scanned 1 files", "Eine Datei gescannt"},
        {"", "Scanned 7 files", "7 Dateien gescannt"},
        {"", "Scanned 7 files in Music", "7 Dateien in Music gescannt"},
        {"", "12 tracks", "12 Titel"},
        {"library.title", "Library", "Bibliothek (Schlüssel)"},
        {"missing.key", "Scanned 2 files", "2 Dateien gescannt"},
        {"", "Hi!", nullptr},
        {"", "ab", nullptr},
    };
    for (const auto& c : cases) {
        const auto result = catalog.lookup(QString::fromUtf8(c.key), QString::fromUtf8(c.en));
        if (c.expected)
            EXPECT_EQ(result, std::optional(QString::fromUtf8(c.expected))) << c.en;
        else
            EXPECT_FALSE(result.has_value()) << c.en;
    }
    // Indexed by the first three characters of the first literal, or the last three of the last one.
    EXPECT_EQ(catalog.byPrefix.value(QStringLiteral("Sca")).size(), 2);
    // The heavier template comes first: "Scanned " and " files in " have 8 + 10 = 18 characters,
    // against 8 + 6 = 14 for the other.
    EXPECT_EQ(catalog.byPrefix.value(QStringLiteral("Sca")).first().literalWeight, 18);
    // "{0} tracks" starts with an empty piece, so it is filed under its ending.
    EXPECT_EQ(catalog.bySuffix.value(QStringLiteral("cks")).size(), 1);
    EXPECT_TRUE(LoadedLanguageCatalog::empty()->isEmpty());
}

TEST(ZorvGraphemeClusters, countsUserPerceivedCharacters)
{
    const QString combining = QStringLiteral("e\u0301te\u0301"); // "été" with combining accents
    const QString flag = QString::fromUtf8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA!"); // regional indicators D E, then "!"
    // Five code units, three clusters: each accent joins the e before it.
    EXPECT_EQ(ZorvGraphemeClusters::count(combining), 3);
    // The two indicators form one flag of four UTF-16 units, which is why the prefix checked below
    // equals first(4).
    EXPECT_EQ(ZorvGraphemeClusters::count(flag), 2);
    EXPECT_EQ(ZorvGraphemeClusters::count(QString()), 0);
    EXPECT_EQ(ZorvGraphemeClusters::prefix(combining, 2), QStringLiteral("e\u0301t"));
    EXPECT_EQ(ZorvGraphemeClusters::suffix(combining, 1), QStringLiteral("e\u0301"));
    EXPECT_EQ(ZorvGraphemeClusters::prefix(flag, 1), flag.first(4));
    // Asking for more clusters than there are returns the whole text.
    EXPECT_EQ(ZorvGraphemeClusters::suffix(QStringLiteral("ab"), 3), QStringLiteral("ab"));

    // A template whose literals are three characters but five code units still matches by characters.
    const auto compiled = CompiledTemplate::compile(combining + QStringLiteral("{0}"), QStringLiteral("<{0}>"));
    ASSERT_TRUE(compiled.has_value());
    EXPECT_EQ(compiled->literalWeight, 3);
    EXPECT_EQ(compiled->apply(combining + QStringLiteral("x")), std::optional(QStringLiteral("<x>")));
}

} // namespace
