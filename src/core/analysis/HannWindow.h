#pragma once

#include <span>
#include <vector>

// A periodic Hann window of one length, and the scale of power spectra taken through it: levels are
// relative to a full-scale sine centred in one bin.
class HannWindow {
public:
    explicit HannWindow(int size);

    int size() const { return static_cast<int>(m_weights.size()); }
    // The first size() of `samples` times the window, into `output` (size() long).
    void apply(std::span<const float> samples, std::span<float> output) const;
    // |X|² of a full-scale sine centred in a bin: power divided by this is on the full-scale scale.
    double fullScalePower() const { return m_fullScalePower; }
    // The level per bin, on that scale, of the rounding noise of `bits`-bit samples.
    double roundingFloorDb(int bits) const;

private:
    std::vector<float> m_weights;
    double m_fullScalePower = 1;
};
