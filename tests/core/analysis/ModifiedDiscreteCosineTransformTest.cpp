/*
 * Tests a fast modified discrete cosine transform against its mathematical definition and against
 * its main property, perfect reconstruction from overlapping frames. windowCases supplies
 * transform sizes with matching windows, and three of the tests run through all of them. N
 * coefficients always go with a window and a frame of 2N samples. The window test matters to the
 * reconstruction test, since aliasing cancels only if the windows meet the condition checked
 * there.
 */
#include "core/analysis/ModifiedDiscreteCosineTransform.h"

#include "TestSignals.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The definition, summed directly in double: X[k] = √(2/N) Σ w[n]·x[n]·cos(π/N·(n + ½ + N/2)·(k + ½)).
std::vector<double> directMdct(const std::vector<float>& window, const float* samples, int n)
{
    // Reads 2n values from both window and samples, so the caller must supply that many. The work
    // grows with n²: about two million cosines for n = 1024.
    std::vector<double> coefficients(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        double sum = 0;
        for (int i = 0; i < 2 * n; ++i)
            sum += static_cast<double>(window[i]) * samples[i] * std::cos(std::numbers::pi / n * (i + 0.5 + n / 2.0) * (k + 0.5));
        coefficients[k] = std::sqrt(2.0 / n) * sum;
    }
    return coefficients;
}

// coefficients is N; window holds 2N values, and name labels failures through SCOPED_TRACE.
struct WindowCase {
    const char* name;
    int coefficients;
    std::vector<float> window;
};

std::vector<WindowCase> windowCases()
{
    using Mdct = ModifiedDiscreteCosineTransform;
    // The window functions take N first and the shape parameter second, the reverse of the order
    // in the case names. Size 6 leads to 3 complex points, where the other sizes give powers of
    // two.
    return {
        {"sine, 4", 4, Mdct::sineWindow(4)},
        {"sine, 6 (an odd number of complex points)", 6, Mdct::sineWindow(6)},
        {"sine, 128", 128, Mdct::sineWindow(128)},
        {"sine, 1024", 1024, Mdct::sineWindow(1024)},
        {"Kaiser-Bessel-derived 6, 128", 128, Mdct::kaiserBesselDerivedWindow(128, 6)},
        {"Kaiser-Bessel-derived 4, 1024", 1024, Mdct::kaiserBesselDerivedWindow(1024, 4)},
    };
}

TEST(ModifiedDiscreteCosineTransform, windowsMeetThePrincenBradleyCondition)
{
    for (const WindowCase& c : windowCases()) {
        SCOPED_TRACE(c.name);
        // Fatal, because the loop below indexes the window up to 2N − 1.
        ASSERT_EQ(c.window.size(), 2u * c.coefficients);
        for (int i = 0; i < c.coefficients; ++i) {
            EXPECT_NEAR(c.window[i] * c.window[i] + c.window[i + c.coefficients] * c.window[i + c.coefficients], 1.0, 1e-6) << i;
            // Compared exactly: mirrored values must be the same float, not merely close.
            EXPECT_EQ(c.window[i], c.window[2 * c.coefficients - 1 - i]) << "symmetric";
        }
    }
    // The Kaiser-Bessel-derived window rises later and steeper than the sine window.
    const std::vector<float> sine = ModifiedDiscreteCosineTransform::sineWindow(1024);
    const std::vector<float> kbd = ModifiedDiscreteCosineTransform::kaiserBesselDerivedWindow(1024, 4);
    // sine[100] is about 0.154, so the other window has to be below 0.031 at this point.
    EXPECT_LT(kbd[100], sine[100] / 5);
    EXPECT_GT(kbd[900], sine[900]);
}

TEST(ModifiedDiscreteCosineTransform, matchesTheDirectSumOfItsDefinition)
{
    for (const WindowCase& c : windowCases()) {
        SCOPED_TRACE(c.name);
        ModifiedDiscreteCosineTransform mdct(c.coefficients, c.window);
        // Both seeds go through the same object, so anything the first transform left behind would
        // spoil the second.
        for (const unsigned seed : {1u, 2u}) {
            const std::vector<float> samples = testsignals::noise(2 * c.coefficients, 0.5, seed);
            std::vector<float> fast(c.coefficients);
            mdct.transform(samples, fast);
            const std::vector<double> direct = directMdct(c.window, samples.data(), c.coefficients);
            // The tolerance follows the largest coefficient by magnitude, as rounding error
            // spreads over all outputs; the small constant covers a spectrum near zero.
            const double largest = std::abs(*std::max_element(direct.cbegin(), direct.cend(), [](double a, double b) { return std::abs(a) < std::abs(b); }));
            for (int k = 0; k < c.coefficients; ++k)
                ASSERT_NEAR(fast[k], direct[k], 2e-6 * largest + 1e-7) << "coefficient " << k;
        }
    }
}

TEST(ModifiedDiscreteCosineTransform, overlappedFramesGiveTheSignalBack)
{
    // Time-domain aliasing cancels between neighbouring frames: transforming every frame and adding the
    // windowed inverses restores the samples between the first and the last half frame. This is what
    // lets the transform of a decoded file show the coefficients an encoder coded.
    for (const WindowCase& c : windowCases()) {
        SCOPED_TRACE(c.name);
        const int n = c.coefficients;
        const int frames = 6;
        // Frames advance by n and are 2n long, so six of them span 7n samples.
        const std::vector<float> samples = testsignals::noise(static_cast<std::size_t>((frames + 1) * n), 0.5, 3);
        std::vector<double> rebuilt(samples.size(), 0.0);
        ModifiedDiscreteCosineTransform mdct(n, c.window);
        std::vector<float> coefficients(n);
        for (int f = 0; f < frames; ++f) {
            // The span runs to the end of the signal and is longer than 2n for all but the last
            // frame; transform must read just the first 2n.
            mdct.transform(std::span(samples).subspan(static_cast<std::size_t>(f * n)), coefficients);
            for (int i = 0; i < 2 * n; ++i) {
                double sum = 0;
                for (int k = 0; k < n; ++k)
                    sum += coefficients[k] * std::cos(std::numbers::pi / n * (i + 0.5 + n / 2.0) * (k + 0.5));
                rebuilt[static_cast<std::size_t>(f * n + i)] += std::sqrt(2.0 / n) * c.window[i] * sum;
            }
        }
        // The first and last n samples lie in a single frame and keep their aliasing. For n = 4
        // that leaves samples 4 to 23 out of 28.
        for (std::size_t i = static_cast<std::size_t>(n); i < static_cast<std::size_t>(frames * n); ++i)
            ASSERT_NEAR(rebuilt[i], samples[i], 1e-5) << "sample " << i;
    }
}

TEST(ModifiedDiscreteCosineTransform, refusesSizesItCannotTransform)
{
    // Refused in turn: an odd size, a size of zero, and a window of 8 values where size 8 needs
    // 16.
    EXPECT_THROW(ModifiedDiscreteCosineTransform(7, ModifiedDiscreteCosineTransform::sineWindow(7)), std::invalid_argument);
    EXPECT_THROW(ModifiedDiscreteCosineTransform(0, {}), std::invalid_argument);
    EXPECT_THROW(ModifiedDiscreteCosineTransform(8, ModifiedDiscreteCosineTransform::sineWindow(4)), std::invalid_argument);
    ModifiedDiscreteCosineTransform mdct(8, ModifiedDiscreteCosineTransform::sineWindow(8));
    // One sample short of the 16 that eight coefficients need.
    std::vector<float> shortFrame(15);
    std::vector<float> coefficients(8);
    EXPECT_THROW(mdct.transform(shortFrame, coefficients), std::invalid_argument);
}

} // namespace
