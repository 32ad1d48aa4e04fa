/*
 * Turns a JSON Lines release log into a list of records. loadBundled locates the log in the
 * bundle's resource folder and passes it to load, which decodes line by line, filters by
 * application and reverses the result.
 */
#include "kit/version/ZorvReleaseLogReader.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <algorithm>

QList<ZorvReleaseLogRecord> ZorvReleaseLogReader::load(const QString& path, const QString& forApp)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray content = file.readAll();
    QList<ZorvReleaseLogRecord> records;
    // Each line is parsed on its own, so a damaged one costs only its own record. A final line
    // feed leaves an empty last piece, which is skipped.
    for (const QByteArray& line : content.split('\n')) {
        if (line.isEmpty())
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(line);
        if (!document.isObject())
            continue;
        std::optional<ZorvReleaseLogRecord> record = ZorvReleaseLogRecord::fromJson(document.object());
        if (!record)
            continue;
        // A record without an "app" key has an empty name, so it drops out whenever a filter is
        // given.
        if (!forApp.isEmpty() && record->app.toLower() != forApp.toLower())
            continue;
        records.append(std::move(*record));
    }
    // Newest first relies on the order of lines in the file; timestamps are not compared.
    std::reverse(records.begin(), records.end());
    return records;
}

QList<ZorvReleaseLogRecord> ZorvReleaseLogReader::loadBundled(const QString& forApp, const ZorvAppBundle& bundle)
{
    if (bundle.resourceFolder.isEmpty())
        return {};
    const QString path = QDir(bundle.resourceFolder).filePath(QString::fromLatin1(bundledFileName));
    if (!QFile::exists(path))
        return {};
    return load(path, forApp);
}
