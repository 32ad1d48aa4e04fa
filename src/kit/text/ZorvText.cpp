#include "kit/text/ZorvText.h"

QString zorvText(const QString& en, const QString& tr, const QString& /*key*/, ZorvLanguage language)
{
    return language == ZorvLanguage::tr ? tr : en;
}
