/*
 * Walks over text with QTextBoundaryFinder and converts between numbers of clusters and UTF-16
 * positions. The cuts fall on cluster boundaries, so a surrogate pair or a combining sequence is
 * not split.
 */
#include "kit/text/ZorvGraphemeClusters.h"

#include <QTextBoundaryFinder>

qsizetype ZorvGraphemeClusters::count(QStringView text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype clusters = 0;
    // The finder starts at 0 and returns -1 behind the last boundary, so empty text counts as 0.
    while (finder.toNextBoundary() > 0)
        ++clusters;
    return clusters;
}

QString ZorvGraphemeClusters::prefix(QStringView text, qsizetype count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype end = 0;
    for (qsizetype taken = 0; taken < count; ++taken) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        end = next;
    }
    return text.first(end).toString();
}

QString ZorvGraphemeClusters::suffix(QStringView text, qsizetype count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    finder.toEnd();
    qsizetype start = text.size();
    for (qsizetype taken = 0; taken < count; ++taken) {
        // Walking back from the end, -1 means that the start was passed; start then stays at 0 and
        // the whole text is returned.
        const qsizetype previous = finder.toPreviousBoundary();
        if (previous < 0)
            break;
        start = previous;
    }
    return text.sliced(start).toString();
}
