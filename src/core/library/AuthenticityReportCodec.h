#pragma once

#include "core/model/AudioAuthenticityReport.h"

#include <QByteArrayView>

#include <optional>

class ZorvJsonWriter;

// The JSON form of an authenticity report, in the library file and on the command line: one object whose
// keys are the field names, optional members left out when absent, dates as whole-second UTC text.
// Reading is lenient, because a report is a cache that can always be computed again: an object that
// cannot be read gives no report rather than an unreadable library. Stateless.
class AuthenticityReportCodec {
public:
    // Writes the report's members into the object the writer has open.
    static void writeMembers(ZorvJsonWriter& writer, const AudioAuthenticityReport& report);
    static void write(ZorvJsonWriter& writer, const AudioAuthenticityReport& report);
    // No report when `json` is not an object with a known verdict and numbers where numbers belong.
    static std::optional<AudioAuthenticityReport> read(QByteArrayView json);
};
