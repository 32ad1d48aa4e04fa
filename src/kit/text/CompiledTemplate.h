#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// One placeholder template of a translation pack, prepared for matching finished English text: the
// English template "Scanned {0} files" becomes the literal pieces "Scanned " and " files" around one
// placeholder, and a text matching them is rewritten into the translated template.
struct CompiledTemplate {
    // The pieces before, between and after the placeholders: placeholderCount + 1 of them.
    QStringList sourceLiterals;
    int placeholderCount = 0;
    QString targetTemplate;
    // Characters in all literal pieces together; the most specific templates are tried first.
    qsizetype literalWeight = 0;

    // None when the template cannot match anything useful: no target, no "{0}", or fewer than two
    // literal characters. Placeholders count only in ascending order from "{0}".
    static std::optional<CompiledTemplate> compile(const QString& source, const QString& target);

    // The translated text, or none when `text` does not have this template's shape (every capture
    // must be non-empty).
    std::optional<QString> apply(const QString& text) const;
};
