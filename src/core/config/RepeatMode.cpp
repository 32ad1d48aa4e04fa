/*
 * Converts repeat modes to and from their stored strings and steps through them; a mode's value
 * indexes the string array, so the strings must keep the enum's order.
 */
#include "core/config/RepeatMode.h"

#include "kit/enum/ZorvEnumCases.h"

#include <array>

QString RepeatMode::rawValue() const
{
    static const std::array<QString, caseCount> rawValues = {
        QStringLiteral("off"), QStringLiteral("all"), QStringLiteral("one")};
    return rawValues[m_value];
}

std::optional<RepeatMode> RepeatMode::fromRawValue(QStringView raw)
{
    return zorvEnumFromRawValue<RepeatMode>(raw);
}

RepeatMode RepeatMode::next() const
{
    // From one (2), (2 + 1) % 3 gives 0, which is off.
    return static_cast<Value>((m_value + 1) % caseCount);
}

QString RepeatMode::symbolName() const
{
    return m_value == one ? QStringLiteral("repeat.1") : QStringLiteral("repeat");
}
