#pragma once

#include <array>

// One peaking equaliser filter after the RBJ audio-EQ cookbook (bandwidth in octaves), with its state for
// up to eight channels. Coefficients and state are double: the low bands at high rates put the poles so
// close to z = 1 that single precision would colour them.
//
// Threads: not synchronised; whoever runs it owns it. Nothing here allocates, blocks or throws.
class PeakingBiquad {
public:
    static constexpr int maximumChannelCount = 8;

    // Normalised so that a0 = 1. The default passes the signal unchanged.
    struct Coefficients {
        double b0 = 1;
        double b1 = 0;
        double b2 = 0;
        double a1 = 0;
        double a2 = 0;
        bool operator==(const Coefficients&) const = default;
    };

    // Sets the centre, the bandwidth and the rate and redesigns at the current gain. A centre outside
    // (0, sampleRate / 2) has no digital counterpart: the filter then passes the signal unchanged.
    void setShape(double centreHz, double bandwidthOctaves, double sampleRate) noexcept;
    bool hasShape() const noexcept { return m_hasShape; }
    // Gain at the centre in dB; must be finite.
    void setGainDB(double gainDB) noexcept;
    const Coefficients& coefficients() const noexcept { return m_coefficients; }

    // One sample of one channel (0…7), transposed direct form II.
    double process(double input, int channel) noexcept
    {
        State& state = m_state[channel];
        const double output = m_coefficients.b0 * input + state.z1;
        state.z1 = m_coefficients.b1 * input - m_coefficients.a1 * output + state.z2;
        state.z2 = m_coefficients.b2 * input - m_coefficients.a2 * output;
        return output;
    }

    // Forgets the past of every channel.
    void reset() noexcept;
    // Sets state that has decayed far below audibility to zero, before it reaches the slow subnormal range.
    void flushDenormals() noexcept;

private:
    struct State {
        double z1 = 0;
        double z2 = 0;
    };

    void design() noexcept;

    bool m_hasShape = false;
    double m_cosW0 = 1;
    double m_alpha = 0;
    double m_gainDB = 0;
    Coefficients m_coefficients;
    std::array<State, maximumChannelCount> m_state{};
};
