/*
 * Covers how a language is chosen, stored and announced. Tags and locale variables are matched to
 * a supported language; a stored preference overrides them unless it is blank, unknown or asks to
 * follow the system. Setters write the preference and tell listeners through a shared notifier,
 * and choosing a language also loads its catalog. Locale variables and settings outlive a single
 * test, so a helper restores the variables and the fixture clears the stored preference.
 */
#include "kit/text/ZorvLanguage.h"
#include "kit/text/ZorvLanguageNotifier.h"
#include "kit/text/ZorvLanguageSelection.h"
#include "kit/text/ZorvLocalizationStore.h"
#include "support/TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QJsonValue>
#include <QSettings>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Sets the locale variables for one test and restores them afterwards.
class LocaleEnvironment {
public:
    // Clears all four variables before setting the given ones, so a value from the machine running
    // the tests can't win over the case under test. A name passed in but absent from this list
    // would not be restored.
    explicit LocaleEnvironment(std::initializer_list<std::pair<const char*, const char*>> values)
    {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            // The optional keeps a variable that was unset apart from one that was set to an empty
            // value, since both read as an empty byte array.
            m_saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
            qunsetenv(name);
        }
        for (const auto& [name, value] : values)
            qputenv(name, value);
    }
    ~LocaleEnvironment()
    {
        for (const auto& [name, value] : m_saved) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<QByteArray>>> m_saved;
};

// Writes raw text past the setters of ZorvLanguage, so tests can store what those can't express,
// such as "klingon" or a tag with stray spaces. Organisation, application and key must match what
// the fixture clears.
void storePreference(const QString& value)
{
    QSettings settings(QStringLiteral("Zorvantis"), QCoreApplication::applicationName());
    settings.setValue(QString::fromLatin1(ZorvLanguage::defaultsKey), value);
    settings.sync();
}

TEST(ZorvLanguage, tagsMatchTheirLanguage)
{
    // Chinese is traditional with TW, HK, MO or Hant, and Portuguese with another region such as
    // AO becomes Brazilian. Case, outer spaces, underscores and a codeset suffix don't matter. The
    // language part must match whole: "zhx" and "english" give nothing instead of zh or en.
    const struct {
        const char* tag;
        std::optional<ZorvLanguage> expected;
    } cases[] = {
        {"zh-TW", ZorvLanguage::zhHant}, {"zh-HK", ZorvLanguage::zhHant}, {"zh_Hant", ZorvLanguage::zhHant},
        {"zh-MO", ZorvLanguage::zhHant}, {"zh", ZorvLanguage::zhHans},     {"zh-CN", ZorvLanguage::zhHans},
        {"zh-Hans-CN", ZorvLanguage::zhHans}, {"pt", ZorvLanguage::ptBR},  {"pt-PT", ZorvLanguage::ptPT},
        {"pt_PT", ZorvLanguage::ptPT},     {"pt-BR", ZorvLanguage::ptBR},  {"pt-AO", ZorvLanguage::ptBR},
        {"no", ZorvLanguage::nb},          {"nn-NO", ZorvLanguage::nb},    {"nb_NO", ZorvLanguage::nb},
        {"iw", ZorvLanguage::he},          {"in", ZorvLanguage::id},       {"en-US", ZorvLanguage::en},
        {" DE ", ZorvLanguage::de},        {"de_DE.UTF-8", ZorvLanguage::de}, {"TR", ZorvLanguage::tr},
        {"xx-YY", std::nullopt},           {"", std::nullopt},             {"  ", std::nullopt},
        {"zhx", std::nullopt},             {"english", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZorvLanguage::match(QString::fromUtf8(c.tag)), c.expected) << c.tag;

    // The first supported entry wins: xx is skipped, and fr-CA beats the later de. With no match,
    // or an empty list, English is the result.
    EXPECT_EQ(ZorvLanguage::resolve({QStringLiteral("xx"), QStringLiteral("fr-CA"), QStringLiteral("de")}),
              ZorvLanguage::fr);
    EXPECT_EQ(ZorvLanguage::resolve({QStringLiteral("xx")}), ZorvLanguage::en);
    EXPECT_EQ(ZorvLanguage::resolve({}), ZorvLanguage::en);
}

TEST(ZorvLanguage, describesEachCase)
{
    const struct {
        ZorvLanguage language;
        const char* displayName;
        const char* shortCode;
        bool rtl;
        std::optional<ZorvLanguage> parent;
    } cases[] = {
        {ZorvLanguage::en, "English", "EN", false, std::nullopt},
        {ZorvLanguage::de, "Deutsch (German)", "DE", false, std::nullopt},
        {ZorvLanguage::ptBR, "Português (Brasil) (Portuguese (Brazil))", "PT", false, std::nullopt},
        {ZorvLanguage::ptPT, "Português (Portugal) (Portuguese (Portugal))", "PT-PT", false, ZorvLanguage::ptBR},
        {ZorvLanguage::zhHans, "简体中文 (Chinese (Simplified))", "ZH", false, std::nullopt},
        {ZorvLanguage::zhHant, "繁體中文 (Chinese (Traditional))", "ZH-TW", false, ZorvLanguage::zhHans},
        {ZorvLanguage::ar, "العربية (Arabic)", "AR", true, std::nullopt},
        {ZorvLanguage::fa, "فارسی (Persian)", "FA", true, std::nullopt},
        {ZorvLanguage::he, "עברית (Hebrew)", "HE", true, std::nullopt},
        {ZorvLanguage::tr, "Türkçe (Turkish)", "TR", false, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.language.displayName(), QString::fromUtf8(c.displayName));
        EXPECT_EQ(c.language.shortCode(), QString::fromUtf8(c.shortCode));
        EXPECT_EQ(c.language.isRTL(), c.rtl) << c.displayName;
        EXPECT_EQ(c.language.fallbackParent(), c.parent) << c.displayName;
    }
    int rtlCount = 0;
    for (ZorvLanguage language : ZorvLanguage::allCases())
        rtlCount += language.isRTL() ? 1 : 0;
    // Arabic, Persian and Hebrew are already checked above, so a total of three means that no
    // other supported language is marked right-to-left.
    EXPECT_EQ(rtlCount, 3);
    EXPECT_EQ(ZorvLanguage(ZorvLanguage::ptBR).locale().territory(), QLocale::Brazil);
    EXPECT_EQ(ZorvLanguage(ZorvLanguage::de).locale().language(), QLocale::German);
}

TEST(ZorvLanguage, sortedCasesFollowTheEnglishNames)
{
    const auto sorted = ZorvLanguage::sortedCases();
    ASSERT_EQ(sorted.size(), 37u);
    EXPECT_EQ(sorted.front(), ZorvLanguage::ar);
    EXPECT_EQ(sorted[1], ZorvLanguage::az);
    EXPECT_EQ(sorted.back(), ZorvLanguage::vi);
    for (std::size_t i = 1; i < sorted.size(); ++i)
        EXPECT_LE(sorted[i - 1].englishName().compare(sorted[i].englishName(), Qt::CaseInsensitive), 0);
}

TEST(ZorvLanguage, systemLanguageComesFromTheLocaleVariablesInOrder)
{
    // LANGUAGE holds a colon-separated list and comes before LANG; its unknown xx is passed over
    // for fr_FR. LC_ALL set to C.UTF-8 names no language, so the search goes on to LANG and finds
    // de_DE.
    const struct {
        std::initializer_list<std::pair<const char*, const char*>> environment;
        ZorvLanguage expected;
    } cases[] = {
        {{{"LANGUAGE", "xx:fr_FR:de"}, {"LANG", "tr_TR.UTF-8"}}, ZorvLanguage::fr},
        {{{"LC_ALL", "pt_PT.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, ZorvLanguage::ptPT},
        {{{"LC_MESSAGES", "zh_TW.UTF-8"}}, ZorvLanguage::zhHant},
        {{{"LANG", "nb_NO.UTF-8@euro"}}, ZorvLanguage::nb},
        {{{"LC_ALL", "C.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, ZorvLanguage::de},
    };
    for (const auto& c : cases) {
        const LocaleEnvironment environment(c.environment);
        EXPECT_EQ(ZorvLanguage::systemResolved(), c.expected) << ZorvLanguage(c.expected).rawValue().toStdString();
    }
}

// Fixture for tests that read or write the stored preference. It pins the system language to
// French, which differs from the English fallback, so a result of fr shows that the locale was
// used.
class ZorvLanguagePreferenceTest : public ::testing::Test {
protected:
    // QSettings keeps its files open per process, so each test starts from an empty preference.
    ZorvLanguagePreferenceTest()
    {
        // Runs after the members below are built, so the temporary home and the locale are in
        // place before the key is removed.
        QSettings(QStringLiteral("Zorvantis"), QCoreApplication::applicationName())
            .remove(QString::fromLatin1(ZorvLanguage::defaultsKey));
    }

    TemporaryHome m_home;
    LocaleEnvironment m_locale{{"LANGUAGE", "fr"}, {"LANG", "fr_FR.UTF-8"}};
};

TEST_F(ZorvLanguagePreferenceTest, storedPreferenceDecidesTheCurrentLanguage)
{
    // The rows build on each other: nothing clears the key between them, so the row that stores
    // nothing has to come first. Blank text and "System" follow the locale. An unknown name such
    // as "klingon" also yields French but does not count as following the system.
    const struct {
        const char* stored; // nullptr: nothing stored
        ZorvLanguage current;
        bool following;
    } cases[] = {
        {nullptr, ZorvLanguage::fr, true}, {"  ", ZorvLanguage::fr, true},   {"System", ZorvLanguage::fr, true},
        {"de", ZorvLanguage::de, false},   {" pt_PT\n", ZorvLanguage::ptPT, false}, {"klingon", ZorvLanguage::fr, false},
    };
    for (const auto& c : cases) {
        if (c.stored)
            storePreference(QString::fromUtf8(c.stored));
        EXPECT_EQ(ZorvLanguage::current(), c.current) << (c.stored ? c.stored : "(none)");
        EXPECT_EQ(ZorvLanguage::isFollowingSystem(), c.following) << (c.stored ? c.stored : "(none)");
        EXPECT_EQ(ZorvLanguageSelection::current().isSystem(), c.following);
    }
    storePreference(QStringLiteral(" de "));
    EXPECT_EQ(ZorvLanguage::storedPreferenceCode(), QStringLiteral("de"));
}

TEST_F(ZorvLanguagePreferenceTest, changesAreStoredAndAnnounced)
{
    std::vector<ZorvLanguage> announced;
    // No receiver object is given, so the slot runs directly inside the setter and needs no event
    // loop. It holds a reference to a local vector while the notifier is shared, so the connection
    // must be cut before the vector goes away.
    const QMetaObject::Connection connection = QObject::connect(
        &ZorvLanguageNotifier::shared(), &ZorvLanguageNotifier::languageDidChange,
        [&announced](ZorvLanguage language) { announced.push_back(language); });

    ZorvLanguage::setCurrent(ZorvLanguage::de);
    EXPECT_EQ(ZorvLanguage::storedPreferenceCode(), QStringLiteral("de"));
    EXPECT_EQ(ZorvLanguage::current(), ZorvLanguage::de);

    ZorvLanguage::setFollowSystem();
    EXPECT_EQ(ZorvLanguage::storedPreferenceCode(), QStringLiteral("system"));
    EXPECT_EQ(ZorvLanguage::current(), ZorvLanguage::fr);

    // The body's own choice is announced but does not replace "system".
    ZorvLanguage::applyFollowSystem([] { ZorvLanguage::setCurrent(ZorvLanguage::de); });
    EXPECT_EQ(ZorvLanguage::storedPreferenceCode(), QStringLiteral("system"));
    EXPECT_TRUE(ZorvLanguage::isFollowingSystem());
    // Storing works again once the body is done.
    ZorvLanguage::setCurrent(ZorvLanguage::it);
    EXPECT_EQ(ZorvLanguage::storedPreferenceCode(), QStringLiteral("it"));

    QObject::disconnect(connection);
    // In order: de from setCurrent, fr from setFollowSystem, fr again as applyFollowSystem
    // switches to the system language, de from its body, and it from the last setCurrent.
    const std::vector<ZorvLanguage> expected = {ZorvLanguage::de, ZorvLanguage::fr, ZorvLanguage::fr,
                                                ZorvLanguage::de, ZorvLanguage::it};
    EXPECT_EQ(announced, expected);
}

TEST_F(ZorvLanguagePreferenceTest, settingALanguagePreloadsItsCatalog)
{
    const QString folder = m_home.filePath(QStringLiteral("packs"));
    QDir().mkpath(folder);
    QFile pack(QDir(folder).filePath(QStringLiteral("it.json")));
    ASSERT_TRUE(pack.open(QIODevice::WriteOnly));
    pack.write(R"({"Library": "Libreria"})");
    pack.close();
    // Has to come before setCurrent, whose preload searches the folders registered by then.
    ZorvLocalizationStore::shared().registerSearchDirectory(folder);

    ZorvLanguage::setCurrent(ZorvLanguage::it);
    // Preloaded: removing the file afterwards changes nothing until the catalogs are reloaded.
    ASSERT_TRUE(QFile::remove(pack.fileName()));
    EXPECT_EQ(ZorvLocalizationStore::shared().resolve({}, QStringLiteral("Library"), {}, ZorvLanguage::it),
              QStringLiteral("Libreria"));
    // Drops the loaded catalog; with the pack file gone, the Italian lookup falls back to the
    // English text.
    ZorvLocalizationStore::shared().reloadCatalogs();
    EXPECT_EQ(ZorvLocalizationStore::shared().resolve({}, QStringLiteral("Library"), {}, ZorvLanguage::it),
              QStringLiteral("Library"));
}

TEST_F(ZorvLanguagePreferenceTest, storedLanguagesAlwaysDecode)
{
    // Decoding has no failure result: an unknown name, a number or null gives the system language,
    // here French, just like an empty text or "SYSTEM". Known tags are matched leniently, so "
    // pt-PT " and "zh_TW" work.
    const struct {
        QJsonValue value;
        ZorvLanguage expected;
    } cases[] = {
        {QJsonValue(QStringLiteral("de")), ZorvLanguage::de},
        {QJsonValue(QStringLiteral(" pt-PT ")), ZorvLanguage::ptPT},
        {QJsonValue(QStringLiteral("zh_TW")), ZorvLanguage::zhHant},
        {QJsonValue(QStringLiteral("SYSTEM")), ZorvLanguage::fr},
        {QJsonValue(QStringLiteral("")), ZorvLanguage::fr},
        {QJsonValue(QStringLiteral("klingon")), ZorvLanguage::fr},
        {QJsonValue(42), ZorvLanguage::fr},
        {QJsonValue(), ZorvLanguage::fr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZorvLanguage::fromJson(c.value), c.expected);

    EXPECT_EQ(ZorvLanguageSelection::system(), ZorvLanguageSelection::system());
    EXPECT_EQ(ZorvLanguageSelection::explicitLanguage(ZorvLanguage::de),
              ZorvLanguageSelection::explicitLanguage(ZorvLanguage::de));
    EXPECT_NE(ZorvLanguageSelection::explicitLanguage(ZorvLanguage::de), ZorvLanguageSelection::system());
    EXPECT_NE(ZorvLanguageSelection::explicitLanguage(ZorvLanguage::de),
              ZorvLanguageSelection::explicitLanguage(ZorvLanguage::fr));
    EXPECT_EQ(ZorvLanguageSelection::system().resolvedLanguage(), ZorvLanguage::fr);
    EXPECT_EQ(ZorvLanguageSelection::explicitLanguage(ZorvLanguage::ja).resolvedLanguage(), ZorvLanguage::ja);
}

} // namespace
