#pragma once

#include <cmath>
#include <cstddef>
#include <numbers>
#include <random>
#include <vector>

// Test signals built in memory, in double and rounded once to float.
namespace testsignals {

// amplitude·cos(2π·f·k/rate + phase) for k = 0…count−1: sample 0 is the crest when phase is 0.
inline std::vector<float> cosine(double frequencyHz, double sampleRate, std::size_t count, double amplitude = 1,
                                 double phase = 0)
{
    std::vector<float> samples(count);
    for (std::size_t k = 0; k < count; ++k)
        samples[k] = static_cast<float>(amplitude * std::cos(2 * std::numbers::pi * frequencyHz * static_cast<double>(k) / sampleRate + phase));
    return samples;
}

// Uniform noise in −amplitude…amplitude from a fixed seed.
inline std::vector<float> noise(std::size_t count, double amplitude, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> distribution(-amplitude, amplitude);
    std::vector<float> samples(count);
    for (float& sample : samples)
        sample = static_cast<float>(distribution(generator));
    return samples;
}

// Interleaves equal-length channels.
inline std::vector<float> interleave(const std::vector<std::vector<float>>& channels)
{
    std::vector<float> frames(channels.size() * channels.front().size());
    for (std::size_t frame = 0; frame < channels.front().size(); ++frame)
        for (std::size_t channel = 0; channel < channels.size(); ++channel)
            frames[frame * channels.size() + channel] = channels[channel][frame];
    return frames;
}

inline double rms(const float* samples, std::size_t count, std::size_t stride = 1)
{
    double sum = 0;
    for (std::size_t k = 0; k < count; ++k)
        sum += static_cast<double>(samples[k * stride]) * samples[k * stride];
    return std::sqrt(sum / static_cast<double>(count));
}

} // namespace testsignals
