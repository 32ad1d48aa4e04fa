/*
 * Turns a source template into literal pieces and matches finished texts against them. compile
 * cuts the source at "{0}", "{1}" and so on, and rejects templates with too little literal text;
 * apply pins the first and last pieces to the ends of a text, walks through the middle pieces from
 * left to right and puts what lies between them into the target template. Both work on the same
 * list of pieces, which has one more entry than there are placeholders.
 */
#include "kit/text/CompiledTemplate.h"

#include "kit/text/ZorvGraphemeClusters.h"

namespace {

QString placeholder(int index)
{
    return QStringLiteral("{%1}").arg(index);
}

constexpr qsizetype minimumLiteralWeight = 2;

} // namespace

std::optional<CompiledTemplate> CompiledTemplate::compile(const QString& source, const QString& target)
{
    if (target.isEmpty())
        return std::nullopt;
    CompiledTemplate compiled;
    compiled.targetTemplate = target;
    qsizetype position = 0;
    for (;;) {
        const QString marker = placeholder(compiled.placeholderCount);
        // The search for each marker starts behind the previous one, so in "{1} of {0}" only "{0}"
        // is a placeholder and "{1} of " stays literal text.
        const qsizetype found = source.indexOf(marker, position);
        if (found < 0)
            break;
        compiled.sourceLiterals.append(source.mid(position, found - position));
        position = found + marker.size();
        ++compiled.placeholderCount;
    }
    if (compiled.placeholderCount == 0)
        return std::nullopt;
    // The tail is appended even when it is empty, because apply relies on placeholderCount + 1
    // pieces.
    compiled.sourceLiterals.append(source.mid(position));
    for (const QString& literal : compiled.sourceLiterals)
        compiled.literalWeight += ZorvGraphemeClusters::count(literal);
    if (compiled.literalWeight < minimumLiteralWeight)
        return std::nullopt;
    return compiled;
}

std::optional<QString> CompiledTemplate::apply(const QString& text) const
{
    if (ZorvGraphemeClusters::count(text) < literalWeight)
        return std::nullopt;
    const QString& first = sourceLiterals.first();
    const QString& last = sourceLiterals.last();
    if (!first.isEmpty() && !text.startsWith(first))
        return std::nullopt;
    if (!last.isEmpty() && !text.endsWith(last))
        return std::nullopt;
    // The captures lie in [begin, end). For "Copied {0} of {1} files" and the text "Copied 3 of 10
    // files" that is [7, 14), the part "3 of 10".
    const qsizetype begin = first.size();
    const qsizetype end = text.size() - last.size();
    if (end < begin)
        return std::nullopt;

    QStringList captures;
    qsizetype position = begin;
    for (int piece = 1; piece < placeholderCount; ++piece) {
        const QString& literal = sourceLiterals.at(piece);
        // Two adjacent placeholders have no text between them to show where one capture ends, so
        // the template matches nothing.
        if (literal.isEmpty())
            return std::nullopt;
        // The first occurrence ends the capture. In the example " of " is found at offset 1, which
        // captures "3" and moves position to 7 + 1 + 4 = 12; the rest up to 14, "10", is the last
        // capture.
        const qsizetype found = QStringView(text).sliced(position, end - position).indexOf(literal);
        if (found <= 0) // not found, or an empty capture before it
            return std::nullopt;
        captures.append(text.mid(position, found));
        position += found + literal.size();
    }
    if (end - position <= 0)
        return std::nullopt;
    captures.append(text.mid(position, end - position));

    QString result = targetTemplate;
    // Placeholders are replaced by number, so the translation may put them in another order or
    // repeat one.
    for (int index = 0; index < captures.size(); ++index)
        result.replace(placeholder(index), captures.at(index));
    return result;
}
