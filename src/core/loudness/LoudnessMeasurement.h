#pragma once

#include "kit/files/ZorvFilePath.h"

#include <QString>

#include <memory>
#include <optional>
#include <span>
#include <stdexcept>

// The loudness of one track by EBU R128 (libebur128, over the whole decoded file): its integrated
// loudness, loudness range and peaks, and the ReplayGain 2.0 gain that brings it to the −18 LUFS
// reference. A measurement keeps what libebur128 gathered, so that the loudness of an album is worked
// out over its tracks' blocks, not as an average of their figures. Move-only; any thread.
class LoudnessMeasurement {
public:
    // ReplayGain 2.0's reference loudness, in LUFS.
    static constexpr double referenceLoudness = -18.0;

    // Why a file cannot be measured, in a sentence naming it.
    class MeasurementError : public std::runtime_error {
    public:
        explicit MeasurementError(const QString& description);
        const QString& description() const { return m_description; }

    private:
        QString m_description;
    };

    struct AlbumLoudness {
        std::optional<double> integratedLoudness; // LUFS; nothing for an album of silence
        double samplePeak = 0;                     // linear, the loudest track's
        std::optional<double> gain() const;        // dB to the reference
    };

    // Decodes and measures the file. Throws MeasurementError for a file that cannot be decoded, or is
    // damaged (blocks of its audio cannot be decoded: a gap would make every figure wrong).
    static LoudnessMeasurement of(const ZorvFilePath& path);
    // The loudness of `tracks` played as one album.
    static AlbumLoudness album(std::span<const LoudnessMeasurement* const> tracks);

    LoudnessMeasurement(LoudnessMeasurement&&) noexcept;
    LoudnessMeasurement& operator=(LoudnessMeasurement&&) noexcept;
    ~LoudnessMeasurement();

    std::optional<double> integratedLoudness() const { return m_integrated; } // LUFS; nothing for silence
    double loudnessRange() const { return m_range; }                           // LU
    double samplePeak() const { return m_samplePeak; }                         // linear, 1 = full scale
    std::optional<double> truePeak() const { return m_truePeak; }              // dBTP; nothing for silence
    std::optional<double> trackGain() const;                                  // dB to the reference

private:
    struct Meter; // libebur128's state
    LoudnessMeasurement();

    std::unique_ptr<Meter> m_meter;
    std::optional<double> m_integrated;
    double m_range = 0;
    double m_samplePeak = 0;
    std::optional<double> m_truePeak;
};
