/*
 * Converts verdicts to and from their stored strings; renaming one would leave values saved under
 * the old string unmatched.
 */
#include "core/model/AuthenticityVerdict.h"

#include "kit/enum/ZorvEnumCases.h"

QString AuthenticityVerdict::rawValue() const
{
    switch (m_value) {
    case genuine: return QStringLiteral("genuine");
    case paddedBitDepth: return QStringLiteral("paddedBitDepth");
    case upsampled: return QStringLiteral("upsampled");
    case lossyOrigin: return QStringLiteral("lossyOrigin");
    // Shares the final return, which also covers a value outside the enum.
    case inconclusive: break;
    }
    return QStringLiteral("inconclusive");
}

std::optional<AuthenticityVerdict> AuthenticityVerdict::fromRawValue(QStringView raw)
{
    return zorvEnumFromRawValue<AuthenticityVerdict>(raw);
}
