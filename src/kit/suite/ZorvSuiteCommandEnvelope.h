#pragma once

#include "kit/suite/ZorvSuiteApp.h"
#include "kit/suite/ZorvSuiteCommandKind.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

class ZorvJsonWriter;

// One command on its way from one suite application to another, as its pending-command file holds it:
// a compact JSON object with the members in the order below, optional members left out when absent.
struct ZorvSuiteCommandEnvelope {
    QUuid id{};
    // Whole seconds: the file keeps no fraction.
    QDateTime timestamp{};
    ZorvSuiteApp sourceApp = ZorvSuiteApp::zorvMusic;
    ZorvSuiteApp targetApp = ZorvSuiteApp::zorvMusic;
    ZorvSuiteCommandKind kind = ZorvSuiteCommandKind::musicTogglePlayPause;
    std::optional<qint32> targetPID{};
    std::optional<QString> targetName{};
    std::optional<QString> payload{};

    bool operator==(const ZorvSuiteCommandEnvelope& other) const = default;

    QByteArray toJson() const;
    void writeJson(ZorvJsonWriter& json) const;
    // None unless `bytes` hold an object with id, timestamp, sourceApp, targetApp and kind, every
    // application and kind names a known case, and every present member has its type.
    static std::optional<ZorvSuiteCommandEnvelope> fromJson(const QByteArray& bytes);

    // The payload read as a decimal number, when the whole text is one and it is finite ("0.35", "1.7",
    // "-2e-1"); none for no payload, "", " 0.4", "0.4x", "nan" or "inf".
    std::optional<double> decimalPayload() const;
    static std::optional<double> parseDecimal(QStringView text);
};
