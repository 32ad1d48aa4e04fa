#pragma once

#include "kit/version/ZorvAppBundle.h"
#include "kit/version/ZorvSemVer.h"

#include <QString>

#include <optional>

// The application's own version: marketing version and build number.
struct ZorvAppVersion {
    QString shortVersion;
    QString buildNumber;

    // "v1.0.0"
    QString tag() const { return QStringLiteral("v") + shortVersion; }
    // "v1.0.0 (100)"
    QString detailedDisplay() const { return QStringLiteral("v%1 (%2)").arg(shortVersion, buildNumber); }
    std::optional<ZorvSemVer> semVer() const { return ZorvSemVer::parsing(shortVersion); }

    // The bundle's values, each only when it is not blank after trimming; otherwise the fallback.
    static ZorvAppVersion current(const ZorvAppBundle& bundle = ZorvAppBundle::main(),
                                  const QString& fallbackVersion = QStringLiteral("1.0.0"),
                                  const QString& fallbackBuild = QStringLiteral("100"));

    bool operator==(const ZorvAppVersion& other) const = default;
};
