/*
 * Turns a suite command into its JSON object and back, and reads its text payload as a number.
 * Both directions use the same member names, so a change to one has to be made in the other.
 * Reading passes every member through one reader, which remembers any malformed value, and only
 * then decides whether the envelope is accepted as a whole.
 */
#include "kit/suite/ZorvSuiteCommandEnvelope.h"

#include "kit/format/ZorvInternetDate.h"
#include "kit/json/ZorvJsonWriter.h"
#include "kit/suite/ZorvSuiteJsonReader.h"

#include <charconv>
#include <cmath>

QByteArray ZorvSuiteCommandEnvelope::toJson() const
{
    ZorvJsonWriter json;
    writeJson(json);
    return json.takeBytes();
}

void ZorvSuiteCommandEnvelope::writeJson(ZorvJsonWriter& json) const
{
    json.beginObject();
    json.key("id");
    json.value(id);
    json.key("timestamp");
    json.value(std::string_view(ZorvInternetDate::formatUtf8(timestamp)));
    json.key("sourceApp");
    json.value(QStringView(sourceApp.rawValue()));
    json.key("targetApp");
    json.value(QStringView(targetApp.rawValue()));
    json.key("kind");
    // rawValue returns a temporary string that lives until the end of this statement, long enough
    // for the view passed to the writer.
    json.value(QStringView(kind.rawValue()));
    if (targetPID) {
        json.key("targetPID");
        json.value(*targetPID);
    }
    if (targetName) {
        json.key("targetName");
        json.value(QStringView(*targetName));
    }
    if (payload) {
        json.key("payload");
        json.value(QStringView(*payload));
    }
    json.endObject();
}

std::optional<ZorvSuiteCommandEnvelope> ZorvSuiteCommandEnvelope::fromJson(const QByteArray& bytes)
{
    std::optional<ZorvSuiteJsonReader> reader = ZorvSuiteJsonReader::parse(bytes);
    if (!reader)
        return std::nullopt;
    const auto id = reader->uuid("id");
    const auto timestamp = reader->date("timestamp");
    const auto sourceApp = reader->rawValue<ZorvSuiteApp>("sourceApp");
    const auto targetApp = reader->rawValue<ZorvSuiteApp>("targetApp");
    const auto kind = reader->rawValue<ZorvSuiteCommandKind>("kind");
    // The fallbacks only fill the structure when a required member is absent. The test below
    // rejects such an envelope, so no caller ever sees them.
    ZorvSuiteCommandEnvelope envelope{
        .id = id.value_or(QUuid()),
        .timestamp = timestamp.value_or(QDateTime()),
        .sourceApp = sourceApp.value_or(ZorvSuiteApp::zorvMusic),
        .targetApp = targetApp.value_or(ZorvSuiteApp::zorvMusic),
        .kind = kind.value_or(ZorvSuiteCommandKind::musicTogglePlayPause),
        .targetPID = reader->int32("targetPID"),
        .targetName = reader->text("targetName"),
        .payload = reader->text("payload"),
    };
    // A missing required member does not mark the reader as broken, so each one is tested here.
    // isBroken covers the optional ones: a targetPID given as the text "12" rejects the command,
    // while an absent targetPID is accepted.
    if (!id || !timestamp || !sourceApp || !targetApp || !kind || reader->isBroken())
        return std::nullopt;
    return envelope;
}

std::optional<double> ZorvSuiteCommandEnvelope::decimalPayload() const
{
    return payload ? parseDecimal(*payload) : std::nullopt;
}

std::optional<double> ZorvSuiteCommandEnvelope::parseDecimal(QStringView text)
{
    QByteArray utf8 = text.toUtf8();
    // from_chars takes no leading plus; a decimal text may have one.
    if (utf8.startsWith('+') && utf8.size() > 1 && utf8.at(1) != '-')
        utf8.remove(0, 1);
    double value = 0;
    const char* end = utf8.constData() + utf8.size();
    const auto [stop, error] = std::from_chars(utf8.constData(), end, value);
    // from_chars stops at the first character it can't use, so "0.4x" leaves stop before end. It
    // also accepts "inf" and "nan", hence the finite test; "1e999" fails through the error code.
    if (utf8.isEmpty() || error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}
