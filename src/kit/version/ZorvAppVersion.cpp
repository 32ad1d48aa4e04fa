/*
 * Settles the version to report, choosing between bundle and fallback separately for the version
 * and the build number.
 */
#include "kit/version/ZorvAppVersion.h"

namespace {

QString valueOr(const std::optional<QString>& value, const QString& fallback)
{
    // An absent value becomes an empty string, so one check covers both absent and blank.
    const QString trimmed = value ? value->trimmed() : QString();
    return trimmed.isEmpty() ? fallback : trimmed;
}

} // namespace

ZorvAppVersion ZorvAppVersion::current(const ZorvAppBundle& bundle, const QString& fallbackVersion,
                                       const QString& fallbackBuild)
{
    return {valueOr(bundle.shortVersion, fallbackVersion), valueOr(bundle.buildNumber, fallbackBuild)};
}
