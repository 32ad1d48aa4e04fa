/*
 * Decodes a whole file through libebur128 and reads the loudness figures from the meter once the
 * last frame is in. The figures are copied into the measurement, but the meter's state stays alive
 * with it, because album() needs the gathered blocks of each track. Figures that do not exist, as
 * for silence, become empty optionals, and the gains derived from them are empty too.
 */
#include "core/loudness/LoudnessMeasurement.h"

#include "core/audio/file/AudioFile.h"
#include "core/audio/file/AudioFileDecoder.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Each query in of() needs its mode set here when the state is created. Without it the query
// returns an error and the figure keeps its default.
constexpr int measuredModes = EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_SAMPLE_PEAK | EBUR128_MODE_TRUE_PEAK;
constexpr std::size_t framesPerRead = 16'384;

// libebur128 reports silence as minus infinity, which would otherwise spread into the gains.
std::optional<double> finiteOrNothing(double value)
{
    return std::isfinite(value) ? std::optional(value) : std::nullopt;
}

} // namespace

LoudnessMeasurement::MeasurementError::MeasurementError(const QString& description)
    : std::runtime_error(description.toStdString())
    , m_description(description)
{
}

// Owns the libebur128 state and may be empty until of() fills it. Defined here, so the header does
// not need the library's types.
struct LoudnessMeasurement::Meter {
    ebur128_state* state = nullptr;

    ~Meter()
    {
        if (state)
            ebur128_destroy(&state);
    }
};

LoudnessMeasurement::LoudnessMeasurement()
    : m_meter(std::make_unique<Meter>())
{
}

// Defaulted here because std::unique_ptr needs the complete Meter to destroy it. A moved-from
// measurement has no meter and must not be passed to album().
LoudnessMeasurement::LoudnessMeasurement(LoudnessMeasurement&&) noexcept = default;
LoudnessMeasurement& LoudnessMeasurement::operator=(LoudnessMeasurement&&) noexcept = default;
LoudnessMeasurement::~LoudnessMeasurement() = default;

LoudnessMeasurement LoudnessMeasurement::of(const ZorvFilePath& path)
{
    std::optional<AudioFileDecoder> decoder;
    try {
        decoder.emplace(path);
    } catch (const AudioFile::OpenError& error) {
        throw MeasurementError(QString::fromStdString(error.what()));
    }
    // At least one channel, so the read buffer below is never empty.
    const int channels = std::max(decoder->channelCount(), 1);
    const auto rate = static_cast<unsigned long>(std::lround(decoder->sampleRate()));
    LoudnessMeasurement measured;
    // Stored in the measurement at once, so that the state is freed when one of the checks below
    // throws.
    measured.m_meter->state = ebur128_init(static_cast<unsigned>(channels), rate, measuredModes);
    ebur128_state* const meter = measured.m_meter->state;
    if (!meter)
        throw MeasurementError(QStringLiteral("The loudness of “%1” cannot be measured: its format (%2 channels at %3 Hz) is not one "
                                              "the meter takes.")
                                   .arg(path.displayName())
                                   .arg(channels)
                                   .arg(rate));
    // Sized in samples, while read() and the meter count frames: stereo takes 32'768 floats for
    // 16'384 frames.
    std::vector<float> interleaved(framesPerRead * static_cast<std::size_t>(channels));
    while (const std::size_t frames = decoder->read(interleaved.data(), framesPerRead)) {
        if (ebur128_add_frames_float(meter, interleaved.data(), frames) != EBUR128_SUCCESS)
            throw MeasurementError(QStringLiteral("The loudness of “%1” cannot be measured: out of memory.").arg(path.displayName()));
    }
    // Asked only after the loop, when the whole file has been decoded and the count is final.
    if (decoder->damagedPacketCount() > 0)
        throw MeasurementError(QStringLiteral("The file “%1” is damaged: %2 blocks of its audio cannot be decoded.")
                                   .arg(path.displayName())
                                   .arg(decoder->damagedPacketCount()));

    double value = 0;
    if (ebur128_loudness_global(meter, &value) == EBUR128_SUCCESS)
        measured.m_integrated = finiteOrNothing(value);
    if (ebur128_loudness_range(meter, &value) == EBUR128_SUCCESS)
        measured.m_range = std::isfinite(value) ? value : 0;
    // The highest channel decides. The peak stays linear until the end, as a peak of 0 has no
    // decibel value; 0.5 becomes about −6.02 dBTP.
    double truePeak = 0;
    for (int channel = 0; channel < channels; ++channel) {
        if (ebur128_sample_peak(meter, static_cast<unsigned>(channel), &value) == EBUR128_SUCCESS)
            measured.m_samplePeak = std::max(measured.m_samplePeak, value);
        if (ebur128_true_peak(meter, static_cast<unsigned>(channel), &value) == EBUR128_SUCCESS)
            truePeak = std::max(truePeak, value);
    }
    measured.m_truePeak = truePeak > 0 ? std::optional(20 * std::log10(truePeak)) : std::nullopt;
    return measured;
}

std::optional<double> LoudnessMeasurement::trackGain() const
{
    // A track at −10.5 LUFS gets −7.5 dB, one at −23 LUFS gets +5 dB.
    return m_integrated ? std::optional(referenceLoudness - *m_integrated) : std::nullopt;
}

// Borrows the meters of `tracks`, whose pointers must be valid and whose measurements must outlive
// the call. With no tracks, the loudness is empty and the peak 0.
LoudnessMeasurement::AlbumLoudness LoudnessMeasurement::album(std::span<const LoudnessMeasurement* const> tracks)
{
    AlbumLoudness album;
    std::vector<ebur128_state*> states;
    for (const LoudnessMeasurement* track : tracks) {
        states.push_back(track->m_meter->state);
        album.samplePeak = std::max(album.samplePeak, track->m_samplePeak);
    }
    double value = 0;
    // Gates the blocks of all tracks together, so a long track weighs more than a short one and
    // silent passages do not pull the figure down.
    if (!states.empty() && ebur128_loudness_global_multiple(states.data(), states.size(), &value) == EBUR128_SUCCESS)
        album.integratedLoudness = finiteOrNothing(value);
    return album;
}

std::optional<double> LoudnessMeasurement::AlbumLoudness::gain() const
{
    // One gain for the whole album, which keeps the level differences between its tracks.
    return integratedLoudness ? std::optional(referenceLoudness - *integratedLoudness) : std::nullopt;
}
