#include "kit/text/ZorvLanguage.h"

#include "kit/enum/ZorvEnumCases.h"

#include <QLocale>

namespace {

constexpr std::array<const char*, ZorvLanguage::caseCount> codes = {
    "ar", "az", "bg", "ca", "cs", "da", "de", "el", "en", "es", "fa", "fi", "fr", "he", "hi", "hr", "hu", "id", "it",
    "ja", "ko", "ms", "nb", "nl", "pl", "pt-BR", "pt-PT", "ro", "ru", "sk", "sv", "th", "tr", "uk", "vi", "zh-Hans",
    "zh-Hant",
};

} // namespace

QString ZorvLanguage::rawValue() const
{
    return QString::fromLatin1(codes[m_value]);
}

std::optional<ZorvLanguage> ZorvLanguage::fromRawValue(QStringView code)
{
    return zorvEnumFromRawValue<ZorvLanguage>(code);
}

const std::array<ZorvLanguage, ZorvLanguage::caseCount>& ZorvLanguage::allCases()
{
    return zorvEnumCases<ZorvLanguage>();
}

ZorvLanguage ZorvLanguage::current()
{
    return QLocale::system().language() == QLocale::Turkish ? tr : en;
}
