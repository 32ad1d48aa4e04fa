#pragma once

#include "kit/log/ZorvLogLevel.h"

#include <QByteArray>
#include <QString>

#include <optional>

// One record of the application log, as one line of its JSON-lines file.
struct ZorvLogEntry {
    QString id;        // upper-case UUID
    QString timestamp; // ISO 8601 UTC with milliseconds: "2026-11-22T14:00:00.123Z"
    ZorvLogLevel level = ZorvLogLevel::info;
    QString category;
    QString message; // already redacted
    QString version;
    QString build;

    // Compact JSON, keys in alphabetical order, "/" written as "\/", no line feed.
    QByteArray toJsonLine() const;
    // None unless the line is a JSON object with all seven keys as text and a known level.
    static std::optional<ZorvLogEntry> fromJsonLine(const QByteArray& line);
    // "[<timestamp>] [<LEVEL>] [v<version>#<build>] [<category>] <message>"
    QString plainTextLine() const;
};
