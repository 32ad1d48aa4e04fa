/*
 * Parses, compares and steps three-part versions, and converts them to and from JSON. Text and
 * JSON input both end in the constructor, which raises negatives to 0. validateTransition combines
 * the ordering with bumped to accept a single expected target and reports anything else as a
 * ZorvSemVerError.
 */
#include "kit/version/ZorvSemVer.h"

#include "kit/version/ZorvSemVerError.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Digits are checked one by one because toInt() alone would also accept a sign, as in "+1".
// Leading zeros pass, so "01" gives 1; a number too large for int fails in toInt().
std::optional<int> decimal(QStringView part)
{
    if (part.isEmpty())
        return std::nullopt;
    for (QChar character : part) {
        if (character < u'0' || character > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const int value = part.toInt(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

std::optional<int> integerMember(const QJsonObject& object, const char* name)
{
    const QJsonValue value = object.value(QLatin1String(name));
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The range is checked before the cast, since converting a double that does not fit an int is
    // undefined. 1.5 and 3000000000 give no value; -1 passes and becomes 0 in the constructor.
    if (std::trunc(number) != number || std::abs(number) > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(number);
}

} // namespace

ZorvSemVer::ZorvSemVer(int major, int minor, int patch)
    : m_major(std::max(0, major))
    , m_minor(std::max(0, minor))
    , m_patch(std::max(0, patch))
{
}

std::optional<ZorvSemVer> ZorvSemVer::parsing(const QString& text)
{
    QStringView trimmed = QStringView(text).trimmed();
    if (trimmed.startsWith(u'v') || trimmed.startsWith(u'V'))
        trimmed = trimmed.sliced(1);
    const QList<QStringView> parts = trimmed.split(u'.');
    if (parts.size() != 3)
        return std::nullopt;
    const auto major = decimal(parts[0]), minor = decimal(parts[1]), patch = decimal(parts[2]);
    if (!major || !minor || !patch)
        return std::nullopt;
    return ZorvSemVer(*major, *minor, *patch);
}

ZorvSemVer ZorvSemVer::parse(const QString& text)
{
    if (auto version = parsing(text))
        return *version;
    throw ZorvSemVerError::invalid(text);
}

// Parts below the raised one restart at 0: 1.4.7 becomes 1.4.8, 1.5.0 or 2.0.0. A build bump
// leaves the version unchanged.
ZorvSemVer ZorvSemVer::bumped(ZorvVersionBumpKind kind) const
{
    switch (kind) {
    case ZorvVersionBumpKind::build:
        return *this;
    case ZorvVersionBumpKind::patch:
        return {m_major, m_minor, m_patch + 1};
    case ZorvVersionBumpKind::minor:
        return {m_major, m_minor + 1, 0};
    case ZorvVersionBumpKind::major:
        return {m_major + 1, 0, 0};
    }
    return *this;
}

void ZorvSemVer::validateTransition(const ZorvSemVer& from, const ZorvSemVer& to, ZorvVersionBumpKind kind)
{
    // Checked first, so going back is reported as a downgrade whatever the kind: 2.0.0 to 1.9.9,
    // for example.
    if (to < from)
        throw ZorvSemVerError::downgrade(from.description(), to.description());
    // For a build bump the target equals from, so only an unchanged version passes.
    if (to == from.bumped(kind))
        return;
    // Only the highest part that changed is measured. 1.2.3 to 1.4.0 is a jump, but 1.2.3 to 1.3.1
    // as a minor bump is not, and ends as an unexpected bump because 1.3.0 was due.
    const bool jump = to.m_major - from.m_major >= 2
        || (to.m_major == from.m_major && to.m_minor - from.m_minor >= 2)
        || (to.m_major == from.m_major && to.m_minor == from.m_minor && to.m_patch - from.m_patch >= 2);
    if (jump)
        throw ZorvSemVerError::multiStepJump(from.description(), to.description());
    throw ZorvSemVerError::unexpectedBump(kind, from.description(), to.description());
}

QString ZorvSemVer::description() const
{
    return QStringLiteral("%1.%2.%3").arg(m_major).arg(m_minor).arg(m_patch);
}

QJsonObject ZorvSemVer::toJson() const
{
    return {{QStringLiteral("major"), m_major}, {QStringLiteral("minor"), m_minor}, {QStringLiteral("patch"), m_patch}};
}

std::optional<ZorvSemVer> ZorvSemVer::fromJson(const QJsonObject& object)
{
    const auto major = integerMember(object, "major"), minor = integerMember(object, "minor"),
               patch = integerMember(object, "patch");
    if (!major || !minor || !patch)
        return std::nullopt;
    return ZorvSemVer(*major, *minor, *patch);
}
