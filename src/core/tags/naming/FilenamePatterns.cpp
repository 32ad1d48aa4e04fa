#include "core/tags/naming/FilenamePatterns.h"

namespace {

QRegularExpression compile(const QString& pattern)
{
    return QRegularExpression(pattern, QRegularExpression::UseUnicodePropertiesOption);
}

} // namespace

// In both number patterns the separator after the number is a hyphen-minus, en dash, em dash or full
// stop (with optional blanks), or blanks alone.
const QRegularExpression& FilenamePatterns::discAndTrack()
{
    static const QRegularExpression expression = compile(
        QStringLiteral(u"^(\\d{1,2})-(\\d{1,3})\\s*(?:[-\u2013\u2014.]\\s*|\\s+)(.+)$"));
    return expression;
}

const QRegularExpression& FilenamePatterns::trackOnly()
{
    static const QRegularExpression expression = compile(
        QStringLiteral(u"^(\\d{1,3})\\s*(?:[-\u2013\u2014.]\\s*|\\s+)(.+)$"));
    return expression;
}

const QRegularExpression& FilenamePatterns::collapseSpaces()
{
    static const QRegularExpression expression = compile(QStringLiteral("\\s{2,}"));
    return expression;
}
