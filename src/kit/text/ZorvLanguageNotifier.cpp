#include "kit/text/ZorvLanguageNotifier.h"

ZorvLanguageNotifier& ZorvLanguageNotifier::shared()
{
    // Never destroyed: receivers may still disconnect from it while the process exits.
    static ZorvLanguageNotifier* const notifier = [] {
        qRegisterMetaType<ZorvLanguage>();
        return new ZorvLanguageNotifier;
    }();
    return *notifier;
}

void ZorvLanguageNotifier::post(ZorvLanguage language)
{
    Q_EMIT languageDidChange(language);
}
