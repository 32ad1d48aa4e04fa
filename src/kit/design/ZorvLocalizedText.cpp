/*
 * Passes both wordings to zorvText in the language that the code names.
 */
#include "kit/design/ZorvLocalizedText.h"

#include "kit/text/ZorvText.h"

QString ZorvLocalizedText::text(const QString& en, const QString& tr, const QString& languageCode)
{
    return zorvText(en, tr, {}, ZorvLanguage::fromRawValue(languageCode).value_or(ZorvLanguage::current()));
}
