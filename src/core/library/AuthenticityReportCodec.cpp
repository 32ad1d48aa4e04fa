/*
 * Reports are written member by member through a streaming writer and read back through Qt's JSON
 * document. The two directions share no table of keys, so a key added or renamed in one has to be
 * changed in the other. Reading collects type errors in a single flag and decides at the end, so a
 * caller gets either a whole report or none.
 */
#include "core/library/AuthenticityReportCodec.h"

#include "kit/format/ZorvInternetDate.h"
#include "kit/json/ZorvJsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Writes no braces of its own, so the caller must have an object open; write() is the variant that
// adds them.
void AuthenticityReportCodec::writeMembers(ZorvJsonWriter& writer, const AudioAuthenticityReport& report)
{
    writer.key("verdict");
    writer.value(QStringView(report.verdict.rawValue()));
    writer.key("confidence");
    writer.value(report.confidence);
    writer.key("findings");
    writer.beginArray();
    for (const AuthenticityVerdict finding : report.findings)
        writer.value(QStringView(finding.rawValue()));
    writer.endArray();
    writer.key("reason");
    writer.value(QStringView(report.reason));
    writer.key("sampleRate");
    writer.value(report.sampleRate);
    writer.key("storedBitDepth");
    writer.value(report.storedBitDepth);
    // An absent value is left out and not written as null, because read() takes a key that is
    // present but not a number as an error.
    if (report.effectiveBitDepth) {
        writer.key("effectiveBitDepth");
        writer.value(*report.effectiveBitDepth);
    }
    writer.key("bandwidthHz");
    writer.value(report.bandwidthHz);
    writer.key("halfPowerHz");
    writer.value(report.halfPowerHz);
    writer.key("noiseFloorDb");
    writer.value(report.noiseFloorDb);
    writer.key("shelfHeightDb");
    writer.value(report.shelfHeightDb);
    writer.key("steepnessDbPerKHz");
    writer.value(report.steepnessDbPerKHz);
    if (report.flareShare) {
        writer.key("flareShare");
        writer.value(*report.flareShare);
    }
    // The score decides for all three grid members. Length and offset are written as 0 when
    // absent, since read() requires both as soon as a score is there.
    if (report.transformGridScore) {
        writer.key("transformGridLength");
        writer.value(report.transformGridLength.value_or(0));
        writer.key("transformGridOffset");
        writer.value(report.transformGridOffset.value_or(0));
        writer.key("transformGridScore");
        writer.value(*report.transformGridScore);
    }
    if (report.likelySourceRate) {
        writer.key("likelySourceRate");
        writer.value(*report.likelySourceRate);
    }
    writer.key("fakeStereo");
    writer.value(report.fakeStereo);
    writer.key("analysedSeconds");
    writer.value(report.analysedSeconds);
    writer.key("levelDb");
    writer.value(report.levelDb);
    writer.key("fileSizeBytes");
    writer.value(report.fileSizeBytes);
    if (report.fileModifiedAt) {
        writer.key("fileModifiedAt");
        writer.value(std::string_view(ZorvInternetDate::formatUtf8(*report.fileModifiedAt)));
    }
}

void AuthenticityReportCodec::write(ZorvJsonWriter& writer, const AudioAuthenticityReport& report)
{
    writer.beginObject();
    writeMembers(writer, report);
    writer.endObject();
}

std::optional<AudioAuthenticityReport> AuthenticityReportCodec::read(QByteArrayView json)
{
    // Broken JSON yields a null document, which is not an object, so the next check covers syntax
    // errors as well.
    const QJsonDocument document = QJsonDocument::fromJson(json.toByteArray());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const auto verdict = AuthenticityVerdict::fromRawValue(object.value(QLatin1StringView("verdict")).toString());
    if (!verdict)
        return std::nullopt;
    // Cleared by any bad member and never set again, so one check at the end is enough.
    bool wellFormed = true;
    const auto number = [&](const char* key) {
        const QJsonValue value = object.value(QLatin1StringView(key));
        // A missing key gives an undefined value, which is not a number either, so required
        // members cannot be left out unnoticed.
        wellFormed &= value.isDouble();
        return value.toDouble();
    };
    const auto optionalNumber = [&](const char* key) -> std::optional<double> {
        // Only a key that is absent counts as "no value"; a null or a text under it fails the
        // report.
        if (!object.contains(QLatin1StringView(key)))
            return std::nullopt;
        return number(key);
    };

    AudioAuthenticityReport report;
    report.verdict = *verdict;
    report.confidence = number("confidence");
    // A missing list reads as an empty one, but a single unknown entry rejects the whole report.
    for (const QJsonValue finding : object.value(QLatin1StringView("findings")).toArray()) {
        const auto kind = AuthenticityVerdict::fromRawValue(finding.toString());
        wellFormed &= kind.has_value();
        if (kind)
            report.findings.append(*kind);
    }
    report.reason = object.value(QLatin1StringView("reason")).toString();
    report.sampleRate = number("sampleRate");
    report.storedBitDepth = static_cast<int>(number("storedBitDepth"));
    if (const auto effective = optionalNumber("effectiveBitDepth"))
        report.effectiveBitDepth = static_cast<int>(*effective);
    report.bandwidthHz = number("bandwidthHz");
    report.halfPowerHz = number("halfPowerHz");
    report.noiseFloorDb = number("noiseFloorDb");
    report.shelfHeightDb = number("shelfHeightDb");
    report.steepnessDbPerKHz = number("steepnessDbPerKHz");
    report.flareShare = optionalNumber("flareShare");
    // Length and offset are looked at only when there is a score, and are then required.
    if (const auto score = optionalNumber("transformGridScore")) {
        report.transformGridScore = score;
        report.transformGridLength = static_cast<int>(number("transformGridLength"));
        report.transformGridOffset = static_cast<int>(number("transformGridOffset"));
    }
    report.likelySourceRate = optionalNumber("likelySourceRate");
    // Unlike the numbers, a missing flag does not fail the report; it reads as false.
    report.fakeStereo = object.value(QLatin1StringView("fakeStereo")).toBool();
    report.analysedSeconds = number("analysedSeconds");
    report.levelDb = number("levelDb");
    // The size passes through a double, which holds whole numbers exactly up to 2^53.
    report.fileSizeBytes = static_cast<std::int64_t>(number("fileSizeBytes"));
    if (object.contains(QLatin1StringView("fileModifiedAt"))) {
        report.fileModifiedAt = ZorvInternetDate::parse(object.value(QLatin1StringView("fileModifiedAt")).toString().toStdString());
        // A date that is present but cannot be parsed rejects the report; an absent one does not.
        wellFormed &= report.fileModifiedAt.has_value();
    }
    if (!wellFormed)
        return std::nullopt;
    return report;
}
