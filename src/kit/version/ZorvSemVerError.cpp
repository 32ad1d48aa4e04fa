/*
 * Builds the errors for unreadable versions and refused release steps. Each factory pairs one kind
 * with its message and passes both to the private constructor, so callers cannot combine them
 * differently.
 */
#include "kit/version/ZorvSemVerError.h"

// runtime_error keeps the message as UTF-8 bytes, which description() turns back into a QString.
ZorvSemVerError::ZorvSemVerError(Kind kind, const QString& description)
    : std::runtime_error(description.toStdString())
    , m_kind(kind)
{
}

ZorvSemVerError ZorvSemVerError::invalid(const QString& input)
{
    return {invalidFormat,
            QStringLiteral("Invalid SemVer 2.0.0 string: '%1' (expected MAJOR.MINOR.PATCH).").arg(input)};
}

ZorvSemVerError ZorvSemVerError::downgrade(const QString& from, const QString& to)
{
    return {downgradeNotAllowed, QStringLiteral("Version downgrade blocked: %1 -> %2.").arg(from, to)};
}

ZorvSemVerError ZorvSemVerError::multiStepJump(const QString& from, const QString& to)
{
    return {multiStepJumpBlocked,
            QStringLiteral("Multi-step version jump blocked by Zorvantis policy: %1 -> %2. Only +1 increments are "
                           "permitted.")
                .arg(from, to)};
}

ZorvSemVerError ZorvSemVerError::unexpectedBump(ZorvVersionBumpKind expected, const QString& from, const QString& to)
{
    // From 1.2.3 to 1.3.1 with a minor bump, this reads "Transition 1.2.3 -> 1.3.1 does not match
    // requested 'minor' bump."
    return {unexpectedBumpKind, QStringLiteral("Transition %1 -> %2 does not match requested '%3' bump.")
                                    .arg(from, to, expected.rawValue())};
}
