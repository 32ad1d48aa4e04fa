#pragma once

#include <QString>

#include <array>
#include <optional>

// The interface languages of the kit. English and Turkish are answered at every call site of
// zorvText; the others come from translation packs.
class ZorvLanguage {
public:
    enum Value {
        ar, az, bg, ca, cs, da, de, el, en, es, fa, fi, fr, he, hi, hr, hu, id, it,
        ja, ko, ms, nb, nl, pl, ptBR, ptPT, ro, ru, sk, sv, th, tr, uk, vi, zhHans, zhHant,
    };
    static constexpr int caseCount = zhHant + 1;

    constexpr ZorvLanguage(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // The language code ("de", "pt-BR", "zh-Hans").
    QString rawValue() const;
    // Exact, case-sensitive code match.
    static std::optional<ZorvLanguage> fromRawValue(QStringView code);
    static const std::array<ZorvLanguage, caseCount>& allCases();

    // The language to use now: Turkish when the system's preferred language is Turkish, else English.
    static ZorvLanguage current();

private:
    Value m_value;
};
