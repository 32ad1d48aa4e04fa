/*
 * Checks that the grid search recovers the frame length and offset of a lossy transform coder from
 * decoded samples alone, and scores close to zero where nothing was quantised. A small model of
 * such a coder makes the input: random coefficients, their upper half coarsely quantised or not,
 * are transformed back, overlapped and rounded to 16 bits. The tests pass left and right to the
 * search and judge the returned grid. Fixed seeds keep the input the same from run to run.
 */
#include "core/analysis/TransformGridSearch.h"

#include "TestSignals.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Mdct = ModifiedDiscreteCosineTransform;

constexpr double rate = 44100;
constexpr double step16 = 1.0 / 32768;

// Frames of coefficients, one vector per frame.
using Frames = std::vector<std::vector<double>>;

// Coefficients as an encoder might leave them: the lower half of the band as it was, the upper half on a
// coarse quantiser's steps, where about half of them fall to zero.
Frames coefficients(int frameLength, int frameCount, unsigned seed, bool quantised, double upperScale = 1)
{
    // A value is drawn for every coefficient whether or not it is quantised, so one seed gives the
    // same underlying frames both ways.
    std::mt19937 generator(seed);
    std::normal_distribution<double> normal;
    Frames frames(static_cast<std::size_t>(frameCount), std::vector<double>(static_cast<std::size_t>(frameLength)));
    const double quantiserStep = 0.004 * upperScale;
    for (std::vector<double>& frame : frames) {
        for (int k = 0; k < frameLength; ++k) {
            const bool upper = k >= frameLength / 2;
            const double value = normal(generator) * (upper ? 0.003 * upperScale : 0.02);
            // At scale 1 a value of 0.0019 becomes 0 and 0.0021 becomes 0.004. Zero takes
            // everything below two thirds of the standard deviation, about half of the values.
            // upperScale multiplies both step and spread, so it leaves that share unchanged.
            frame[k] = upper && quantised ? quantiserStep * std::round(value / quantiserStep) : value;
        }
    }
    return frames;
}

// The decoder's side: every frame transformed back, windowed and overlapped, frames starting `offset`
// samples into the result.
std::vector<double> synthesise(const Frames& frames, const std::vector<float>& window, int offset)
{
    const int n = static_cast<int>(frames.front().size());
    // Window and cosine are tabulated once, as 2n rows of n, because each frame needs the same
    // products. The factor sqrt(2/n) makes the transform orthonormal for a window whose squares at
    // i and i + n add up to 1, so a forward transform on the same grid gets the coefficients back.
    std::vector<float> basis(static_cast<std::size_t>(2 * n) * n);
    for (int i = 0; i < 2 * n; ++i)
        for (int k = 0; k < n; ++k)
            basis[static_cast<std::size_t>(i) * n + k] = static_cast<float>(std::sqrt(2.0 / n) * window[i]
                                                                          * std::cos(std::numbers::pi / n * (i + 0.5 + n / 2.0) * (k + 0.5)));
    // Frame f covers 2n samples from offset + f·n, so the last one ends exactly at offset +
    // (frames + 1)·n. Samples before the offset stay zero.
    std::vector<double> samples(static_cast<std::size_t>(offset + (frames.size() + 1) * n), 0.0);
    for (std::size_t f = 0; f < frames.size(); ++f) {
        for (int i = 0; i < 2 * n; ++i) {
            double sum = 0;
            for (int k = 0; k < n; ++k)
                sum += basis[static_cast<std::size_t>(i) * n + k] * frames[f][k];
            samples[static_cast<std::size_t>(offset) + f * n + i] += sum;
        }
    }
    return samples;
}

// Rounded to 16-bit steps, as a decoder writing a 16-bit file does.
std::vector<float> rounded(const std::vector<double>& samples)
{
    std::vector<float> result(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        result[i] = static_cast<float>(std::round(samples[i] / step16) * step16);
    return result;
}

struct Coded {
    std::vector<float> left;
    std::vector<float> right;
};

// A stereo stretch coded on a grid of `frameLength`, left and right coded apart or as mid and side.
Coded coded(int frameLength, const std::vector<float>& window, int offset, bool quantised, bool midSide = false)
{
    // The division rounds down; the two extra frames and the overlapping tail still leave more
    // samples than a stretch needs, even at offset 0.
    const int frameCount = static_cast<int>(TransformGridSearch::stretchLength()) / frameLength + 2;
    const std::vector<double> first = synthesise(coefficients(frameLength, frameCount, 1, quantised), window, offset);
    const std::vector<double> second = synthesise(coefficients(frameLength, frameCount, 2, quantised, midSide ? 0.3 : 1), window, offset);
    if (!midSide)
        return {rounded(first), rounded(second)};
    // Mid and side carry the quantised zeros. A left or right coefficient vanishes mainly where
    // both are zero, about a quarter of the upper half instead of half of it, which makes this the
    // harder case.
    std::vector<double> left(first.size());
    std::vector<double> right(first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        left[i] = first[i] + second[i];
        right[i] = first[i] - second[i];
    }
    return {rounded(left), rounded(right)};
}

TEST(TransformGridSearch, findsTheGridAnEncoderQuantisedItsCoefficientsOn)
{
    const struct {
        const char* name;
        int frameLength;
        std::vector<float> window;
        int offset;
        bool midSide;
    } cases[] = {
        {"long frames, Kaiser-Bessel-derived window", 1024, Mdct::kaiserBesselDerivedWindow(1024, 4), 300, false},
        {"long frames, sine window", 1024, Mdct::sineWindow(1024), 1023, false},
        {"long frames coded as mid and side", 1024, Mdct::kaiserBesselDerivedWindow(1024, 4), 0, true},
        {"short frames, sine window", 128, Mdct::sineWindow(128), 64, false},
        {"short frames, Kaiser-Bessel-derived window", 128, Mdct::kaiserBesselDerivedWindow(128, 6), 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Coded stretch = coded(c.frameLength, c.window, c.offset, true, c.midSide);
        TransformGridSearch search(rate, step16);
        const std::optional<TransformGridSearch::Grid> grid = search.search(stretch.left, stretch.right);
        ASSERT_TRUE(grid.has_value());
        EXPECT_EQ(grid->frameLength, c.frameLength);
        EXPECT_EQ(grid->offset, c.offset);
        // About half of the upper coefficients were quantised to zero, so 0.3 leaves room for the
        // blur of 16-bit rounding.
        EXPECT_GT(grid->emptyShare, 0.3);
        EXPECT_LT(grid->usualShare, 0.02);
        EXPECT_GT(grid->score(), 0.3);
    }
}

TEST(TransformGridSearch, findsNoGridInSamplesNoEncoderQuantised)
{
    const Coded unquantised = coded(1024, Mdct::kaiserBesselDerivedWindow(1024, 4), 300, false);
    const std::size_t length = TransformGridSearch::stretchLength();
    const struct {
        const char* name;
        std::vector<float> left;
        std::vector<float> right;
    } cases[] = {
        {"the same frames unquantised", unquantised.left, unquantised.right},
        {"white noise", testsignals::noise(length, 0.3, 3), testsignals::noise(length, 0.3, 4)},
        {"mono white noise", testsignals::noise(length, 0.3, 5), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TransformGridSearch search(rate, step16);
        const std::optional<TransformGridSearch::Grid> grid = search.search(c.left, c.right);
        // A grid is returned even here. The verdict lies in its score, below 0.01 where the
        // quantised cases exceed 0.3.
        ASSERT_TRUE(grid.has_value());
        EXPECT_LT(grid->score(), 0.01) << "offset " << grid->offset << " of " << grid->frameLength;
    }
}

TEST(TransformGridSearch, needsAWholeStretchWithContentInTheUpperBand)
{
    const std::size_t length = TransformGridSearch::stretchLength();
    TransformGridSearch search(rate, step16);
    // One sample less than a stretch is the longest input that must be refused. The empty right
    // channel makes it mono.
    EXPECT_FALSE(search.search(testsignals::noise(length - 1, 0.3, 1), {}).has_value()) << "too short";
    EXPECT_FALSE(search.search(std::vector<float>(length, 0.0f), std::vector<float>(length, 0.0f)).has_value()) << "silence";
    // Noise of one 16-bit step lies far under the level at which a band counts as carrying content.
    std::vector<double> faint(length);
    // Noise within one step rounds to −1, 0 or 1 step, so this input is not plain silence.
    const std::vector<float> noise = testsignals::noise(length, step16, 2);
    std::copy(noise.cbegin(), noise.cend(), faint.begin());
    EXPECT_FALSE(search.search(rounded(faint), {}).has_value()) << "faint";
}

} // namespace
