#pragma once

#include "kit/version/ZorvVersionBumpKind.h"

#include <QString>

#include <stdexcept>

// A version text that is not MAJOR.MINOR.PATCH, or a release step that the versioning policy forbids.
class ZorvSemVerError : public std::runtime_error {
public:
    enum Kind { invalidFormat, downgradeNotAllowed, multiStepJumpBlocked, unexpectedBumpKind };

    static ZorvSemVerError invalid(const QString& input);
    static ZorvSemVerError downgrade(const QString& from, const QString& to);
    static ZorvSemVerError multiStepJump(const QString& from, const QString& to);
    static ZorvSemVerError unexpectedBump(ZorvVersionBumpKind expected, const QString& from, const QString& to);

    Kind kind() const { return m_kind; }
    QString description() const { return QString::fromUtf8(what()); }

private:
    ZorvSemVerError(Kind kind, const QString& description);

    Kind m_kind;
};
