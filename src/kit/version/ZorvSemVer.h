#pragma once

#include "kit/version/ZorvVersionBumpKind.h"

#include <QJsonObject>
#include <QString>

#include <compare>
#include <optional>

// A strict MAJOR.MINOR.PATCH version (no pre-release or build suffix), never negative.
class ZorvSemVer {
public:
    // Negative numbers become 0.
    ZorvSemVer(int major, int minor, int patch);

    int major() const { return m_major; }
    int minor() const { return m_minor; }
    int patch() const { return m_patch; }

    // Accepts surrounding white space and one leading "v" or "V"; none for anything else.
    static std::optional<ZorvSemVer> parsing(const QString& text);
    // As parsing(), but throws ZorvSemVerError (invalidFormat, carrying the text unchanged).
    static ZorvSemVer parse(const QString& text);

    ZorvSemVer bumped(ZorvVersionBumpKind kind) const;
    // Allows exactly the step `kind` describes; throws ZorvSemVerError for downgrades, jumps of more
    // than one and steps of another kind.
    static void validateTransition(const ZorvSemVer& from, const ZorvSemVer& to, ZorvVersionBumpKind kind);

    // "1.2.3"
    QString description() const;
    QJsonObject toJson() const;
    // All three integer keys are required.
    static std::optional<ZorvSemVer> fromJson(const QJsonObject& object);

    auto operator<=>(const ZorvSemVer& other) const = default;

private:
    int m_major;
    int m_minor;
    int m_patch;
};
