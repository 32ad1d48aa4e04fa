/*
 * Turns a tone into its stored name through a table indexed by the enum value; the way back and
 * the case list come from shared enum templates.
 */
#include "kit/suite/ZorvLiveActivityTone.h"

#include "kit/enum/ZorvEnumCases.h"

QString ZorvLiveActivityTone::rawValue() const
{
    // Must follow the enum's order: danger is 4 and takes the fifth name.
    static constexpr std::array<const char*, caseCount> names = {"neutral", "active", "success", "warning", "danger"};
    return QString::fromLatin1(names[m_value]);
}

std::optional<ZorvLiveActivityTone> ZorvLiveActivityTone::fromRawValue(QStringView raw)
{
    return zorvEnumFromRawValue<ZorvLiveActivityTone>(raw);
}

const std::array<ZorvLiveActivityTone, ZorvLiveActivityTone::caseCount>& ZorvLiveActivityTone::allCases()
{
    return zorvEnumCases<ZorvLiveActivityTone>();
}
