#pragma once

#include "core/devices/DACTransportKind.h"

#include <QString>

#include <cstdint>
#include <vector>

// One output device as the sound server showed it when it was listed: a plain snapshot, identified by
// `id`; two are equal when all fields are.
struct AudioDACDevice {
    // The lowest rate that counts as high resolution.
    static constexpr double hiResRateHz = 88200;

    std::uint32_t id = 0;   // the sink's index on the server
    QString uid;            // the sink's name, which stays the same across restarts
    QString name;           // the sink's description
    QString manufacturer;   // possibly empty
    DACTransportKind transport = DACTransportKind::other;
    double nominalSampleRate = 0;              // Hz
    std::vector<double> supportedSampleRates;  // Hz, ascending
    int outputChannels = 0;
    int bitDepth = 0;
    bool isDefaultOutput = false;

    bool operator==(const AudioDACDevice&) const = default;

    bool supportsHiRes() const;
    // Some supported rate lies within SignalPathEvaluation::rateMatchToleranceHz of `rateHz`.
    bool supportsSampleRate(double rateHz) const;
    // SignalPathEvaluation::formatKHz of the nominal rate.
    QString formattedNominalRate() const;
};
