/*
 * Maps language tags to the supported languages and manages the stored preference. The current
 * language comes from the stored code or, when that is "system" or names no language, from the
 * first system tag that match recognises, with English as the last resort. A change is stored
 * first, then the catalog is loaded and last the notifier is told, so that receivers already find
 * both in place. While applyFollowSystem runs its body, setCurrent skips the storing step.
 */
#include "kit/text/ZorvLanguage.h"

#include "kit/enum/ZorvEnumCases.h"
#include "kit/text/ZorvLanguageNotifier.h"
#include "kit/text/ZorvLanguagePersistenceGuard.h"
#include "kit/text/ZorvLocalizationStore.h"

#include <QCollator>
#include <QCoreApplication>
#include <QJsonValue>
#include <QSettings>

#include <algorithm>

namespace {

struct LanguageFacts {
    const char* code;
    const char* nativeName;
    const char* englishName;
};

// Indexed by the enum value, so the rows must keep the order of ZorvLanguage::Value. A missing row
// would still compile and leave null pointers at the end of the array.
const std::array<LanguageFacts, ZorvLanguage::caseCount> facts = {{
    {"ar", "العربية", "Arabic"},
    {"az", "Azərbaycanca", "Azerbaijani"},
    {"bg", "Български", "Bulgarian"},
    {"ca", "Català", "Catalan"},
    {"cs", "Čeština", "Czech"},
    {"da", "Dansk", "Danish"},
    {"de", "Deutsch", "German"},
    {"el", "Ελληνικά", "Greek"},
    {"en", "English", "English"},
    {"es", "Español", "Spanish"},
    {"fa", "فارسی", "Persian"},
    {"fi", "Suomi", "Finnish"},
    {"fr", "Français", "French"},
    {"he", "עברית", "Hebrew"},
    {"hi", "हिन्दी", "Hindi"},
    {"hr", "Hrvatski", "Croatian"},
    {"hu", "Magyar", "Hungarian"},
    {"id", "Bahasa Indonesia", "Indonesian"},
    {"it", "Italiano", "Italian"},
    {"ja", "日本語", "Japanese"},
    {"ko", "한국어", "Korean"},
    {"ms", "Bahasa Melayu", "Malay"},
    {"nb", "Norsk Bokmål", "Norwegian Bokmål"},
    {"nl", "Nederlands", "Dutch"},
    {"pl", "Polski", "Polish"},
    {"pt-BR", "Português (Brasil)", "Portuguese (Brazil)"},
    {"pt-PT", "Português (Portugal)", "Portuguese (Portugal)"},
    {"ro", "Română", "Romanian"},
    {"ru", "Русский", "Russian"},
    {"sk", "Slovenčina", "Slovak"},
    {"sv", "Svenska", "Swedish"},
    {"th", "ไทย", "Thai"},
    {"tr", "Türkçe", "Turkish"},
    {"uk", "Українська", "Ukrainian"},
    {"vi", "Tiếng Việt", "Vietnamese"},
    {"zh-Hans", "简体中文", "Chinese (Simplified)"},
    {"zh-Hant", "繁體中文", "Chinese (Traditional)"},
}};

// Each call creates its own QSettings object, so threads do not share one. The application name
// must be set before the first call, since it selects the settings that are read and written.
QSettings userDefaults()
{
    return QSettings(QStringLiteral("Zorvantis"), QCoreApplication::applicationName());
}

QString systemCode()
{
    return QString::fromLatin1(ZorvLanguage::systemPreferenceCode);
}

void storePreference(const QString& code)
{
    QSettings settings = userDefaults();
    settings.setValue(QString::fromLatin1(ZorvLanguage::defaultsKey), code);
    settings.sync();
}

// "de_DE.UTF-8@euro" → "de_DE"; the C and POSIX locales name no language.
QString localeVariableLanguage(const char* name)
{
    QString value = qEnvironmentVariable(name);
    // The encoding and the modifier go first, so that "C.UTF-8" is also recognised as "C" below.
    // An unset variable passes through as an empty string.
    value = value.section(u'.', 0, 0).section(u'@', 0, 0).trimmed();
    if (value == u"C" || value == u"POSIX")
        return {};
    return value;
}

} // namespace

QString ZorvLanguage::rawValue() const
{
    return QString::fromLatin1(facts[m_value].code);
}

std::optional<ZorvLanguage> ZorvLanguage::fromRawValue(QStringView code)
{
    return zorvEnumFromRawValue<ZorvLanguage>(code);
}

const std::array<ZorvLanguage, ZorvLanguage::caseCount>& ZorvLanguage::allCases()
{
    return zorvEnumCases<ZorvLanguage>();
}

std::array<ZorvLanguage, ZorvLanguage::caseCount> ZorvLanguage::sortedCases()
{
    std::array<ZorvLanguage, caseCount> cases = allCases();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(cases.begin(), cases.end(), [&collator](ZorvLanguage left, ZorvLanguage right) {
        return collator.compare(left.englishName(), right.englishName()) < 0;
    });
    return cases;
}

QString ZorvLanguage::nativeName() const
{
    return QString::fromUtf8(facts[m_value].nativeName);
}

QString ZorvLanguage::englishName() const
{
    return QString::fromUtf8(facts[m_value].englishName);
}

QString ZorvLanguage::displayName() const
{
    const QString native = nativeName();
    const QString english = englishName();
    if (native.compare(english, Qt::CaseInsensitive) == 0)
        return native;
    return QStringLiteral("%1 (%2)").arg(native, english);
}

QString ZorvLanguage::shortCode() const
{
    // Only the languages whose code has a region or script part need a case of their own; the
    // others use their code in capitals.
    switch (m_value) {
    case ptBR:
        return QStringLiteral("PT");
    case ptPT:
        return QStringLiteral("PT-PT");
    case zhHans:
        return QStringLiteral("ZH");
    case zhHant:
        return QStringLiteral("ZH-TW");
    default:
        return rawValue().toUpper();
    }
}

bool ZorvLanguage::isRTL() const
{
    return m_value == ar || m_value == fa || m_value == he;
}

// One step only: neither parent has a parent of its own, so a lookup tries at most two catalogs.
std::optional<ZorvLanguage> ZorvLanguage::fallbackParent() const
{
    if (m_value == ptPT)
        return ZorvLanguage(ptBR);
    if (m_value == zhHant)
        return ZorvLanguage(zhHans);
    return std::nullopt;
}

QLocale ZorvLanguage::locale() const
{
    return QLocale(rawValue());
}

// Goes from exact to loose: a complete code first, then the families with regional or script
// variants, then outdated codes, and last the bare language part. "zh_TW" becomes "zh-TW", equals
// no code and is settled by "-tw" as zh-Hant; "en-US" falls through to the base "en".
std::optional<ZorvLanguage> ZorvLanguage::match(const QString& tag)
{
    QString cleaned = tag.trimmed();
    cleaned.replace(u'_', u'-');
    if (cleaned.isEmpty())
        return std::nullopt;
    for (ZorvLanguage language : allCases()) {
        if (cleaned.compare(language.rawValue(), Qt::CaseInsensitive) == 0)
            return language;
    }

    const QString lower = cleaned.toLower();
    const auto isOrStartsWith = [&lower](const char* base) {
        const QString text = QString::fromLatin1(base);
        // The hyphen keeps a longer code that merely begins with the same letters from being taken
        // for this language.
        return lower == text || lower.startsWith(text + u'-');
    };
    if (isOrStartsWith("zh")) {
        // The script or one of these regions selects Traditional Chinese; other tags, such as "zh"
        // or "zh-SG", give Simplified.
        for (const char* traditional : {"hant", "-tw", "-hk", "-mo"}) {
            if (lower.contains(QLatin1String(traditional)))
                return ZorvLanguage(zhHant);
        }
        return ZorvLanguage(zhHans);
    }
    // A plain "pt-PT" was already matched above; this catches longer tags such as "pt-PT-x-test".
    // Other regions and the bare "pt" give pt-BR.
    if (isOrStartsWith("pt"))
        return ZorvLanguage(lower.startsWith(u"pt-pt") ? ptPT : ptBR);
    // The macrolanguage code "no" and Nynorsk, "nn", are both served by Bokmål.
    if (isOrStartsWith("no") || isOrStartsWith("nb") || isOrStartsWith("nn"))
        return ZorvLanguage(nb);

    const QString base = lower.section(u'-', 0, 0);
    // "iw" and "in" are the former ISO 639 codes of Hebrew and Indonesian, which some systems
    // still report.
    if (base == u"iw")
        return ZorvLanguage(he);
    if (base == u"in")
        return ZorvLanguage(id);
    // The base has no hyphen, so codes with a region or script cannot match here; they were dealt
    // with above.
    for (ZorvLanguage language : allCases()) {
        if (language.rawValue().toLower() == base)
            return language;
    }
    return std::nullopt;
}

ZorvLanguage ZorvLanguage::resolve(const QStringList& tags)
{
    for (const QString& tag : tags) {
        if (const auto language = match(tag))
            return *language;
    }
    return en;
}

QStringList ZorvLanguage::systemPreferredLanguages()
{
    QStringList tags;
    // LANGUAGE may hold several languages separated by colons, such as "sv_SE:de", in order of
    // preference. A tag that turns up again from a later source does no harm, because resolve
    // stops at the first match.
    for (const QString& entry : qEnvironmentVariable("LANGUAGE").split(u':', Qt::SkipEmptyParts)) {
        const QString cleaned = entry.section(u'.', 0, 0).section(u'@', 0, 0).trimmed();
        if (!cleaned.isEmpty())
            tags.append(cleaned);
    }
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString language = localeVariableLanguage(variable);
        if (!language.isEmpty())
            tags.append(language);
    }
    tags.append(QLocale::system().uiLanguages());
    return tags;
}

ZorvLanguage ZorvLanguage::current()
{
    const QString stored = storedPreferenceCode();
    // The stored text goes through match, so a hand-written "de_AT" still gives German. Text that
    // match does not know ends in the system's language.
    if (stored.compare(systemCode(), Qt::CaseInsensitive) != 0) {
        if (const auto language = match(stored))
            return *language;
    }
    return systemResolved();
}

ZorvLanguage ZorvLanguage::systemResolved()
{
    return resolve(systemPreferredLanguages());
}

bool ZorvLanguage::isFollowingSystem()
{
    return storedPreferenceCode().compare(systemCode(), Qt::CaseInsensitive) == 0;
}

QString ZorvLanguage::storedPreferenceCode()
{
    const QString stored = userDefaults().value(QString::fromLatin1(defaultsKey)).toString().trimmed();
    return stored.isEmpty() ? systemCode() : stored;
}

void ZorvLanguage::setCurrent(ZorvLanguage language)
{
    // Inside applyFollowSystem the language is still loaded and announced, but the stored "system"
    // stays.
    if (!ZorvLanguagePersistenceGuard::shared().isSuppressed())
        storePreference(language.rawValue());
    // Loading comes before the announcement, so receivers that redraw their texts at once find the
    // catalog in the cache.
    ZorvLocalizationStore::shared().preloadIfNeeded(language);
    ZorvLanguageNotifier::shared().post(language);
}

void ZorvLanguage::setFollowSystem()
{
    // Stored without asking the guard: "system" is the very value that the guard protects.
    storePreference(systemCode());
    const ZorvLanguage language = systemResolved();
    ZorvLocalizationStore::shared().preloadIfNeeded(language);
    ZorvLanguageNotifier::shared().post(language);
}

void ZorvLanguage::applyFollowSystem(const std::function<void()>& body)
{
    setFollowSystem();
    // Begins after "system" has been stored and ends with the scope, so storing works again even
    // when the body throws.
    ZorvLanguagePersistenceGuard::Suppression suppression(ZorvLanguagePersistenceGuard::shared());
    body();
}

ZorvLanguage ZorvLanguage::fromJson(const QJsonValue& value)
{
    // toString gives an empty string for a value that is not a JSON string, so numbers and null
    // also lead to the system's language.
    const QString text = value.toString().trimmed();
    if (text.isEmpty() || text.compare(systemCode(), Qt::CaseInsensitive) == 0)
        return systemResolved();
    if (const auto exact = fromRawValue(text))
        return *exact;
    if (const auto matched = match(text))
        return *matched;
    return systemResolved();
}
