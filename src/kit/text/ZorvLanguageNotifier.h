#pragma once

#include "kit/text/ZorvLanguage.h"

#include <QObject>

// The process-wide announcement that the interface language changed. The signal is emitted on the
// thread that changed the language; receivers in other threads get it queued.
class ZorvLanguageNotifier : public QObject {
    Q_OBJECT

public:
    static constexpr const char* notificationName = "com.zorvantis.languageDidChange";

    static ZorvLanguageNotifier& shared();

    void post(ZorvLanguage language);

Q_SIGNALS:
    void languageDidChange(ZorvLanguage language);

private:
    ZorvLanguageNotifier() = default;
};
