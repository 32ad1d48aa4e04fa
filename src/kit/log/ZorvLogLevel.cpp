/*
 * Converts log levels to and from their text form and lists them.
 */
#include "kit/log/ZorvLogLevel.h"

#include "kit/enum/ZorvEnumCases.h"

QString ZorvLogLevel::rawValue() const
{
    // Indexed by the enumerator's value, so the order must match the enum: warn is 2.
    static constexpr std::array<const char*, caseCount> names = {"debug", "info", "warn", "error"};
    return QString::fromLatin1(names[m_value]);
}

std::optional<ZorvLogLevel> ZorvLogLevel::fromRawValue(QStringView raw)
{
    return zorvEnumFromRawValue<ZorvLogLevel>(raw);
}

const std::array<ZorvLogLevel, ZorvLogLevel::caseCount>& ZorvLogLevel::allCases()
{
    return zorvEnumCases<ZorvLogLevel>();
}
