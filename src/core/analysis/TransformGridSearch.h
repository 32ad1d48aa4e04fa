#pragma once

#include "core/analysis/ModifiedDiscreteCosineTransform.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// Looks for the frame grid of an AAC-style encoder in decoded samples. Such an encoder quantises the MDCT
// coefficients of frames of 1024 new samples (128 in its short blocks for transients) and leaves many of
// the upper bands' coefficients at zero even when it keeps the whole band. Transformed again on the same
// grid and window, the decoded samples give those coefficients back: the zeroed ones hold only the
// rounding noise of the stored samples, far below their band. One sample off the grid, and in material
// that never went through such an encoder, that structure is gone. So the share of coefficients at the
// rounding noise, in bands that carry content, is measured at every offset of both frame lengths and both
// of the codec's windows; one offset standing far above the usual share marks the grid.
//
// Coarse on a few frames over every offset, then the best candidates again on all frames of the stretch
// against offsets spread over the rest of the grid. Not thread-safe; one object per analysis.
class TransformGridSearch {
public:
    struct Grid {
        int frameLength = 0; // new samples per frame: 1024 for long blocks, 128 for short ones
        int offset = 0;      // 0…frameLength−1: where the frames start, in samples from the stretch's start
        double emptyShare = 0; // share of the upper-band coefficients at the rounding noise on this grid
        double usualShare = 0; // the same at other offsets (their median)
        double score() const { return emptyShare - usualShare; }
    };

    // The samples of one stretch that a full search reads: frames of the confirmation and every offset.
    static std::size_t stretchLength();

    // `roundingStep` is the size of one step of the stored samples on the decoder's ±1 scale (2^−15 for
    // 16 bits); the search looks for coefficients at its rounding noise.
    TransformGridSearch(double sampleRate, double roundingStep);

    // The grid standing out most over both frame lengths and windows, with its numbers; nullopt when the
    // stretch is shorter than stretchLength() or no upper band carries content. `right` is empty for mono.
    std::optional<Grid> search(std::span<const float> left, std::span<const float> right);

private:
    // One frame length and window, with the coefficients of the upper band it judges.
    struct Layout {
        std::unique_ptr<ModifiedDiscreteCosineTransform> transform;
        int bandWidth = 1;        // coefficients per judged band
        int firstCoefficient = 0; // of the first band at or above the lowest judged frequency
        int endCoefficient = 0;
    };
    struct Share {
        long empty = 0;
        long judged = 0;
        double value() const { return judged > 0 ? static_cast<double>(empty) / judged : 0; }
    };

    Share share(Layout& layout, int offset, std::span<const std::size_t> frameStarts);
    // The share at `offset` on every frame of the stretch, against offsets spread over the rest of the grid.
    Grid confirm(Layout& layout, int offset);

    double m_noiseLimit;   // |coefficient| below this: rounding noise
    double m_contentPower; // a band's mean power above this: it carries content
    std::span<const float> m_left;
    std::span<const float> m_right;
    std::vector<float> m_leftCoefficients;
    std::vector<float> m_rightCoefficients;
    std::vector<Layout> m_layouts;
};
