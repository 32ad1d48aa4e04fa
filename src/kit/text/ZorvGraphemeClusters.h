#pragma once

#include <QString>
#include <QStringView>

// Counting and cutting text by user-perceived characters (grapheme clusters), so that "é" written as
// e plus a combining accent, or a flag emoji, counts as one character.
class ZorvGraphemeClusters {
public:
    static qsizetype count(QStringView text);
    // The first / last `count` characters (the whole text when it has fewer).
    static QString prefix(QStringView text, qsizetype count);
    static QString suffix(QStringView text, qsizetype count);
};
