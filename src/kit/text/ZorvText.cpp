/*
 * Hands every text lookup to the shared store, with the key moved to the front.
 */
#include "kit/text/ZorvText.h"

#include "kit/text/ZorvLocalizationStore.h"

QString zorvText(const QString& en, const QString& tr, const QString& key, ZorvLanguage language)
{
    return ZorvLocalizationStore::shared().resolve(key, en, tr, language);
}
