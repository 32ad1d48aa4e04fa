/*
 * Keeps equaliser gains usable for a fixed set of bands. The main constructor and setBand() pass
 * gains through the same clamp, while stored() bypasses it, so later code may meet lists of
 * another length.
 */
#include "core/config/EQConfiguration.h"

#include <algorithm>

EQConfiguration::EQConfiguration(bool isEnabled, EQPreset preset, std::vector<float> bandsDB, float preampDB)
    : isEnabled(isEnabled)
    , preset(preset)
    , bandsDB(normalizedBands(std::move(bandsDB)))
    , preampDB(clampedGain(preampDB))
{
}

EQConfiguration EQConfiguration::stored(bool isEnabled, EQPreset preset, std::vector<float> bandsDB, float preampDB)
{
    // Fields are assigned one by one because the four-argument constructor would clamp them.
    EQConfiguration configuration;
    configuration.isEnabled = isEnabled;
    configuration.preset = preset;
    configuration.bandsDB = std::move(bandsDB);
    configuration.preampDB = preampDB;
    return configuration;
}

std::vector<float> EQConfiguration::normalizedBands(std::vector<float> bands)
{
    bands.resize(EQPreset::bandCount, 0.0f);
    // For example, {15, NaN} becomes 12 dB followed by nine bands at 0 dB.
    std::transform(bands.begin(), bands.end(), bands.begin(), clampedGain);
    return bands;
}

float EQConfiguration::clampedGain(float gainDB)
{
    // A NaN gain would silence the filters; it counts as 0 dB.
    return gainDB == gainDB ? std::clamp(gainDB, minimumGainDB, maximumGainDB) : 0.0f;
}

void EQConfiguration::apply(EQPreset newPreset)
{
    preset = newPreset;
    if (newPreset != EQPreset::custom) {
        const EQPreset::Gains& gains = newPreset.gainsDB();
        bandsDB.assign(gains.begin(), gains.end());
    }
}

void EQConfiguration::setBand(int index, float gainDB)
{
    if (index < 0 || index >= EQPreset::bandCount)
        return;
    // A stored list may hold only three gains; without this step, index 7 would write past its
    // end.
    if (bandsDB.size() != EQPreset::bandCount)
        bandsDB = normalizedBands(std::move(bandsDB));
    bandsDB[static_cast<std::size_t>(index)] = clampedGain(gainDB);
    preset = EQPreset::custom;
}
