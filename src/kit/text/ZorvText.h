#pragma once

#include "kit/text/ZorvLanguage.h"

#include <QString>

// The text to show for a call site's English and Turkish forms: custom overrides first, English and
// Turkish from the call site, every other language from the translation packs (by `key` when one is
// given, else by the English text), English when nothing matches. Callable from any thread.
QString zorvText(const QString& en, const QString& tr, const QString& key = {},
                 ZorvLanguage language = ZorvLanguage::current());
