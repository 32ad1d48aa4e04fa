/*
 * Checks the line that names the number of tracks and playlists, by running a table of counts and
 * languages through one function and comparing the whole text.
 */
#include "app/controller/LibraryCountsText.h"

#include <gtest/gtest.h>

namespace {

struct CountsCase {
    qsizetype tracks;
    qsizetype playlists;
    ZorvLanguage language;
    const char* expected;
};

// Zero takes the plural in English and only 1 the singular, each noun following its own count.
// Turkish keeps the same noun after any number. Large counts get no thousands separator.
const CountsCase countsCases[] = {
    {0, 0, ZorvLanguage::en, "0 tracks · 0 playlists"},
    {1, 1, ZorvLanguage::en, "1 track · 1 playlist"},
    {1, 2, ZorvLanguage::en, "1 track · 2 playlists"},
    {2, 1, ZorvLanguage::en, "2 tracks · 1 playlist"},
    {3, 2, ZorvLanguage::en, "3 tracks · 2 playlists"},
    {120000, 11, ZorvLanguage::en, "120000 tracks · 11 playlists"},
    {0, 0, ZorvLanguage::tr, "0 parça · 0 çalma listesi"},
    {1, 1, ZorvLanguage::tr, "1 parça · 1 çalma listesi"},
    {3, 2, ZorvLanguage::tr, "3 parça · 2 çalma listesi"},
    // Languages without a translation pack fall back to English; German comes from the kit's pack.
    {1, 3, ZorvLanguage::ja, "1 track · 3 playlists"},
    {1, 3, ZorvLanguage::de, "1 Titel · 3 Wiedergabelisten"},
};

TEST(LibraryCountsText, namesBothCountsWithSingularAndPluralForms)
{
    for (const CountsCase& testCase : countsCases) {
        SCOPED_TRACE(testing::Message() << testCase.tracks << " tracks, " << testCase.playlists << " playlists, "
                                        << testCase.language.rawValue().toStdString());
        // The expected texts hold characters beyond ASCII, such as the middle dot, so they must be
        // decoded as UTF-8.
        EXPECT_EQ(libraryCountsText(testCase.tracks, testCase.playlists, testCase.language),
                  QString::fromUtf8(testCase.expected));
    }
}

} // namespace
