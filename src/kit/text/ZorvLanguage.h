#pragma once

#include <QLocale>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class QJsonValue;

// The interface languages of the kit. English and Turkish are answered at every call site of
// zorvText; the others come from translation packs.
//
// The language preference lives in the user defaults (QSettings, organisation "Zorvantis", the
// application's name) under defaultsKey. Every static member may be called from any thread; a change
// is announced by ZorvLanguageNotifier on the thread that made it.
class ZorvLanguage {
public:
    enum Value {
        ar, az, bg, ca, cs, da, de, el, en, es, fa, fi, fr, he, hi, hr, hu, id, it,
        ja, ko, ms, nb, nl, pl, ptBR, ptPT, ro, ru, sk, sv, th, tr, uk, vi, zhHans, zhHant,
    };
    static constexpr int caseCount = zhHant + 1;

    static constexpr const char* defaultsKey = "com.zorvantis.preferredLanguage";
    static constexpr const char* systemPreferenceCode = "system";

    constexpr ZorvLanguage() = default;
    constexpr ZorvLanguage(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // The language code ("de", "pt-BR", "zh-Hans"), which is also its identity and its JSON form.
    QString rawValue() const;
    // Exact, case-sensitive code match.
    static std::optional<ZorvLanguage> fromRawValue(QStringView code);
    static const std::array<ZorvLanguage, caseCount>& allCases();
    // Every case by English name, compared case-insensitively in the user's locale.
    static std::array<ZorvLanguage, caseCount> sortedCases();

    QString nativeName() const;
    QString englishName() const;
    // "Deutsch (German)"; the native name alone where both names are the same ("English").
    QString displayName() const;
    // "DE", "PT", "PT-PT", "ZH", "ZH-TW".
    QString shortCode() const;
    bool isRTL() const;
    // The language whose translations stand in for missing ones: pt-BR for pt-PT, zh-Hans for zh-Hant.
    std::optional<ZorvLanguage> fallbackParent() const;
    QLocale locale() const;

    // The case a language tag ("en-US", "zh_TW", "iw") names, if any.
    static std::optional<ZorvLanguage> match(const QString& tag);
    // The first tag of the list that matches, or English.
    static ZorvLanguage resolve(const QStringList& tags);
    // The system's preferred languages, most preferred first: LANGUAGE, LC_ALL, LC_MESSAGES, LANG, then
    // the locale's own list.
    static QStringList systemPreferredLanguages();

    // The stored choice, or the system's language when following it or when the stored text names no
    // language.
    static ZorvLanguage current();
    static ZorvLanguage systemResolved();
    static bool isFollowingSystem();
    // The stored text, trimmed; "system" when missing or empty.
    static QString storedPreferenceCode();

    // Stores the language (unless a follow-the-system body is running), loads its catalog and announces it.
    static void setCurrent(ZorvLanguage language);
    // Stores "system", loads the system language's catalog and announces that language.
    static void setFollowSystem();
    // Follows the system, then runs `body` without letting it store a language.
    static void applyFollowSystem(const std::function<void()>& body);

    // A stored language never fails to decode: empty, unreadable or "system" give systemResolved.
    static ZorvLanguage fromJson(const QJsonValue& value);

private:
    Value m_value = en;
};

Q_DECLARE_METATYPE(ZorvLanguage)
