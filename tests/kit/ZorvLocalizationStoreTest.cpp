/*
 * Exercises the lookup of translated texts against real pack files in a temporary home. A lookup
 * tries the overrides loaded by loadJSONPack first, then the catalog of the language, then that of
 * its parent language, and ends at the English text given by the caller. Catalogs are collected
 * from an ordered list of folders, where an earlier folder wins text by text. The tests write
 * their packs before the first lookup that needs them.
 */
#include "kit/files/ZorvFileError.h"
#include "kit/lzfse/ZorvLzfseError.h"
#include "kit/support/LzvnTestEncoder.h"
#include "kit/text/ZorvLocalizationStore.h"
#include "support/TemporaryHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

class ZorvLocalizationStoreTest : public ::testing::Test {
protected:
    // Writes a pack into a folder below the temporary home and returns the folder.
    QString writePack(const QString& folder, const QString& fileName, const QByteArray& content)
    {
        const QString directory = m_home.filePath(folder);
        QDir().mkpath(directory);
        QFile file(QDir(directory).filePath(fileName));
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value and this method
        // has to return a string.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The file name decides the format: a name ending in .lzfse gets the content as a
        // compressed stream, other names get it as is.
        file.write(fileName.endsWith(QStringLiteral(".lzfse")) ? LzvnTestEncoder::encodeStream(content) : content);
        return directory;
    }

    // Puts language and English text first, as the tests need them; resolve itself takes key,
    // English, Turkish, language. The empty defaults stand for no Turkish text and no key.
    QString text(const ZorvLocalizationStore& store, ZorvLanguage language, const char* en, const char* tr = "",
                 const char* key = "")
    {
        return store.resolve(QString::fromUtf8(key), QString::fromUtf8(en), QString::fromUtf8(tr), language);
    }

    TemporaryHome m_home;
};

// The packs for en and tr are there to be ignored: their "Bibliotheca" and "Kitaplik" must not
// show up. Both languages are passed with each call, and an empty Turkish text falls back to the
// English one.
TEST_F(ZorvLocalizationStoreTest, englishAndTurkishComeFromTheCallSite)
{
    const QString folder = writePack(QStringLiteral("extra"), QStringLiteral("en.json"), R"({"Library": "Bibliotheca"})");
    writePack(QStringLiteral("extra"), QStringLiteral("tr.json"), R"({"Library": "Kitaplik"})");
    const ZorvLocalizationStore store({folder});
    EXPECT_EQ(text(store, ZorvLanguage::en, "Library", "Kütüphane"), QStringLiteral("Library"));
    EXPECT_EQ(text(store, ZorvLanguage::tr, "Library", "Kütüphane"), QStringLiteral("Kütüphane"));
    EXPECT_EQ(text(store, ZorvLanguage::tr, "Library", ""), QStringLiteral("Library"));
}

TEST_F(ZorvLocalizationStoreTest, languagesFallBackToTheirParentThenToEnglish)
{
    // Packs come in two shapes: this one with separate strings and templates, the next ones as a
    // flat map from English text to translation.
    const QString folder = writePack(QStringLiteral("extra"), QStringLiteral("pt-BR.json"),
                                     R"({"strings": {"Library": "Biblioteca"}, "templates": {"{0} tracks": "{0} faixas"}})");
    writePack(QStringLiteral("extra"), QStringLiteral("pt-PT.json"), R"({"Queue": "Fila de reprodução"})");
    writePack(QStringLiteral("extra"), QStringLiteral("zh-Hans.json"), R"({"Library": "资料库"})");
    writePack(QStringLiteral("extra"), QStringLiteral("es.json"), R"j({"Library": "Biblioteca (es)"})j");
    const ZorvLocalizationStore store({folder});

    // Portuguese of Portugal has its own "Queue" but takes "Library" from Brazilian. "12 tracks"
    // matches the parent's template "{0} tracks", so 12 is carried into "{0} faixas". The parent
    // does not borrow in return, so Brazilian "Queue" stays English.
    const struct {
        ZorvLanguage language;
        const char* en;
        const char* expected;
    } cases[] = {
        {ZorvLanguage::ptPT, "Queue", "Fila de reprodução"},
        {ZorvLanguage::ptPT, "Library", "Biblioteca"},
        {ZorvLanguage::ptPT, "12 tracks", "12 faixas"},
        {ZorvLanguage::ptBR, "Queue", "Queue"},
        {ZorvLanguage::zhHant, "Library", "资料库"},
        {ZorvLanguage::ca, "Library", "Library"}, // no parent: straight to English, not to Spanish
        {ZorvLanguage::ja, "Library", "Library"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(store, c.language, c.en), QString::fromUtf8(c.expected)) << c.en;
}

TEST_F(ZorvLocalizationStoreTest, customOverridesWinInEveryLanguage)
{
    const QString overrides = writePack(QStringLiteral("override"), QStringLiteral("mine.json"),
                                        R"({"Library": "My Music", "Queue": "", "nav.title": "Keyed"})");
    ZorvLocalizationStore store;
    store.loadJSONPack(QDir(overrides).filePath(QStringLiteral("mine.json")));
    for (ZorvLanguage language : {ZorvLanguage::en, ZorvLanguage::tr, ZorvLanguage::de, ZorvLanguage::ja})
        EXPECT_EQ(text(store, language, "Library", "Kütüphane"), QStringLiteral("My Music"));
    // An empty override is ignored; a key is looked up before the English text.
    EXPECT_EQ(text(store, ZorvLanguage::tr, "Queue", "Kuyruk"), QStringLiteral("Kuyruk"));
    EXPECT_EQ(text(store, ZorvLanguage::en, "Library", "", "nav.title"), QStringLiteral("Keyed"));
    // The unknown key is passed over and the lookup goes on with the English text, which the pack
    // also overrides.
    EXPECT_EQ(text(store, ZorvLanguage::en, "Library", "", "no.such.key"), QStringLiteral("My Music"));

    store.clearCustomPack();
    EXPECT_EQ(text(store, ZorvLanguage::tr, "Library", "Kütüphane"), QStringLiteral("Kütüphane"));
}

TEST_F(ZorvLocalizationStoreTest, customPacksLoadInEveryFormAndFailuresKeepTheOldOverrides)
{
    const QString folder = writePack(QStringLiteral("override"), QStringLiteral("pack.json"),
                                     R"({"code": "xx", "strings": {"Library": "From pack"}})");
    writePack(QStringLiteral("override"), QStringLiteral("flat.json.lzfse"), R"({"Library": "From compressed"})");
    writePack(QStringLiteral("override"), QStringLiteral("broken.json"), R"({"strings": {"Library": 1}})");
    writePack(QStringLiteral("override"), QStringLiteral("not-json.json"), "Library = nope");
    QFile damaged(QDir(folder).filePath(QStringLiteral("damaged.json.lzfse")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // This write takes a zero-terminated string and stops at the first \x00, so the file holds
    // just the block magic and one byte of its size.
    damaged.write("bvxn\x05\x00\x00\x00");
    damaged.close();

    ZorvLocalizationStore store;
    const auto path = [&folder](const char* name) { return QDir(folder).filePath(QString::fromLatin1(name)); };
    store.loadJSONPack(path("pack.json"));
    EXPECT_EQ(text(store, ZorvLanguage::en, "Library"), QStringLiteral("From pack"));
    store.loadJSONPack(path("flat.json.lzfse"));
    EXPECT_EQ(text(store, ZorvLanguage::en, "Library"), QStringLiteral("From compressed"));

    // Two error types reach the caller: a file error for a missing file, for text that isn't JSON
    // and for a string value that is a number, and the decoder's own error for a damaged stream.
    EXPECT_THROW(store.loadJSONPack(path("broken.json")), ZorvFileError);
    EXPECT_THROW(store.loadJSONPack(path("not-json.json")), ZorvFileError);
    EXPECT_THROW(store.loadJSONPack(path("missing.json")), ZorvFileError);
    EXPECT_THROW(store.loadJSONPack(path("damaged.json.lzfse")), ZorvLzfseError);
    // After four failures the text of the last good pack still stands, so a load may replace the
    // overrides just when the whole file has been read and parsed.
    EXPECT_EQ(text(store, ZorvLanguage::en, "Library"), QStringLiteral("From compressed"));
}

TEST_F(ZorvLocalizationStoreTest, earlierFoldersWinAndCompressedPacksHidePlainOnes)
{
    // The user's Custom folder beats the kit's own German pack; other German texts still come through.
    writePack(QStringLiteral(".local/share/Zorvantis/Localizations/Custom"), QStringLiteral("de.json"),
              R"({"Flat": "Eben", "Custom": ""})");
    // In one folder the compressed pack hides the plain one; a damaged compressed pack lets it load.
    const QString compressed = writePack(QStringLiteral("compressed"), QStringLiteral("de.json.lzfse"), R"j({"Queue": "Schlange (lzfse)"})j");
    writePack(QStringLiteral("compressed"), QStringLiteral("de.json"), R"j({"Queue": "Schlange (json)", "Only in the hidden pack": "Nur im verdeckten Paket"})j");
    const QString damaged = writePack(QStringLiteral("damaged"), QStringLiteral("fr.json"), R"j({"Queue": "File (json)"})j");
    QFile broken(QDir(damaged).filePath(QStringLiteral("fr.json.lzfse")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("bvx2 not really");
    broken.close();

    ZorvLocalizationStore store({compressed, damaged});
    EXPECT_EQ(text(store, ZorvLanguage::de, "Flat"), QStringLiteral("Eben"));
    // The empty "Custom" in the user's pack counts as absent, so the kit's own German pack
    // supplies the text.
    EXPECT_EQ(text(store, ZorvLanguage::de, "Custom"), QStringLiteral("Benutzerdefiniert"));
    EXPECT_EQ(text(store, ZorvLanguage::de, "Classical"), QStringLiteral("Klassik"));
    EXPECT_EQ(text(store, ZorvLanguage::de, "Queue"), QStringLiteral("Schlange (lzfse)"));
    // Packs of one folder are not merged: while the compressed pack is readable, a text found just
    // in the plain one falls through to English.
    EXPECT_EQ(text(store, ZorvLanguage::de, "Only in the hidden pack"), QStringLiteral("Only in the hidden pack"));
    EXPECT_EQ(text(store, ZorvLanguage::fr, "Queue"), QStringLiteral("File (json)"));

    // A folder registered later is searched first.
    const QString newest = writePack(QStringLiteral("newest"), QStringLiteral("de.json"), R"({"Flat": "Neueste"})");
    store.registerSearchDirectory(newest);
    store.registerSearchDirectory(newest);
    EXPECT_EQ(store.extraSearchDirectories(), (QStringList{newest, compressed, damaged}));
    EXPECT_EQ(text(store, ZorvLanguage::de, "Flat"), QStringLiteral("Neueste"));
    // Skips the three extra folders checked above. After them come the user's Custom folder, the
    // packs built into the program as Qt resources, and last the shared folder of the suite.
    EXPECT_EQ(store.candidateDirectories().mid(3),
              (QStringList{ZorvLocalizationStore::customLanguagePacksDirectory(),
                           QStringLiteral(":/zorvkit/Localizations"),
                           ZorvLocalizationStore::sharedSuiteLocalizationsDirectory()}));
    EXPECT_EQ(ZorvLocalizationStore::sharedSuiteLocalizationsDirectory(),
              m_home.filePath(QStringLiteral(".local/share/Zorvantis/Localizations")));
}

TEST_F(ZorvLocalizationStoreTest, unreadablePacksAreSkippedSilently)
{
    // One field of the wrong type spoils the whole pack: a text for isRTL discards the valid
    // "Library" next to it. Unlike loadJSONPack, the folder search throws nothing and leaves an
    // empty catalog.
    const struct {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"wrong-type-strings", R"({"strings": {"Library": 1}})"},
        {"wrong-type-rtl", R"({"isRTL": "yes", "strings": {"Library": "x"}})"},
        {"array", R"(["Library"])"},
        {"not-json", "Library: x"},
    };
    for (const auto& c : cases) {
        const QString folder = writePack(QString::fromLatin1(c.name), QStringLiteral("it.json"), c.content);
        const ZorvLocalizationStore store({folder});
        EXPECT_EQ(text(store, ZorvLanguage::it, "Library"), QStringLiteral("Library")) << c.name;
        EXPECT_TRUE(store.catalog(ZorvLanguage::it)->isEmpty()) << c.name;
        EXPECT_EQ(store.catalog(ZorvLanguage::it), LoadedLanguageCatalog::empty()) << c.name;
    }
}

TEST_F(ZorvLocalizationStoreTest, manyThreadsResolveWhileCatalogsAreReloaded)
{
    // Four threads make 300 lookups each while this thread reloads the catalogs 50 times. A lookup
    // that saw a missing or half-loaded catalog would not return "Klassik" and would be counted.
    ZorvLocalizationStore store;
    std::atomic<int> wrong = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&store, &wrong] {
            for (int i = 0; i < 300; ++i) {
                if (store.resolve({}, QStringLiteral("Classical"), {}, ZorvLanguage::de) != QStringLiteral("Klassik"))
                    ++wrong;
            }
        });
    }
    for (int i = 0; i < 50; ++i)
        store.reloadCatalogs();
    // The threads hold references to the store and the counter, and destroying a joinable
    // std::thread ends the program, so they are joined before the count is read.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
}

} // namespace
