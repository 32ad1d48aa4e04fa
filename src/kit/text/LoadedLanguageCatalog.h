#pragma once

#include "kit/text/CompiledTemplate.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

// Everything the translation packs of one language say: fixed texts, and placeholder templates indexed
// by the first or last two or three characters of their literal pieces. Immutable once built, so one
// catalog is shared by every thread.
class LoadedLanguageCatalog {
public:
    QHash<QString, QString> strings;
    QHash<QString, QList<CompiledTemplate>> byPrefix;
    QHash<QString, QList<CompiledTemplate>> bySuffix;

    // Compiles and indexes the templates, most specific first.
    static LoadedLanguageCatalog build(QHash<QString, QString> strings, const QMap<QString, QString>& templates);
    // The one empty catalog.
    static std::shared_ptr<const LoadedLanguageCatalog> empty();

    bool isEmpty() const { return strings.isEmpty() && byPrefix.isEmpty() && bySuffix.isEmpty(); }

    // The translation of a text (by its key first, when one is given), or none.
    std::optional<QString> lookup(const QString& key, const QString& en) const;
};
