/*
 * Normalises a tile's fields once, in the constructor, and then compares, ages and stores them.
 * Tiles built directly and tiles read by fromJson both pass through that constructor, so the other
 * methods can rely on a symbol name being present and on any progress lying within 0…1. toJson
 * runs writeJson on a writer of its own, while writeJson lets a caller supply one.
 */
#include "kit/suite/ZorvLiveActivityTile.h"

#include "kit/format/ZorvInternetDate.h"
#include "kit/json/ZorvJsonWriter.h"
#include "kit/suite/ZorvSuiteFreshness.h"
#include "kit/suite/ZorvSuiteJsonReader.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double fullProgress = 1.0;

double clampedProgress(double progress)
{
    // NaN is tested first because std::clamp would hand it back unchanged. Infinities do clamp:
    // 1.7 and +infinity give 1, -0.2 gives 0.
    return std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, fullProgress);
}

} // namespace

ZorvLiveActivityTile::ZorvLiveActivityTile(Fields fields)
    : m_fields(std::move(fields))
{
    // 12:00:00.750 becomes 12:00:00 UTC, so a tile compares equal to its copy read back from JSON.
    // An invalid timestamp is left invalid.
    if (m_fields.timestamp.isValid())
        m_fields.timestamp = QDateTime::fromSecsSinceEpoch(m_fields.timestamp.toSecsSinceEpoch(), Qt::UTC);
    if (m_fields.progress)
        m_fields.progress = clampedProgress(*m_fields.progress);
    // symbolName() and writeJson dereference this optional without a check, so it must be filled
    // here.
    if (!m_fields.symbolName)
        m_fields.symbolName = m_fields.app.defaultSymbolName();
}

// Compares normalised values: progress 1.4 equals 1.0, but an absent progress differs from 0. A
// field added to Fields has to be added here, in writeJson and in fromJson.
bool ZorvLiveActivityTile::operator==(const ZorvLiveActivityTile& other) const
{
    const Fields& a = m_fields;
    const Fields& b = other.m_fields;
    return a.app == b.app && a.timestamp == b.timestamp && a.senderPID == b.senderPID && a.titleEN == b.titleEN
        && a.titleTR == b.titleTR && a.primaryMetric == b.primaryMetric && a.secondaryMetric == b.secondaryMetric
        && a.progress == b.progress && a.symbolName == b.symbolName && a.tone == b.tone && a.priority == b.priority;
}

bool ZorvLiveActivityTile::isFresh(const QDateTime& now, double maxAgeSeconds) const
{
    return ZorvSuiteFreshness::isFresh(m_fields.timestamp, m_fields.senderPID, now, maxAgeSeconds);
}

QByteArray ZorvLiveActivityTile::toJson() const
{
    ZorvJsonWriter json;
    writeJson(json);
    return json.takeBytes();
}

void ZorvLiveActivityTile::writeJson(ZorvJsonWriter& json) const
{
    json.beginObject();
    json.key("app");
    json.value(QStringView(m_fields.app.rawValue()));
    json.key("timestamp");
    json.value(std::string_view(ZorvInternetDate::formatUtf8(m_fields.timestamp)));
    json.key("senderPID");
    json.value(m_fields.senderPID);
    json.key("titleEN");
    json.value(QStringView(m_fields.titleEN));
    json.key("titleTR");
    json.value(QStringView(m_fields.titleTR));
    json.key("primaryMetric");
    json.value(QStringView(m_fields.primaryMetric));
    if (m_fields.secondaryMetric) {
        json.key("secondaryMetric");
        json.value(QStringView(*m_fields.secondaryMetric));
    }
    // Only an absent progress is left out; a progress of 0 is written.
    if (m_fields.progress) {
        json.key("progress");
        json.value(*m_fields.progress);
    }
    json.key("symbolName");
    json.value(QStringView(*m_fields.symbolName));
    json.key("tone");
    json.value(QStringView(m_fields.tone.rawValue()));
    json.key("priority");
    json.value(m_fields.priority);
    json.endObject();
}

std::optional<ZorvLiveActivityTile> ZorvLiveActivityTile::fromJson(const QByteArray& bytes)
{
    std::optional<ZorvSuiteJsonReader> reader = ZorvSuiteJsonReader::parse(bytes);
    if (!reader)
        return std::nullopt;
    // The required members stay optionals so that their absence can still be told from a default
    // once the tile is built.
    const auto app = reader->rawValue<ZorvSuiteApp>("app");
    const auto timestamp = reader->date("timestamp");
    const auto senderPID = reader->int32("senderPID");
    const auto priority = reader->int32("priority");
    ZorvLiveActivityTile tile(Fields{
        .app = app.value_or(ZorvSuiteApp::zorvMusic),
        .timestamp = timestamp.value_or(QDateTime()),
        .senderPID = senderPID.value_or(0),
        .titleEN = reader->text("titleEN").value_or(QString()),
        .titleTR = reader->text("titleTR").value_or(QString()),
        .primaryMetric = reader->text("primaryMetric").value_or(QString()),
        .secondaryMetric = reader->text("secondaryMetric"),
        .progress = reader->number("progress"),
        .symbolName = reader->text("symbolName"),
        .tone = reader->rawValue<Tone>("tone").value_or(Tone::neutral),
        .priority = priority.value_or(0),
    });
    // Checked after the last read, because value_or has by then hidden any failed one. A missing
    // priority gives a tile with 0, a missing senderPID gives none.
    if (!app || !timestamp || !senderPID || reader->isBroken())
        return std::nullopt;
    return tile;
}
