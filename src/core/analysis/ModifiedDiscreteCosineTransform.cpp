/*
 * Builds two kinds of analysis window and computes an N-coefficient transform from 2N samples with
 * an FFT of only N/2 complex points. The constructor checks the sizes and precomputes the twiddle
 * factors; transform() then windows and folds the frame into m_folded, packs that into the FFT's
 * input, executes it and unpacks the bins. m_folded and the FFT buffers are overwritten by each
 * call, and no state carries over between frames.
 */
#include "core/analysis/ModifiedDiscreteCosineTransform.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

std::vector<float> ModifiedDiscreteCosineTransform::sineWindow(int coefficientCount)
{
    const int length = 2 * coefficientCount;
    std::vector<float> window(static_cast<std::size_t>(std::max(length, 0)));
    // The half-sample offset makes the window symmetric. For N = 2, w[0] = sin(π/8) ≈ 0.383 and
    // w[2] = sin(5π/8) ≈ 0.924, whose squares add up to 1.
    for (int n = 0; n < length; ++n)
        window[n] = static_cast<float>(std::sin(std::numbers::pi * (n + 0.5) / length));
    return window;
}

std::vector<float> ModifiedDiscreteCosineTransform::kaiserBesselDerivedWindow(int coefficientCount, double alpha)
{
    const int half = coefficientCount;
    // The running sum of a Kaiser window of N + 1 points, normalised and square-rooted, then mirrored.
    std::vector<double> kaiser(static_cast<std::size_t>(std::max(half + 1, 0)));
    double total = 0;
    for (int j = 0; j <= half; ++j) {
        const double r = 2.0 * j / half - 1;
        kaiser[j] = std::cyl_bessel_i(0.0, std::numbers::pi * alpha * std::sqrt(std::max(0.0, 1 - r * r)));
        total += kaiser[j];
    }
    std::vector<float> window(static_cast<std::size_t>(std::max(2 * half, 0)));
    double running = 0;
    for (int n = 0; n < half; ++n) {
        running += kaiser[n];
        // The Kaiser points are symmetric, so the points still missing from the sum at n equal
        // those summed at N − 1 − n, and the squares of w[n] and w[n + N] add up to 1. With N = 2
        // and points k0, k1, k0, those squares are k0 and k0 + k1 over a total of 2·k0 + k1.
        window[n] = window[2 * half - 1 - n] = static_cast<float>(std::sqrt(running / total));
    }
    return window;
}

// The clamps in the initialisers let a zero or negative count get as far as the checks in the
// body, which throw with a message naming the count.
ModifiedDiscreteCosineTransform::ModifiedDiscreteCosineTransform(int coefficientCount, std::vector<float> window)
    : m_coefficientCount(coefficientCount)
    , m_window(std::move(window))
    , m_folded(static_cast<std::size_t>(std::max(coefficientCount, 0)))
    , m_fft(std::max(coefficientCount / 2, 1))
{
    if (coefficientCount < 2 || coefficientCount % 2 != 0)
        throw std::invalid_argument("An MDCT needs an even, positive number of coefficients, not " + std::to_string(coefficientCount) + ".");
    if (m_window.size() != 2 * static_cast<std::size_t>(coefficientCount))
        throw std::invalid_argument("An MDCT of " + std::to_string(coefficientCount) + " coefficients needs a window of "
                                    + std::to_string(2 * coefficientCount) + " samples, not " + std::to_string(m_window.size()) + ".");
    const int n = coefficientCount;
    for (int i = 0; i < n / 2; ++i) {
        m_preTwiddle.push_back(std::polar(1.0f, static_cast<float>(-std::numbers::pi * i / n)));
        // The √(2/N) scale is built into this factor, so transform() needs no separate scaling
        // pass.
        m_postTwiddle.push_back(std::polar(std::sqrt(2.0f / n), static_cast<float>(-std::numbers::pi * (4 * i + 1) / (4.0 * n))));
    }
}

void ModifiedDiscreteCosineTransform::transform(std::span<const float> samples, std::span<float> coefficients)
{
    const int n = m_coefficientCount;
    const int half = n / 2;
    if (samples.size() < 2 * static_cast<std::size_t>(n) || coefficients.size() < static_cast<std::size_t>(n))
        throw std::invalid_argument("An MDCT of " + std::to_string(n) + " coefficients needs " + std::to_string(2 * n) + " samples.");
    // The windowed frame's quarters a, b, c, d fold into the N points (−c_reversed − d, a − b_reversed),
    // whose DCT-IV is the MDCT.
    const float* w = m_window.data();
    const float* x = samples.data();
    for (int i = 0; i < half; ++i) {
        m_folded[i] = -w[3 * half - 1 - i] * x[3 * half - 1 - i] - w[3 * half + i] * x[3 * half + i];
        m_folded[half + i] = w[i] * x[i] - w[n - 1 - i] * x[n - 1 - i];
    }
    // DCT-IV of N points: even and mirrored odd points paired into N/2 complex ones. The products are
    // written out: std::complex's operator* guards against infinities at several times the cost.
    const std::span<std::complex<float>> input = m_fft.input();
    for (int i = 0; i < half; ++i) {
        const float re = m_folded[2 * i];
        const float im = m_folded[n - 1 - 2 * i];
        const std::complex<float> t = m_preTwiddle[i];
        input[i] = {re * t.real() - im * t.imag(), re * t.imag() + im * t.real()};
    }
    m_fft.execute();
    const std::span<const std::complex<float>> output = m_fft.output();
    // The real parts fill the even coefficients upwards and the negated imaginary parts the odd
    // ones downwards: N = 4 writes 0 and 3, then 2 and 1.
    for (int k = 0; k < half; ++k) {
        const std::complex<float> y = output[k];
        const std::complex<float> t = m_postTwiddle[k];
        coefficients[2 * k] = y.real() * t.real() - y.imag() * t.imag();
        coefficients[n - 1 - 2 * k] = -(y.real() * t.imag() + y.imag() * t.real());
    }
}
