/*
 * Holds a playback snapshot whose numbers are made finite and brought into range once, in the
 * constructor, whether the fields come from a caller or from fromJson. The other methods rely on
 * that: progress() divides without testing for NaN, and writeJson passes the numbers on as they
 * are. Freshness is left to the rule in ZorvSuiteFreshness, fed with the stored timestamp and
 * process identifier.
 */
#include "kit/suite/ZorvMusicLiveStatus.h"

#include "kit/format/ZorvInternetDate.h"
#include "kit/json/ZorvJsonWriter.h"
#include "kit/suite/ZorvSuiteFreshness.h"
#include "kit/suite/ZorvSuiteJsonReader.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double fullVolume = 1.0;

// Catches infinities as well as NaN, so an infinite volume becomes 0 and is not clamped to full.
double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

} // namespace

ZorvMusicLiveStatus::ZorvMusicLiveStatus(Fields fields)
    : m_fields(std::move(fields))
{
    // The fraction of a second is dropped here so that a status equals its copy read back from
    // JSON; an invalid timestamp stays invalid.
    if (m_fields.timestamp.isValid())
        m_fields.timestamp = QDateTime::fromSecsSinceEpoch(m_fields.timestamp.toSecsSinceEpoch(), Qt::UTC);
    // Finiteness is settled before the range, since NaN would defeat the comparisons in max and
    // clamp. An elapsed time of -3 becomes 0; one beyond the duration is kept.
    m_fields.elapsedSeconds = std::max(finiteOrZero(m_fields.elapsedSeconds), 0.0);
    m_fields.durationSeconds = std::max(finiteOrZero(m_fields.durationSeconds), 0.0);
    m_fields.volume = std::clamp(finiteOrZero(m_fields.volume), 0.0, fullVolume);
}

double ZorvMusicLiveStatus::progress() const
{
    // Avoids dividing by zero when the duration is unknown.
    if (m_fields.durationSeconds <= 0)
        return 0;
    // 30 of 120 seconds gives 0.25; 130 of 120 would give more than 1 and is capped.
    return std::clamp(m_fields.elapsedSeconds / m_fields.durationSeconds, 0.0, 1.0);
}

// Times and volume are compared exactly, so two snapshots of one track at 10.0 and 10.1 seconds
// differ.
bool ZorvMusicLiveStatus::operator==(const ZorvMusicLiveStatus& other) const
{
    const Fields& a = m_fields;
    const Fields& b = other.m_fields;
    return a.timestamp == b.timestamp && a.senderPID == b.senderPID && a.title == b.title && a.artist == b.artist
        && a.album == b.album && a.qualityBadge == b.qualityBadge && a.isPlaying == b.isPlaying
        && a.elapsedSeconds == b.elapsedSeconds && a.durationSeconds == b.durationSeconds && a.volume == b.volume;
}

bool ZorvMusicLiveStatus::isFresh(const QDateTime& now, double maxAgeSeconds) const
{
    return ZorvSuiteFreshness::isFresh(m_fields.timestamp, m_fields.senderPID, now, maxAgeSeconds);
}

QByteArray ZorvMusicLiveStatus::toJson() const
{
    ZorvJsonWriter json;
    writeJson(json);
    return json.takeBytes();
}

// Writes each field even when it is empty or 0. The derived progress() is not stored, so a reader
// computes it from the two times.
void ZorvMusicLiveStatus::writeJson(ZorvJsonWriter& json) const
{
    json.beginObject();
    json.key("timestamp");
    json.value(std::string_view(ZorvInternetDate::formatUtf8(m_fields.timestamp)));
    json.key("senderPID");
    json.value(m_fields.senderPID);
    json.key("title");
    json.value(QStringView(m_fields.title));
    json.key("artist");
    json.value(QStringView(m_fields.artist));
    json.key("album");
    json.value(QStringView(m_fields.album));
    json.key("qualityBadge");
    json.value(QStringView(m_fields.qualityBadge));
    json.key("isPlaying");
    json.value(m_fields.isPlaying);
    json.key("elapsedSeconds");
    json.value(m_fields.elapsedSeconds);
    json.key("durationSeconds");
    json.value(m_fields.durationSeconds);
    json.key("volume");
    json.value(m_fields.volume);
    json.endObject();
}

std::optional<ZorvMusicLiveStatus> ZorvMusicLiveStatus::fromJson(const QByteArray& bytes)
{
    std::optional<ZorvSuiteJsonReader> reader = ZorvSuiteJsonReader::parse(bytes);
    if (!reader)
        return std::nullopt;
    // Kept as optionals because the defaults given below would hide that one is missing.
    const auto timestamp = reader->date("timestamp");
    const auto senderPID = reader->int32("senderPID");
    ZorvMusicLiveStatus status(Fields{
        .timestamp = timestamp.value_or(QDateTime()),
        .senderPID = senderPID.value_or(0),
        .title = reader->text("title").value_or(QString()),
        .artist = reader->text("artist").value_or(QString()),
        .album = reader->text("album").value_or(QString()),
        .qualityBadge = reader->text("qualityBadge").value_or(QString()),
        .isPlaying = reader->boolean("isPlaying").value_or(false),
        .elapsedSeconds = reader->number("elapsedSeconds").value_or(0),
        .durationSeconds = reader->number("durationSeconds").value_or(0),
        .volume = reader->number("volume").value_or(0),
    });
    // isBroken is asked only after the last read, so it covers the members whose failure value_or
    // replaced with a default. A missing volume is accepted as 0.
    if (!timestamp || !senderPID || reader->isBroken())
        return std::nullopt;
    return status;
}
