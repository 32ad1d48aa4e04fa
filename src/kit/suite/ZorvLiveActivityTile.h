#pragma once

#include "kit/suite/ZorvLiveActivityTone.h"
#include "kit/suite/ZorvSuiteApp.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

class ZorvJsonWriter;

// What one suite application shows the others it is doing: a title in English and Turkish, a metric or
// two, a progress bar, a symbol and a tone. One tile per application (its identity is the application's
// raw value), stored as a compact JSON object with the members in the order of Fields, optional members
// left out when absent.
class ZorvLiveActivityTile {
public:
    using Tone = ZorvLiveActivityTone;

    struct Fields {
        ZorvSuiteApp app = ZorvSuiteApp::zorvMusic;
        QDateTime timestamp{};
        qint32 senderPID = 0;
        QString titleEN{};
        QString titleTR{};
        QString primaryMetric{};
        std::optional<QString> secondaryMetric{};
        std::optional<double> progress{};
        // None: the application's default symbol.
        std::optional<QString> symbolName{};
        Tone tone = Tone::neutral;
        // Higher tiles come first.
        int priority = 0;
    };

    // Keeps whole seconds of the timestamp (as the file does) and clamps the progress into 0…1 (a
    // progress that is not a number becomes 0).
    explicit ZorvLiveActivityTile(Fields fields);

    ZorvSuiteApp app() const { return m_fields.app; }
    QString id() const { return m_fields.app.rawValue(); }
    const QDateTime& timestamp() const { return m_fields.timestamp; }
    qint32 senderPID() const { return m_fields.senderPID; }
    const QString& titleEN() const { return m_fields.titleEN; }
    const QString& titleTR() const { return m_fields.titleTR; }
    const QString& primaryMetric() const { return m_fields.primaryMetric; }
    const std::optional<QString>& secondaryMetric() const { return m_fields.secondaryMetric; }
    std::optional<double> progress() const { return m_fields.progress; }
    QString symbolName() const { return *m_fields.symbolName; }
    Tone tone() const { return m_fields.tone; }
    int priority() const { return m_fields.priority; }

    bool operator==(const ZorvLiveActivityTile& other) const;

    // Recent enough and written by a process that still exists.
    bool isFresh(const QDateTime& now, double maxAgeSeconds) const;

    QByteArray toJson() const;
    void writeJson(ZorvJsonWriter& json) const;
    // Lenient: app, timestamp and senderPID are required (without them a tile can never be fresh), every
    // other missing member takes its default; a member of the wrong type or an unknown app or tone
    // rejects the document.
    static std::optional<ZorvLiveActivityTile> fromJson(const QByteArray& bytes);

private:
    Fields m_fields;
};
