/*
 * Converts execution styles to their raw names through a table, and leaves parsing and the case
 * list to the shared enumeration helpers.
 */
#include "kit/suite/ZorvSuiteCommandExecutionStyle.h"

#include "kit/enum/ZorvEnumCases.h"

QString ZorvSuiteCommandExecutionStyle::rawValue() const
{
    // Indexed by the enumerator's value, so the order must match Value: openUI is 2 and takes the
    // third name.
    static constexpr std::array<const char*, caseCount> names = {"headlessFeature", "overlayOrMiniUI", "openUI"};
    return QString::fromLatin1(names[m_value]);
}

std::optional<ZorvSuiteCommandExecutionStyle> ZorvSuiteCommandExecutionStyle::fromRawValue(QStringView raw)
{
    return zorvEnumFromRawValue<ZorvSuiteCommandExecutionStyle>(raw);
}

const std::array<ZorvSuiteCommandExecutionStyle, ZorvSuiteCommandExecutionStyle::caseCount>&
ZorvSuiteCommandExecutionStyle::allCases()
{
    return zorvEnumCases<ZorvSuiteCommandExecutionStyle>();
}
