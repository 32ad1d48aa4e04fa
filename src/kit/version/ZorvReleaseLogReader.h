#pragma once

#include "kit/version/ZorvAppBundle.h"
#include "kit/version/ZorvReleaseLogRecord.h"

#include <QList>
#include <QString>

// Reads release logs (JSON Lines). Never fails: a missing or unreadable file gives no records and a
// line that does not decode is skipped. Stateless; callable from any thread.
class ZorvReleaseLogReader {
public:
    static constexpr const char* bundledFileName = "release-log.jsonl";

    // The records, newest (last line) first; only those of `forApp` (compared case-insensitively)
    // when it is not empty.
    static QList<ZorvReleaseLogRecord> load(const QString& path, const QString& forApp = {});
    // The bundle's "release-log.jsonl", when it ships one.
    static QList<ZorvReleaseLogRecord> loadBundled(const QString& forApp = {},
                                                   const ZorvAppBundle& bundle = ZorvAppBundle::main());
};
