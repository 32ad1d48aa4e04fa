#pragma once

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

// One line of a CUE sheet split into its command and arguments, as views into the line (which must
// outlive it). A quoted argument keeps its spaces and runs to the last quote of the line (titles with
// quotes inside them are common); an unquoted one ends at white space. Leading white space is the
// indent, which an editor keeps.
struct CueSheetLine {
    QStringView indent;
    QStringView command; // as written; compare with is()
    QVarLengthArray<QStringView, 4> arguments;

    static CueSheetLine parse(QStringView line);
    // `text` quoted for a sheet, its own quotes turned into apostrophes (a sheet cannot escape them).
    static QString quoted(const QString& text);

    // The command, in any case ("TITLE", "title").
    bool is(QStringView name) const { return command.compare(name, Qt::CaseInsensitive) == 0; }
    QStringView argument(qsizetype index) const { return index < arguments.size() ? arguments[index] : QStringView(); }
    // The arguments after the first `skip`, joined with spaces: the value of a REM or an unquoted text.
    QString argumentsFrom(qsizetype skip) const;
};
