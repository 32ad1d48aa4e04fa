/*
 * Answers questions about a device's rates from the snapshot alone, without asking the sound
 * server; with no supported rates listed, both checks are false.
 */
#include "core/devices/AudioDACDevice.h"

#include "core/devices/SignalPathEvaluation.h"

#include <algorithm>
#include <cmath>

bool AudioDACDevice::supportsHiRes() const
{
    return std::any_of(supportedSampleRates.begin(), supportedSampleRates.end(),
                       [](double rate) { return rate >= hiResRateHz; });
}

bool AudioDACDevice::supportsSampleRate(double rateHz) const
{
    return std::any_of(supportedSampleRates.begin(), supportedSampleRates.end(), [rateHz](double rate) {
        // The comparison is strict: a rate exactly the tolerance away does not match.
        return std::abs(rate - rateHz) < SignalPathEvaluation::rateMatchToleranceHz;
    });
}

QString AudioDACDevice::formattedNominalRate() const
{
    return SignalPathEvaluation::formatKHz(nominalSampleRate);
}
