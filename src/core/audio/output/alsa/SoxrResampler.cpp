/*
 * Wraps one libsoxr stream that converts interleaved 32-bit float frames between two rates fixed
 * at construction. The constructor either creates the stream or throws, so the other two methods
 * use the handle without checking it.
 */
#include "core/audio/output/alsa/SoxrResampler.h"

#include "core/audio/output/AudioOutputError.h"

SoxrResampler::SoxrResampler(double inputRate, double outputRate, int channelCount)
{
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_VHQ, 0);
    soxr_error_t error = nullptr;
    m_soxr.reset(soxr_create(inputRate, outputRate, static_cast<unsigned>(channelCount), &error, &io, &quality, nullptr));
    // A missing handle without an error text is also a failure, reported as out of memory.
    if (error || !m_soxr) {
        throw AudioOutputError(QStringLiteral("The resampler cannot convert %1 Hz to %2 Hz: %3.")
                                   .arg(inputRate)
                                   .arg(outputRate)
                                   .arg(QString::fromUtf8(error ? error : "out of memory")));
    }
}

SoxrResampler::Progress SoxrResampler::process(const float* input, std::size_t inputFrames, float* output,
                                               std::size_t outputCapacity) noexcept
{
    // libsoxr fills in both counts. Callers must advance by them, since a call may take less than
    // all the input.
    Progress progress;
    soxr_process(m_soxr.get(), input, inputFrames, &progress.inputFramesUsed, output, outputCapacity,
                 &progress.outputFramesMade);
    return progress;
}

double SoxrResampler::delayFrames() const noexcept
{
    return soxr_delay(m_soxr.get());
}
