/*
 * Converts a match kind to its text and back; any value but exactSHA256 gives the text
 * "metadataFuzzy".
 */
#include "core/duplicates/DuplicateMatchKind.h"

#include "kit/enum/ZorvEnumCases.h"

QString DuplicateMatchKind::rawValue() const
{
    return m_value == exactSHA256 ? QStringLiteral("exactSHA256") : QStringLiteral("metadataFuzzy");
}

std::optional<DuplicateMatchKind> DuplicateMatchKind::fromRawValue(QStringView raw)
{
    return zorvEnumFromRawValue<DuplicateMatchKind>(raw);
}
