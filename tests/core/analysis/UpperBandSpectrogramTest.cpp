#include "core/analysis/UpperBandSpectrogram.h"

#include "TestSignals.h"

#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr double rate = 48000;
constexpr std::size_t block = 1024;      // the spectrogram's frame at 48 kHz
constexpr std::size_t blocks = 300;      // 6.4 s
constexpr std::size_t burstEvery = 50;   // one block in 50 carries a burst

struct Layer {
    double hz;
    double amplitude;
    bool burstsOnly; // only in every `burstEvery`th block, or all the time
};

// A floor of white noise (or digital silence) with tones laid over it, steady or in bursts one block long.
// A burst rises and falls smoothly (a Hann envelope), so that it does not click across the whole band.
std::vector<float> signal(double floorAmplitude, const std::vector<Layer>& layers)
{
    std::vector<float> samples = floorAmplitude > 0 ? testsignals::noise(block * blocks, floorAmplitude, 7)
                                                    : std::vector<float>(block * blocks, 0.0f);
    for (const Layer& layer : layers) {
        const std::vector<float> tone = testsignals::cosine(layer.hz, rate, samples.size(), layer.amplitude);
        for (std::size_t k = 0; k < samples.size(); ++k) {
            if (!layer.burstsOnly)
                samples[k] += tone[k];
            else if ((k / block) % burstEvery == burstEvery / 2)
                samples[k] += static_cast<float>(tone[k] * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(k % block) / block)));
        }
    }
    return samples;
}

TEST(UpperBandSpectrogram, flaresAreCellsFarAboveTheirBandsUsualLevel)
{
    const UpperBandSpectrogram probe(rate);
    const double floor16 = probe.quantizationFloorDb(16);
    // A burst lights the frames that overlap most of it, two or three in 100, in the band of the tone and,
    // through the window's leakage, perhaps in the one next to it.
    const struct {
        const char* name;
        std::vector<float> samples;
        double fromHz;
        double floorDb;
        double lowest;
        double highest;
    } cases[] = {
        {"steady tone over noise", signal(1e-3, {{22600, 0.3, false}}), 22250, floor16, 0, 0},
        {"tone bursts over noise", signal(1e-3, {{22600, 0.3, true}}), 22250, floor16, 0.01, 0.04},
        {"bursts below the measured range", signal(1e-3, {{16000, 0.3, true}}), 22250, floor16, 0, 0},
        {"a steady tone swelling by 10 dB", signal(1e-3, {{22600, 0.1, false}, {22600, 0.216, true}}), 22250, floor16, 0, 0},
        {"range above 98 % of Nyquist", signal(1e-3, {{23700, 0.3, true}}), 23600, floor16, 0, 0},
        // Over digital silence the band's median is zero: the rounding floor stands in for it, so rounding
        // noise coming and going is no flare, while a real burst is.
        {"rounding noise in bursts over silence", signal(0, {{22600, 1.0 / 262144, true}}), 22250, floor16, 0, 0},
        {"tone bursts over silence", signal(0, {{22600, 0.3, true}}), 22250, floor16, 0.01, 0.04},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpperBandSpectrogram spectrogram(rate);
        spectrogram.add(c.samples);
        EXPECT_EQ(spectrogram.frameCount(), 2 * blocks - 1);
        const double share = spectrogram.flareShare(c.fromHz, c.floorDb);
        EXPECT_GE(share, c.lowest);
        EXPECT_LE(share, c.highest);
    }
}

TEST(UpperBandSpectrogram, framesFollowTheSampleRateAndShortInputAddsNothing)
{
    const struct {
        double rate;
        std::size_t samples;
        std::size_t frames;
    } cases[] = {
        {44100, 1024 * 10, 19},
        {48000, 1023, 0},
        {96000, 2048 * 4, 7},
        {192000, 4096 * 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        UpperBandSpectrogram spectrogram(c.rate);
        spectrogram.add(testsignals::noise(c.samples, 0.5, 3));
        EXPECT_EQ(spectrogram.frameCount(), c.frames);
        EXPECT_NEAR(spectrogram.bandWidthHz(), 375, 30);
        EXPECT_EQ(spectrogram.flareShare(UpperBandSpectrogram::lowestHz, spectrogram.quantizationFloorDb(24)), 0);
    }
}

} // namespace
