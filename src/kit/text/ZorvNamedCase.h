#pragma once

#include "kit/text/ZorvLanguage.h"

#include <QString>

// The fixed facts of one case of a named enumeration: the name it is stored under, the symbol the
// views draw for it, and its English and Turkish names.
struct ZorvNamedCase {
    const char* rawValue;
    const char* symbolName;
    const char* english;
    const char* turkish;

    QString raw() const { return QString::fromLatin1(rawValue); }
    QString symbol() const { return QString::fromLatin1(symbolName); }
    // Through zorvText, so translation packs apply to languages other than English and Turkish.
    QString localizedName(ZorvLanguage language) const;
};
