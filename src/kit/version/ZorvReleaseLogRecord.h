#pragma once

#include "kit/text/ZorvLanguage.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// One release of an application, one JSON object per line of a release log. Absent keys take the
// defaults below; a key present with the wrong type makes the record unreadable.
struct ZorvReleaseLogRecord {
    QString timestamp;
    QString app;
    QString fromVersion = QStringLiteral("0.0.0");
    QString toVersion = QStringLiteral("1.0.0");
    qint64 fromBuild = 0;
    qint64 toBuild = 100;
    QString bumpKind = QStringLiteral("patch");
    QString section = QStringLiteral("Changed");
    QString summary;
    QStringList details;
    QString gitCommit;
    // Language code → translated summary / bullet list.
    QMap<QString, QString> summaryI18n;
    QMap<QString, QStringList> detailsI18n;

    // "<timestamp>-<app>-<toVersion>-<toBuild>"
    QString id() const;

    // The summary in `language`: its own translation, its fallback parent's, the English one, or the
    // plain summary, whichever is first not empty. Details follow the same order.
    QString localizedSummary(ZorvLanguage language) const;
    QStringList localizedDetails(ZorvLanguage language) const;

    static std::optional<ZorvReleaseLogRecord> fromJson(const QJsonObject& object);
    // One compact JSON line (without line feed), keys in the log's order.
    QByteArray toJsonLine() const;

    bool operator==(const ZorvReleaseLogRecord& other) const = default;
};
