#include "core/analysis/EffectiveBandwidth.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Bins are grouped into bands of about 94 Hz before anything is judged.
constexpr double bandWidthTargetHz = 94;
constexpr double contentReachHz = 1000;  // content level: the power mean of this much below a candidate
constexpr double transitionGapHz = 500;  // room for the filter's own slope above the cutoff
constexpr double lowestCutoffHz = 8000;  // content ending lower is no format's doing
constexpr double cutoffFallDb = 30;      // the cutoff: where the content has fallen this far
constexpr double occupiedRangeDb = 45;  // a kilohertz band this far below the loudest is empty
constexpr double floorFallFromCutoffHz = 250;     // room for the filter's own slope
constexpr double floorFallTopShareOfNyquist = 0.98; // the last bins hold the anti-alias filter's edge
constexpr double powerFloor = 1e-30;     // −300 dB: digital silence stays finite

double toDb(double power) { return 10 * std::log10(std::max(power, powerFloor)); }

double powerMeanDb(const std::vector<double>& power, int from, int to)
{
    from = std::max(from, 0);
    to = std::min<int>(to, static_cast<int>(power.size()));
    if (to <= from)
        return toDb(0);
    double sum = 0;
    for (int j = from; j < to; ++j)
        sum += power[j];
    return toDb(sum / (to - from));
}

double median(std::vector<double> values)
{
    if (values.empty())
        return toDb(0);
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace

EffectiveBandwidth EffectiveBandwidth::measure(std::span<const double> meanPower, double binWidthHz)
{
    EffectiveBandwidth result;
    const double nyquist = binWidthHz * static_cast<double>(std::max<std::size_t>(meanPower.size(), 1) - 1);
    result.cutoffHz = nyquist;
    result.halfPowerHz = nyquist;
    if (meanPower.size() < 64 || binWidthHz <= 0)
        return result;

    // Bands from bin 1 (DC left out); band j spans [j·width, (j+1)·width) from the first bin's edge.
    const int binsPerBand = std::max(1, static_cast<int>(std::lround(bandWidthTargetHz / binWidthHz)));
    const int bandCount = static_cast<int>((meanPower.size() - 1) / binsPerBand);
    const double bandHz = binsPerBand * binWidthHz;
    std::vector<double> power(bandCount);
    std::vector<double> level(bandCount);
    for (int j = 0; j < bandCount; ++j) {
        double sum = 0;
        for (int k = 0; k < binsPerBand; ++k)
            sum += meanPower[1 + j * binsPerBand + k];
        power[j] = sum / binsPerBand;
        level[j] = toDb(power[j]);
    }
    const auto bands = [bandHz](double hz) { return std::max(1, static_cast<int>(std::lround(hz / bandHz))); };
    const int reach = bands(contentReachHz);
    const int gap = bands(transitionGapHz);

    // Power mean from each band up to the top: what lies above a candidate cutoff. A mean rather than the
    // loudest band, because a resampler's images or a lossy encoder's scraps may stand well above the
    // floor just over the cutoff while the kilohertz above are empty.
    std::vector<double> sumAbove(bandCount + 1, 0.0);
    for (int j = bandCount - 1; j >= 0; --j)
        sumAbove[j] = sumAbove[j + 1] + power[j];
    const auto meanAboveDb = [&](int j) { return toDb(sumAbove[j] / (bandCount - j)); };

    // The lowest candidate from `lowestCutoffHz` whose kilohertz of content stands clear of everything
    // above it (after room for the filter's slope). At least three bands above the gap must be left to
    // show the floor.
    int shelf = -1;
    for (int j = std::max(reach, bands(lowestCutoffHz)); j + gap + 3 <= bandCount; ++j) {
        if (powerMeanDb(power, j - reach, j) - meanAboveDb(j + gap) >= minimumShelfDb) {
            shelf = j;
            break;
        }
    }

    if (shelf < 0) {
        std::vector<double> sorted(level.begin() + reach, level.end());
        std::sort(sorted.begin(), sorted.end());
        result.noiseFloorDb = sorted.empty() ? toDb(0) : sorted[sorted.size() / 20];
    } else {
        result.hasShelf = true;
        result.noiseFloorDb = median({level.begin() + shelf + gap, level.end()});
        const double content = powerMeanDb(power, shelf - reach, shelf);
        result.shelfHeightDb = content - result.noiseFloorDb;

        // Levels over neighbouring bands, so that the gaps between harmonics do not read as the end.
        std::vector<double> smooth(bandCount);
        std::vector<double> wide(bandCount);
        for (int j = 0; j < bandCount; ++j) {
            smooth[j] = powerMeanDb(power, j - 1, j + 2);
            wide[j] = powerMeanDb(power, j - 2, j + 3);
        }
        // The half-power point: where the content has fallen by 6 dB for good. A resampler's filter is
        // centred on its source's Nyquist frequency however gentle its slope (FFmpeg's leaves images
        // reaching far above it), so this, not the end of the fall, tells the source rate.
        int halfPower = shelf - reach;
        while (halfPower + 3 < bandCount
               && !(wide[halfPower] <= content - 6 && wide[halfPower + 1] <= content - 6 && wide[halfPower + 2] <= content - 6))
            ++halfPower;
        result.halfPowerHz = std::min(nyquist, halfPower * bandHz + binWidthHz / 2);
        // The cutoff: where the content has fallen by `cutoffFallDb` (or most of the shelf, when it is
        // lower) and stays down for three bands in a row.
        const double fall = std::min(cutoffFallDb, 0.7 * result.shelfHeightDb);
        const double threshold = content - fall;
        const auto staysBelow = [&](int j) {
            return smooth[j] <= threshold && smooth[j + 1] <= threshold && smooth[j + 2] <= threshold;
        };
        int cutoff = shelf - reach;
        while (cutoff + 3 < bandCount && !staysBelow(cutoff))
            ++cutoff;
        result.cutoffHz = std::min(nyquist, cutoff * bandHz + binWidthHz / 2);

        const int above = cutoff + bands(floorFallFromCutoffHz);
        const int top = static_cast<int>(floorFallTopShareOfNyquist * bandCount);
        if (top - above >= 4) {
            const int middle = (above + top) / 2;
            result.floorFallDb = powerMeanDb(power, above, middle) - powerMeanDb(power, middle, top);
        }

        // Steepness: the fall from 6 dB below the content to the cutoff over the width it takes.
        int fallStart = std::min(cutoff, bandCount - 1);
        while (fallStart > 0 && smooth[fallStart] < content - 6)
            --fallStart;
        const double widthKHz = std::max(cutoff - fallStart, 1) * bandHz / 1000;
        result.steepnessDbPerKHz = (fall - 6) / widthKHz;
    }

    // Occupancy: kilohertz bands from 1 kHz to the cutoff that come within `occupiedRangeDb` of the
    // loudest one. Music and noise fill them all; a few tones leave most of them at the floor.
    std::vector<double> groups;
    const int top = std::min(bandCount, static_cast<int>(result.cutoffHz / bandHz));
    for (int j = reach; j + reach <= top; j += reach)
        groups.push_back(powerMeanDb(power, j, j + reach));
    const double loudest = groups.empty() ? 0 : *std::max_element(groups.cbegin(), groups.cend());
    const auto occupied = std::count_if(groups.cbegin(), groups.cend(),
                                        [loudest](double group) { return group >= loudest - occupiedRangeDb; });
    result.topLevelDb = powerMeanDb(power, static_cast<int>(0.86 * bandCount), static_cast<int>(0.96 * bandCount));
    result.occupancy = groups.empty() ? 0 : static_cast<double>(occupied) / static_cast<double>(groups.size());
    return result;
}
