#include "core/analysis/TransformGridSearch.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

constexpr int longFrame = 1024;
constexpr int shortFrame = 128;
constexpr double longWindowAlpha = 4; // the Kaiser–Bessel-derived windows of AAC
constexpr double shortWindowAlpha = 6;
// Long frames of the confirmation; the coarse pass over every offset reads two of them, far apart.
constexpr int confirmedFrames = 32;
constexpr std::array coarseFrames {0, 30};
constexpr int referenceOffsets = 16; // spread over the grid to give the usual share
// A layout whose best offset rose this far over the others in the coarse pass is confirmed too.
constexpr double confirmedCoarseRise = 0.01;
// Encoders zero coefficients most in the upper bands; the last few percent hold the file's own
// anti-alias filter.
constexpr double lowestJudgedHz = 11000;
constexpr double highestShareOfNyquist = 0.96;
constexpr double noiseLimitInSigmas = 2;   // within this, a coefficient is rounding noise (95 % of it)
constexpr double contentAboveNoiseDb = 20; // a band this far above the rounding noise carries content

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace

std::size_t TransformGridSearch::stretchLength()
{
    return static_cast<std::size_t>((confirmedFrames + 2) * longFrame);
}

TransformGridSearch::TransformGridSearch(double sampleRate, double roundingStep)
    : m_leftCoefficients(longFrame)
    , m_rightCoefficients(longFrame)
{
    // Rounding to steps of q leaves noise of variance q²/12, which the orthonormal transform keeps.
    const double sigma = roundingStep / std::sqrt(12.0);
    m_noiseLimit = noiseLimitInSigmas * sigma;
    m_contentPower = sigma * sigma * std::pow(10.0, contentAboveNoiseDb / 10);
    const auto layout = [&](int frame, std::vector<float> window) {
        const int bandWidth = std::max(4, frame / 64);
        const double coefficientHz = sampleRate / 2 / frame;
        const int first = static_cast<int>(std::ceil(lowestJudgedHz / coefficientHz / bandWidth)) * bandWidth;
        const int end = static_cast<int>(highestShareOfNyquist * frame);
        return Layout {std::make_unique<ModifiedDiscreteCosineTransform>(frame, std::move(window)), bandWidth, first, std::max(first, end)};
    };
    m_layouts.reserve(4);
    m_layouts.push_back(layout(longFrame, ModifiedDiscreteCosineTransform::kaiserBesselDerivedWindow(longFrame, longWindowAlpha)));
    m_layouts.push_back(layout(longFrame, ModifiedDiscreteCosineTransform::sineWindow(longFrame)));
    m_layouts.push_back(layout(shortFrame, ModifiedDiscreteCosineTransform::sineWindow(shortFrame)));
    m_layouts.push_back(layout(shortFrame, ModifiedDiscreteCosineTransform::kaiserBesselDerivedWindow(shortFrame, shortWindowAlpha)));
}

TransformGridSearch::Share TransformGridSearch::share(Layout& layout, int offset, std::span<const std::size_t> frameStarts)
{
    const bool stereo = !m_right.empty();
    const int frame = layout.transform->coefficientCount();
    const std::span<float> left(m_leftCoefficients.data(), static_cast<std::size_t>(frame));
    const std::span<float> right(m_rightCoefficients.data(), static_cast<std::size_t>(frame));
    // Mid and side of a band coded as such carry the zeros; their rounding noise is √2 times the channels'.
    const double sumLimit = m_noiseLimit * std::numbers::sqrt2;
    Share share;
    for (const std::size_t start : frameStarts) {
        const std::size_t at = start + static_cast<std::size_t>(offset);
        layout.transform->transform(m_left.subspan(at), left);
        if (stereo)
            layout.transform->transform(m_right.subspan(at), right);
        for (int band = layout.firstCoefficient; band + layout.bandWidth <= layout.endCoefficient; band += layout.bandWidth) {
            double leftPower = 0;
            double rightPower = 0;
            long channelsEmpty = 0;
            long midSideEmpty = 0;
            for (int k = band; k < band + layout.bandWidth; ++k) {
                leftPower += left[k] * left[k];
                channelsEmpty += std::abs(left[k]) < m_noiseLimit;
                if (stereo) {
                    rightPower += right[k] * right[k];
                    channelsEmpty += std::abs(right[k]) < m_noiseLimit;
                    midSideEmpty += (std::abs(left[k] + right[k]) < sumLimit) + (std::abs(left[k] - right[k]) < sumLimit);
                }
            }
            const double least = stereo ? std::min(leftPower, rightPower) : leftPower;
            if (least < m_contentPower * layout.bandWidth)
                continue;
            share.empty += std::max(channelsEmpty, midSideEmpty);
            share.judged += (stereo ? 2 : 1) * layout.bandWidth;
        }
    }
    return share;
}

std::optional<TransformGridSearch::Grid> TransformGridSearch::search(std::span<const float> left, std::span<const float> right)
{
    if (left.size() < stretchLength() || (!right.empty() && right.size() < stretchLength()))
        return std::nullopt;
    m_left = left;
    m_right = right;

    struct Candidate {
        Layout* layout;
        int offset;
        double rise; // over the median of the coarse pass
    };
    std::vector<Candidate> candidates;
    for (Layout& layout : m_layouts) {
        const int frame = layout.transform->coefficientCount();
        std::vector<std::size_t> starts;
        for (const int longIndex : coarseFrames) {
            for (int i = 0; i < longFrame / frame; ++i)
                starts.push_back(static_cast<std::size_t>(longIndex * longFrame + i * frame));
        }
        std::vector<double> shares(static_cast<std::size_t>(frame));
        long judged = 0;
        for (int offset = 0; offset < frame; ++offset) {
            const Share measured = share(layout, offset, starts);
            shares[offset] = measured.value();
            judged += measured.judged;
        }
        if (judged == 0)
            continue;
        const auto best = static_cast<int>(std::max_element(shares.cbegin(), shares.cend()) - shares.cbegin());
        candidates.push_back({&layout, best, shares[best] - median(shares)});
    }
    if (candidates.empty())
        return std::nullopt;

    // A file may mix long and short blocks: every layout whose best offset stood out is confirmed, and
    // always the one that stood out most.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) { return a.rise > b.rise; });
    std::optional<Grid> found;
    for (const Candidate& candidate : candidates) {
        if (found && candidate.rise < confirmedCoarseRise)
            break;
        const Grid grid = confirm(*candidate.layout, candidate.offset);
        if (!found || grid.score() > found->score())
            found = grid;
    }
    return found;
}

TransformGridSearch::Grid TransformGridSearch::confirm(Layout& layout, int offset)
{
    const int frame = layout.transform->coefficientCount();
    std::vector<std::size_t> starts;
    for (int i = 0; i < confirmedFrames * (longFrame / frame); ++i)
        starts.push_back(static_cast<std::size_t>(i * frame));
    std::vector<double> usual;
    for (int j = 1; j < referenceOffsets; ++j)
        usual.push_back(share(layout, (offset + j * frame / referenceOffsets) % frame, starts).value());
    return Grid {frame, offset, share(layout, offset, starts).value(), median(std::move(usual))};
}
