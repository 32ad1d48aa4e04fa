#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// One line of a CUE sheet split into its command and arguments. A quoted argument keeps its spaces and
// runs to the last quote of the line (titles with quotes inside them are common); an unquoted one ends at
// white space. Leading white space is the indent, which an editor keeps.
struct CueSheetLine {
    QString indent;
    QString command; // in upper case; empty for a blank line
    QStringList arguments;

    static CueSheetLine parse(QStringView line);
    // `text` quoted for a sheet, its own quotes turned into apostrophes (a sheet cannot escape them).
    static QString quoted(const QString& text);
    // The arguments after the first `skip`, joined with spaces: the value of a REM or an unquoted text.
    QString argumentsFrom(qsizetype skip) const;
};
