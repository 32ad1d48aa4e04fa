#pragma once

#include "kit/text/ZorvLanguage.h"

#include <QString>

// The text to show for a call site's English and Turkish forms. Languages without a translation fall
// back to English. Callable from any thread.
QString zorvText(const QString& en, const QString& tr, const QString& key = {},
                 ZorvLanguage language = ZorvLanguage::current());
