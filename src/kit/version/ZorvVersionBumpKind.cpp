/*
 * Translates bump kinds to their stored names, leaving the reverse lookup and the case list to the
 * shared enum helpers.
 */
#include "kit/version/ZorvVersionBumpKind.h"

#include "kit/enum/ZorvEnumCases.h"

QString ZorvVersionBumpKind::rawValue() const
{
    // Indexed by the case's numeric value, so the names must stay in the enumeration's order.
    static constexpr std::array<const char*, caseCount> names = {"build", "patch", "minor", "major"};
    return QString::fromLatin1(names[m_value]);
}

std::optional<ZorvVersionBumpKind> ZorvVersionBumpKind::fromRawValue(QStringView raw)
{
    return zorvEnumFromRawValue<ZorvVersionBumpKind>(raw);
}

const std::array<ZorvVersionBumpKind, ZorvVersionBumpKind::caseCount>& ZorvVersionBumpKind::allCases()
{
    return zorvEnumCases<ZorvVersionBumpKind>();
}
