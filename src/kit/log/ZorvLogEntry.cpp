/*
 * Turns a log record into one JSON line or one readable text line, and parses a JSON line back
 * into a record. Parsing demands the seven text members and a known level, but drops unknown
 * members, so a line that is parsed and written again may differ from the original.
 */
#include "kit/log/ZorvLogEntry.h"

#include "kit/json/ZorvJsonWriter.h"

#include <QJsonDocument>
#include <QJsonObject>

QByteArray ZorvLogEntry::toJsonLine() const
{
    ZorvJsonWriter json;
    json.beginObject();
    // The array order is the order in which the writer is called, so a new member belongs at its
    // alphabetical place.
    const std::pair<const char*, QString> members[] = {
        {"build", build},     {"category", category}, {"id", id},           {"level", level.rawValue()},
        {"message", message}, {"timestamp", timestamp}, {"version", version},
    };
    for (const auto& [name, value] : members) {
        json.key(name);
        json.value(QStringView(value));
    }
    json.endObject();
    // Slashes only occur inside strings here, so escaping them all keeps the line valid JSON and
    // matches what the other suite applications write.
    return json.takeBytes().replace("/", "\\/");
}

std::optional<ZorvLogEntry> ZorvLogEntry::fromJsonLine(const QByteArray& line)
{
    const QJsonDocument document = QJsonDocument::fromJson(line);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // An absent key is not a string either, so this one test covers both missing and wrongly typed
    // members.
    for (const char* name : {"build", "category", "id", "level", "message", "timestamp", "version"}) {
        if (!object.value(QLatin1String(name)).isString())
            return std::nullopt;
    }
    const auto level = ZorvLogLevel::fromRawValue(object.value(QLatin1String("level")).toString());
    if (!level)
        return std::nullopt;
    const auto text = [&object](const char* name) { return object.value(QLatin1String(name)).toString(); };
    return ZorvLogEntry{text("id"),      text("timestamp"), *level, text("category"),
                        text("message"), text("version"),   text("build")};
}

QString ZorvLogEntry::plainTextLine() const
{
    // One arg call fills all markers in a single pass, so a "%1" inside the message stays as it
    // is.
    return QStringLiteral("[%1] [%2] [v%3#%4] [%5] %6").arg(timestamp, level.label(), version, build, category, message);
}
