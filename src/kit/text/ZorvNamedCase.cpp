/*
 * Looks up a case's display name by its English text, without a key.
 */
#include "kit/text/ZorvNamedCase.h"

#include "kit/text/ZorvText.h"

QString ZorvNamedCase::localizedName(ZorvLanguage language) const
{
    return zorvText(QString::fromUtf8(english), QString::fromUtf8(turkish), {}, language);
}
