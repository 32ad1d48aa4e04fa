/*
 * Converts release records to and from JSON and picks their texts for a language. fromJson fills a
 * default-built record key by key, and toJsonLine writes the same keys back in a fixed order. The
 * localized getters walk a short chain of language codes through the translation maps and end at
 * the untranslated text.
 */
#include "kit/version/ZorvReleaseLogRecord.h"

#include "kit/json/ZorvJsonMembers.h"
#include "kit/json/ZorvJsonWriter.h"

#include <QJsonArray>

#include <cmath>

namespace {

// A number with a fraction is refused rather than rounded: 100 is read, 100.5 is not. A refusal
// makes the whole record unreadable.
bool readInteger(const QJsonObject& object, const char* name, qint64& target)
{
    return ZorvJsonMembers::read(object, name, target, [](const QJsonValue& value) -> std::optional<qint64> {
        if (!value.isDouble() || std::trunc(value.toDouble()) != value.toDouble())
            return std::nullopt;
        return value.toInteger();
    });
}

// Reads an object that maps names to lists of texts, such as details_i18n.
bool readListMap(const QJsonObject& object, const char* name, QMap<QString, QStringList>& target)
{
    return ZorvJsonMembers::read(object, name, target, [](const QJsonValue& value) -> std::optional<QMap<QString, QStringList>> {
        if (!value.isObject())
            return std::nullopt;
        QMap<QString, QStringList> map;
        const QJsonObject lists = value.toObject();
        for (auto entry = lists.begin(); entry != lists.end(); ++entry) {
            std::optional<QStringList> list = ZorvJsonMembers::textList(entry.value());
            // One unreadable list rejects the whole map, including the languages already
            // collected, rather than silently dropping a translation.
            if (!list)
                return std::nullopt;
            map.insert(entry.key(), std::move(*list));
        }
        return map;
    });
}

// The codes to try for a language, most specific first.
QStringList lookupCodes(ZorvLanguage language)
{
    // The order matters because firstTranslation stops at the first code with a text. A code may
    // occur twice, which only repeats a lookup.
    QStringList codes{language.rawValue()};
    if (const auto parent = language.fallbackParent())
        codes.append(parent->rawValue());
    codes.append(QStringLiteral("en"));
    return codes;
}

void writeList(ZorvJsonWriter& json, const QStringList& list)
{
    json.beginArray();
    for (const QString& item : list)
        json.value(QStringView(item));
    json.endArray();
}

// The first non-empty translation along the language's lookup codes, else the untranslated value.
template <typename Value>
Value firstTranslation(const QMap<QString, Value>& translations, ZorvLanguage language, const Value& fallback)
{
    // Serves both summaries and detail lists, since QString and QStringList each have isEmpty().
    // value() gives an empty Value for a missing code, so a missing and an empty translation both
    // move on to the next one. If a language's own summary is "" and its parent has none, the "en"
    // entry is used, and after that the fallback.
    for (const QString& code : lookupCodes(language)) {
        const Value translated = translations.value(code);
        if (!translated.isEmpty())
            return translated;
    }
    return fallback;
}

} // namespace

QString ZorvReleaseLogRecord::id() const
{
    // The previous version, the bump kind and the texts are left out, so records that differ only
    // in those share an id. The build number keeps two builds of one version apart.
    return QStringLiteral("%1-%2-%3-%4").arg(timestamp, app, toVersion).arg(toBuild);
}

QString ZorvReleaseLogRecord::localizedSummary(ZorvLanguage language) const
{
    return firstTranslation(summaryI18n, language, summary);
}

QStringList ZorvReleaseLogRecord::localizedDetails(ZorvLanguage language) const
{
    return firstTranslation(detailsI18n, language, details);
}

std::optional<ZorvReleaseLogRecord> ZorvReleaseLogRecord::fromJson(const QJsonObject& object)
{
    ZorvReleaseLogRecord record;
    using Members = ZorvJsonMembers;
    // The && chain stops at the first key that cannot be read. The record may be partly filled by
    // then, but it is dropped and nullopt is returned instead.
    const bool readable = Members::readText(object, "timestamp", record.timestamp)
        && Members::readText(object, "app", record.app) && Members::readText(object, "fromVersion", record.fromVersion)
        && Members::readText(object, "toVersion", record.toVersion) && readInteger(object, "fromBuild", record.fromBuild)
        && readInteger(object, "toBuild", record.toBuild) && Members::readText(object, "bumpKind", record.bumpKind)
        && Members::readText(object, "section", record.section) && Members::readText(object, "summary", record.summary)
        && Members::readTextList(object, "details", record.details)
        && Members::readText(object, "gitCommit", record.gitCommit)
        && Members::readTextMap(object, "summary_i18n", record.summaryI18n)
        && readListMap(object, "details_i18n", record.detailsI18n);
    return readable ? std::optional(record) : std::nullopt;
}

// Empty texts, lists and maps are written too, so every line carries the full set of keys. Names
// must match those in fromJson, or a written record would come back with defaults.
QByteArray ZorvReleaseLogRecord::toJsonLine() const
{
    ZorvJsonWriter json;
    json.beginObject();
    json.key("timestamp");
    json.value(QStringView(timestamp));
    json.key("app");
    json.value(QStringView(app));
    json.key("fromVersion");
    json.value(QStringView(fromVersion));
    json.key("toVersion");
    json.value(QStringView(toVersion));
    json.key("fromBuild");
    // On 64-bit Linux qint64 is long long while std::int64_t is long, so the cast states which
    // integer type the writer receives.
    json.value(std::int64_t(fromBuild));
    json.key("toBuild");
    json.value(std::int64_t(toBuild));
    json.key("bumpKind");
    json.value(QStringView(bumpKind));
    json.key("section");
    json.value(QStringView(section));
    json.key("summary");
    json.value(QStringView(summary));
    json.key("details");
    writeList(json, details);
    json.key("gitCommit");
    json.value(QStringView(gitCommit));
    json.key("summary_i18n");
    json.beginObject();
    // QMap iterates in key order, so languages come out sorted by code however they were inserted.
    for (auto entry = summaryI18n.cbegin(); entry != summaryI18n.cend(); ++entry) {
        json.key(entry.key().toStdString());
        json.value(QStringView(entry.value()));
    }
    json.endObject();
    json.key("details_i18n");
    json.beginObject();
    for (auto entry = detailsI18n.cbegin(); entry != detailsI18n.cend(); ++entry) {
        json.key(entry.key().toStdString());
        writeList(json, entry.value());
    }
    json.endObject();
    json.endObject();
    return json.takeBytes();
}
