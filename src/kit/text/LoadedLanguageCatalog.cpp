/*
 * Builds and queries the translations of one language. build files each compiled template under
 * the beginning of its first literal piece, or else under the end of its last one; lookup then
 * tries the fixed texts and after them only those templates whose index key fits the text. Index
 * keys have two or three characters, and both sides must cut them with the same lengths, or
 * templates would no longer be found.
 */
#include "kit/text/LoadedLanguageCatalog.h"

#include "kit/text/ZorvGraphemeClusters.h"

#include <algorithm>

namespace {

constexpr qsizetype shortKey = 2;
constexpr qsizetype longKey = 3;

void sortBySpecificity(QHash<QString, QList<CompiledTemplate>>& index)
{
    // Heavier templates come first, so a specific one wins over a general one that also matches.
    // The stable sort keeps templates of equal weight in the order in which build added them,
    // which is the key order of the QMap.
    for (QList<CompiledTemplate>& list : index) {
        std::stable_sort(list.begin(), list.end(), [](const CompiledTemplate& left, const CompiledTemplate& right) {
            return left.literalWeight > right.literalWeight;
        });
    }
}

std::optional<QString> applyFirst(const QHash<QString, QList<CompiledTemplate>>& index, const QString& key,
                                  const QString& text)
{
    const auto found = index.constFind(key);
    if (found == index.cend())
        return std::nullopt;
    // A shared index key does not mean a match, so the list is tried until one template accepts
    // the whole text.
    for (const CompiledTemplate& compiled : *found) {
        if (auto result = compiled.apply(text))
            return result;
    }
    return std::nullopt;
}

} // namespace

LoadedLanguageCatalog LoadedLanguageCatalog::build(QHash<QString, QString> strings,
                                                   const QMap<QString, QString>& templates)
{
    LoadedLanguageCatalog catalog;
    catalog.strings = std::move(strings);
    for (auto entry = templates.cbegin(); entry != templates.cend(); ++entry) {
        std::optional<CompiledTemplate> compiled = CompiledTemplate::compile(entry.key(), entry.value());
        if (!compiled)
            continue;
        const QString& first = compiled->sourceLiterals.first();
        const QString& last = compiled->sourceLiterals.last();
        // A piece of three or more characters gives a three-character key, "Scanned " the key
        // "Sca", while the piece "Hi" gives "Hi". A template whose outer pieces are both shorter
        // than two characters is not indexed and so never matches.
        if (ZorvGraphemeClusters::count(first) >= shortKey)
            catalog.byPrefix[ZorvGraphemeClusters::prefix(first, longKey)].append(std::move(*compiled));
        else if (ZorvGraphemeClusters::count(last) >= shortKey)
            catalog.bySuffix[ZorvGraphemeClusters::suffix(last, longKey)].append(std::move(*compiled));
    }
    sortBySpecificity(catalog.byPrefix);
    sortBySpecificity(catalog.bySuffix);
    return catalog;
}

std::shared_ptr<const LoadedLanguageCatalog> LoadedLanguageCatalog::empty()
{
    static const auto catalog = std::make_shared<const LoadedLanguageCatalog>();
    return catalog;
}

std::optional<QString> LoadedLanguageCatalog::lookup(const QString& key, const QString& en) const
{
    if (!key.isEmpty() && !strings.isEmpty()) {
        if (const auto found = strings.constFind(key); found != strings.cend())
            return *found;
    }
    if (const auto found = strings.constFind(en); found != strings.cend())
        return *found;
    if (byPrefix.isEmpty() && bySuffix.isEmpty())
        return std::nullopt;
    // An indexed template needs at least two literal characters and a non-empty capture, so a text
    // of two characters cannot match.
    if (ZorvGraphemeClusters::count(en) <= shortKey)
        return std::nullopt;
    // The longer key is tried first. For "Hi Bob" the key "Hi " misses a template starting with
    // the bare piece "Hi", and the second round with "Hi" finds it.
    for (qsizetype length : {longKey, shortKey}) {
        if (!byPrefix.isEmpty()) {
            if (auto result = applyFirst(byPrefix, ZorvGraphemeClusters::prefix(en, length), en))
                return result;
        }
    }
    for (qsizetype length : {longKey, shortKey}) {
        if (!bySuffix.isEmpty()) {
            if (auto result = applyFirst(bySuffix, ZorvGraphemeClusters::suffix(en, length), en))
                return result;
        }
    }
    return std::nullopt;
}
