#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

class ZorvJsonWriter;

// The music player's richer status for the suite: what plays, how far, how loud. Stored as a compact
// JSON object with the members in the order of Fields.
class ZorvMusicLiveStatus {
public:
    struct Fields {
        QDateTime timestamp{};
        qint32 senderPID = 0;
        QString title{};
        QString artist{};
        QString album{};
        QString qualityBadge{};
        bool isPlaying = false;
        double elapsedSeconds = 0;
        double durationSeconds = 0;
        double volume = 0;
    };

    // Keeps whole seconds of the timestamp (as the file does), clamps the times to at least 0 and the
    // volume into 0…1; values that are not finite numbers become 0.
    explicit ZorvMusicLiveStatus(Fields fields);

    const QDateTime& timestamp() const { return m_fields.timestamp; }
    qint32 senderPID() const { return m_fields.senderPID; }
    const QString& title() const { return m_fields.title; }
    const QString& artist() const { return m_fields.artist; }
    const QString& album() const { return m_fields.album; }
    const QString& qualityBadge() const { return m_fields.qualityBadge; }
    bool isPlaying() const { return m_fields.isPlaying; }
    double elapsedSeconds() const { return m_fields.elapsedSeconds; }
    double durationSeconds() const { return m_fields.durationSeconds; }
    double volume() const { return m_fields.volume; }
    // elapsed ÷ duration within 0…1; 0 without a duration.
    double progress() const;

    bool operator==(const ZorvMusicLiveStatus& other) const;

    // Recent enough and written by a process that still exists.
    bool isFresh(const QDateTime& now, double maxAgeSeconds) const;

    QByteArray toJson() const;
    void writeJson(ZorvJsonWriter& json) const;
    // Lenient: timestamp and senderPID are required (without them a status can never be fresh), every
    // other missing member takes its default; a member of the wrong type rejects the document.
    static std::optional<ZorvMusicLiveStatus> fromJson(const QByteArray& bytes);

private:
    Fields m_fields;
};
