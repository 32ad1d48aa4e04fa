#pragma once

#include "core/model/AuthenticityVerdict.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <optional>

// What the content of an audio file says about its origin, with the measurements behind the verdict.
// A plain value; two reports are equal when every field is.
struct AudioAuthenticityReport {
    AuthenticityVerdict verdict = AuthenticityVerdict::inconclusive;
    double confidence = 0; // 0…1
    // Every doubt found, strongest first (the verdict leads); empty for a genuine or inconclusive file.
    QList<AuthenticityVerdict> findings;
    // Why the file is inconclusive or what the verdict rests on, in one English sentence.
    QString reason;

    double sampleRate = 0;     // Hz, as stored
    int storedBitDepth = 0;    // bits per sample as stored; 0 for lossy formats
    // The smallest depth carrying every sample exactly; absent for lossy formats and digital silence.
    std::optional<int> effectiveBitDepth;
    // The frequency above which the long-term spectrum lies at its noise floor (Nyquist when it never does).
    double bandwidthHz = 0;
    // Where the content has fallen by 6 dB: the middle of the filter that cut it, which names the encoder
    // band or the source rate. Equal to the bandwidth when the content reaches the top.
    double halfPowerHz = 0;
    double noiseFloorDb = 0;       // level of the floor, dB relative to a full-scale sine in one bin
    double shelfHeightDb = 0;      // content just below the cutoff over the floor; 0 without a cutoff
    double steepnessDbPerKHz = 0;  // how fast the spectrum falls at the cutoff; 0 without a cutoff
    // Share (0…1) of the short-time cells above the cutoff that flare up out of their band's usual level:
    // bands a lossy encoder codes now and then above the edge it keeps. Measured only with a cutoff, in
    // files up to 48 kHz.
    std::optional<double> flareShare;
    // The frame grid of a lossy encoder's transform that fits the samples best, searched in files up to
    // 48 kHz that nothing else marks: frames of 1024 or 128 samples starting at the offset (samples from
    // the start of the file, modulo the frame length), and the score, the share of upper-band coefficients
    // left at the rounding noise on that grid less the usual share at other offsets (0…1; near 0 without
    // an encoder's grid).
    std::optional<int> transformGridLength;
    std::optional<int> transformGridOffset;
    std::optional<double> transformGridScore;
    std::optional<double> likelySourceRate; // Hz, for an upsampled file
    bool fakeStereo = false;       // left and right carry the same samples
    double analysedSeconds = 0;    // audio decoded for the analysis
    double levelDb = 0;            // RMS level of the analysed audio, dBFS

    // The file as it was when analysed: another size or modification time calls for a new analysis.
    std::int64_t fileSizeBytes = 0;
    std::optional<QDateTime> fileModifiedAt;

    // True when the report was made from a file of this size and modification time (to the second, as the
    // library file stores times).
    bool isCurrentFor(std::int64_t size, const std::optional<QDateTime>& modified) const
    {
        return fileSizeBytes == size && fileModifiedAt && modified && std::abs(fileModifiedAt->msecsTo(*modified)) < 1000;
    }

    bool operator==(const AudioAuthenticityReport&) const = default;
};
