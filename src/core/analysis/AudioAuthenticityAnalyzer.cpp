#include "core/analysis/AudioAuthenticityAnalyzer.h"

#include "core/analysis/EffectiveBandwidth.h"
#include "core/analysis/EffectiveBitDepthMeter.h"
#include "core/analysis/LongTermSpectrum.h"
#include "core/analysis/TransformGridSearch.h"
#include "core/analysis/UpperBandSpectrogram.h"
#include "core/audio/file/AudioFile.h"
#include "core/audio/file/AudioFileDecoder.h"
#include "core/library/FileAttributeReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace {

constexpr double shortestJudgedSeconds = 1.0;
constexpr double quietestJudgedDb = -70;   // RMS below this: dither and hiss would be all we see
constexpr double sparsestJudgedOccupancy = 0.5;
// Lossy encoders cut their band at about 16, 19 or 20 kHz; resamplers of a 44.1 kHz source are centred
// above 20.8 kHz, so the two ranges do not meet. Both are judged by the half-power point of the fall.
constexpr double lossyCutoffLowestHz = 12000;
constexpr double lossyCutoffHighestHz = 20800;
constexpr double steepestNaturalFallDbPerKHz = 8; // a shelf falling slower than this is no filter's
// Some encoders keep the band up to 21–22 kHz in a 48 kHz file, where a 44.1 kHz recording converted to
// 48 kHz ends too. A converter's stopband stays steady; an encoder leaves the band above its edge empty
// except for the frames in which it codes a band after all. This share of flaring cells above the cutoff
// tells them apart (no resampler or genuine recording in the accuracy set comes near it).
constexpr double encoderFlareShare = 0.001;
// Other encoders leave coarse scraps above such an edge, 30–50 dB under the content, well over the rounding
// noise of the file's samples and fading upwards. A converter's stopband lies 60 dB or more under the
// content, at the rounding noise of 16-bit samples (dither included), and does not fade.
constexpr double encoderScrapsAboveRoundingDb = 12;
constexpr double encoderScrapsFallDb = 3;
constexpr double tallestEncoderScrapsShelfDb = 55;
constexpr double flareCheckAboveCutoffHz = 250; // room for the filter's own slope
constexpr double highestFlareJudgedRate = 48000;
constexpr double highestCodedShareOfNyquist = 0.97; // an edge higher up is the file's own anti-alias filter
// An encoder that keeps the whole band leaves no edge, but its transform grid shows: on it, this much more
// of the upper band's coefficients lie at the rounding noise than at other offsets. AAC 256 kbps files
// read 0.12–0.32, genuine and converted material at most 0.01.
constexpr double encoderGridScore = 0.03;
// A resampler's filter is centred between these shares of its source's Nyquist frequency: sox's near
// 0.955, FFmpeg's near 1.03 (its images reach above the Nyquist frequency).
constexpr double resamplerBandLowest = 0.86;
constexpr double resamplerBandHighest = 1.035;
constexpr std::array candidateSourceRates {22050.0, 24000.0, 44100.0, 48000.0, 88200.0, 96000.0};
// A file may stop short of its header's length by rounding of the container (whole packets).
constexpr double lengthSlackSeconds = 0.5;
// Content must stand this far above the rounding noise at the top of the band to show that it reaches it.
constexpr double visibleAboveRoundingDb = 10;
// Padding is judged only on enough samples that genuine low bits could not all be zero by chance.
constexpr std::int64_t fewestJudgedSamples = 4096;

QString fileName(const ZorvFilePath& path) { return path.displayName(); }

// What the decoded windows add up to.
struct Measurements {
    std::int64_t frames = 0;
    double squareSum = 0;
    bool channelsDiffer = false;
    bool anyNonZero = false;
};

class WindowReader {
public:
    WindowReader(const ZorvFilePath& path, const AudioFile& file, int storedBits)
        : m_path(path)
        , m_decoder(path)
        , m_channels(std::max(m_decoder.channelCount(), 1))
        , m_rate(m_decoder.sampleRate())
        , m_length(file.length())
        , m_spectrum(m_rate)
        , m_bitDepth(storedBits)
        , m_measuresBits(storedBits > 0)
    {
        // Only files up to 48 kHz are judged by what flares above their edge; hi-res files skip the work.
        if (m_rate <= highestFlareJudgedRate)
            m_upperBand.emplace(m_rate);
    }

    // Reads `frames` frames from `start` (or on from where the last read stopped when the file cannot
    // seek there) and adds them to every measurement.
    void readWindow(std::int64_t start, std::int64_t frames)
    {
        const bool seeked = start > 0 && m_decoder.seek(start);
        m_interleaved.resize(static_cast<std::size_t>(frames * m_channels));
        std::size_t got = 0;
        while (got < static_cast<std::size_t>(frames)) {
            const std::size_t read = m_decoder.read(m_interleaved.data() + got * m_channels, frames - got);
            if (read == 0)
                break;
            got += read;
        }
        const auto expectedEnd = m_length > 0 ? std::min(start + frames, m_length) : start + static_cast<std::int64_t>(got);
        if (start + static_cast<std::int64_t>(got) < expectedEnd - static_cast<std::int64_t>(lengthSlackSeconds * m_rate))
            throw AudioAuthenticityAnalyzer::AnalysisError(
                QStringLiteral("The file “%1” ends early: its header promises %2 s of audio, but decoding stops near %3 s.")
                    .arg(fileName(m_path), QString::number(m_length / m_rate, 'f', 1),
                         QString::number((start + static_cast<double>(got)) / m_rate, 'f', 1)));
        const bool positioned = start == 0 || seeked;
        if (m_decoder.damagedPacketCount() > 0)
            throw AudioAuthenticityAnalyzer::AnalysisError(
                QStringLiteral("The file “%1” is damaged: %2 blocks of its audio cannot be decoded.")
                    .arg(fileName(m_path)).arg(m_decoder.damagedPacketCount()));
        const double squares = measure({m_interleaved.data(), got * m_channels});
        if (m_upperBand && positioned && squares > m_stretchSquares)
            keepStretch(start, got, squares);
    }

    double sampleRate() const { return m_rate; }
    std::int64_t length() const { return m_length; }
    int channels() const { return m_channels; }
    const Measurements& measurements() const { return m_measurements; }
    const LongTermSpectrum& spectrum() const { return m_spectrum; }
    const std::optional<UpperBandSpectrogram>& upperBand() const { return m_upperBand; }
    const EffectiveBitDepthMeter& bitDepth() const { return m_bitDepth; }
    // Contiguous samples from the middle of the loudest window, for the transform grid search; empty for
    // hi-res files and windows too short. The right channel is empty for mono.
    std::span<const float> stretchLeft() const { return m_stretchLeft; }
    std::span<const float> stretchRight() const { return m_stretchRight; }
    std::int64_t stretchStart() const { return m_stretchStart; }

private:
    void keepStretch(std::int64_t windowStart, std::size_t frames, double squares)
    {
        const std::size_t length = TransformGridSearch::stretchLength();
        if (frames < length)
            return;
        const std::size_t first = (frames - length) / 2;
        m_stretchLeft.resize(length);
        m_stretchRight.resize(m_channels >= 2 ? length : 0);
        for (std::size_t i = 0; i < length; ++i) {
            m_stretchLeft[i] = m_interleaved[(first + i) * m_channels];
            if (m_channels >= 2)
                m_stretchRight[i] = m_interleaved[(first + i) * m_channels + 1];
        }
        m_stretchStart = windowStart + static_cast<std::int64_t>(first);
        m_stretchSquares = squares;
    }

    // Adds the samples to every measurement; returns their sum of squares.
    double measure(std::span<const float> samples)
    {
        const std::size_t frames = samples.size() / m_channels;
        m_measurements.frames += static_cast<std::int64_t>(frames);
        if (m_measuresBits)
            m_bitDepth.add(samples);
        double squares = 0;
        for (const float sample : samples)
            squares += static_cast<double>(sample) * sample;
        m_measurements.squareSum += squares;
        m_measurements.anyNonZero |= squares > 0;
        m_channel.resize(frames);
        for (int c = 0; c < m_channels; ++c) {
            for (std::size_t i = 0; i < frames; ++i)
                m_channel[i] = samples[i * m_channels + c];
            m_spectrum.add(m_channel);
            if (m_upperBand)
                m_upperBand->add(m_channel);
        }
        if (m_channels >= 2 && !m_measurements.channelsDiffer) {
            for (std::size_t i = 0; i < frames && !m_measurements.channelsDiffer; ++i)
                m_measurements.channelsDiffer = samples[i * m_channels] != samples[i * m_channels + 1];
        }
        return squares;
    }

    ZorvFilePath m_path;
    AudioFileDecoder m_decoder;
    int m_channels;
    double m_rate;
    std::int64_t m_length;
    LongTermSpectrum m_spectrum;
    std::optional<UpperBandSpectrogram> m_upperBand;
    EffectiveBitDepthMeter m_bitDepth;
    bool m_measuresBits;
    Measurements m_measurements;
    std::vector<float> m_interleaved;
    std::vector<float> m_channel;
    std::vector<float> m_stretchLeft;
    std::vector<float> m_stretchRight;
    std::int64_t m_stretchStart = 0;
    double m_stretchSquares = 0;
};

QString kiloHertz(double hz) { return QString::number(hz / 1000, 'f', 1) + QStringLiteral(" kHz"); }

// The source rate whose resampler's filter is centred at `halfPowerHz`, if any below the file's own rate.
// Only hi-res files count as upsampled: 44.1 and 48 kHz convert into each other as a matter of course.
std::optional<double> resampledSourceRate(double halfPowerHz, double fileRate)
{
    if (fileRate <= 48000)
        return std::nullopt;
    for (const double rate : candidateSourceRates) {
        const double nyquist = rate / 2;
        if (rate < fileRate * 0.99 && halfPowerHz >= resamplerBandLowest * nyquist && halfPowerHz <= resamplerBandHighest * nyquist)
            return rate;
    }
    return std::nullopt;
}

// 0.5 for a shelf that only just passes, up to 1 for a tall, sheer one.
double shelfConfidence(const EffectiveBandwidth& band)
{
    const double height = std::clamp((band.shelfHeightDb - EffectiveBandwidth::minimumShelfDb) / 40, 0.0, 1.0);
    const double steepness = std::clamp(band.steepnessDbPerKHz / 60, 0.0, 1.0);
    return 0.5 + 0.25 * height + 0.25 * steepness;
}

void judge(AudioAuthenticityReport& report, const EffectiveBandwidth& band, double roundingFloorDb,
           const EffectiveBitDepthMeter& bits, bool lossyFormat, const QString& codecName)
{
    if (report.analysedSeconds < shortestJudgedSeconds) {
        report.reason = QStringLiteral("Too short to judge: %1 s of audio.").arg(report.analysedSeconds, 0, 'f', 2);
        return;
    }
    if (report.levelDb < quietestJudgedDb) {
        report.reason = QStringLiteral("Too quiet to judge: the audio averages %1 dBFS.").arg(report.levelDb, 0, 'f', 1);
        return;
    }
    if (lossyFormat) {
        report.findings = {AuthenticityVerdict::lossyOrigin};
        report.confidence = 1;
        report.reason = QStringLiteral("The file itself is lossy (%1).").arg(codecName);
    }

    const bool spectrumJudged = band.occupancy >= sparsestJudgedOccupancy;
    const bool filterShelf = spectrumJudged && band.hasShelf && band.steepnessDbPerKHz >= steepestNaturalFallDbPerKHz;
    const bool encoderBand = band.halfPowerHz >= lossyCutoffLowestHz && band.halfPowerHz <= lossyCutoffHighestHz;
    const bool edgeNearTheTop = report.sampleRate <= highestFlareJudgedRate && band.halfPowerHz > lossyCutoffHighestHz
                                && band.halfPowerHz <= highestCodedShareOfNyquist * report.sampleRate / 2;
    const bool encoderFlares = edgeNearTheTop && report.flareShare.value_or(0) >= encoderFlareShare;
    const bool encoderScraps = edgeNearTheTop && band.noiseFloorDb >= roundingFloorDb + encoderScrapsAboveRoundingDb
                               && band.floorFallDb >= encoderScrapsFallDb && band.shelfHeightDb <= tallestEncoderScrapsShelfDb;
    if (!lossyFormat && filterShelf && (encoderBand || encoderFlares || encoderScraps)) {
        report.findings.append(AuthenticityVerdict::lossyOrigin);
        report.confidence = shelfConfidence(band);
        if (encoderBand)
            report.reason = QStringLiteral("The content stops at %1 with a %2 dB shelf above it, the band a lossy encoder keeps.")
                                .arg(kiloHertz(band.halfPowerHz)).arg(band.shelfHeightDb, 0, 'f', 0);
        else if (encoderFlares)
            report.reason = QStringLiteral("The content stops at %1, and above it %2 % of the short-time cells flare up out of "
                                           "the floor: bands a lossy encoder codes now and then.")
                                .arg(kiloHertz(band.halfPowerHz)).arg(100 * *report.flareShare, 0, 'f', 1);
        else
            report.reason = QStringLiteral("The content stops at %1 with scraps %2 dB under it that fade upwards, %3 dB over "
                                           "the rounding noise: what a lossy encoder leaves above its band.")
                                .arg(kiloHertz(band.halfPowerHz)).arg(band.shelfHeightDb, 0, 'f', 0)
                                .arg(band.noiseFloorDb - roundingFloorDb, 0, 'f', 0);
    } else if (filterShelf) {
        report.likelySourceRate = resampledSourceRate(band.halfPowerHz, report.sampleRate);
        if (report.likelySourceRate) {
            report.findings.append(AuthenticityVerdict::upsampled);
            report.confidence = shelfConfidence(band);
            report.reason = QStringLiteral("The content stops at %1, the edge of a %2 source, in a %3 file.")
                                .arg(kiloHertz(band.halfPowerHz), kiloHertz(*report.likelySourceRate),
                                     kiloHertz(report.sampleRate));
        }
    }

    const std::optional<int> effective = bits.effectiveBitDepth();
    if (effective && *effective < report.storedBitDepth && bits.nonZeroSampleCount() >= fewestJudgedSamples) {
        const bool first = report.findings.isEmpty();
        report.findings.append(AuthenticityVerdict::paddedBitDepth);
        if (first) {
            report.confidence = 0.99;
            report.reason = QStringLiteral("Every sample fits in %1 of the %2 stored bits.").arg(*effective).arg(report.storedBitDepth);
        }
    }

    if (!report.findings.isEmpty()) {
        report.verdict = report.findings.first();
        return;
    }
    if (!spectrumJudged) {
        report.reason = QStringLiteral("Too few frequencies to judge: the audio is a handful of tones.");
        return;
    }
    // Without a shelf the content seems to reach the top, unless it has faded into the rounding noise
    // below it: then where it ends cannot be seen.
    if (!band.hasShelf && band.topLevelDb < roundingFloorDb + visibleAboveRoundingDb) {
        report.reason = QStringLiteral("Too quiet at the top of the band to judge: the content fades into the noise "
                                       "of %1-bit samples.").arg(report.effectiveBitDepth.value_or(report.storedBitDepth));
        return;
    }
    report.verdict = AuthenticityVerdict::genuine;
    report.confidence = band.hasShelf ? 0.8 : 0.9;
    report.reason = QStringLiteral("The content reaches %1 and uses all %2 bits.").arg(kiloHertz(band.cutoffHz)).arg(report.storedBitDepth);
}

void judgeGrid(AudioAuthenticityReport& report, const TransformGridSearch::Grid& grid, std::int64_t stretchStart)
{
    report.transformGridLength = grid.frameLength;
    report.transformGridOffset = static_cast<int>((stretchStart + grid.offset) % grid.frameLength);
    report.transformGridScore = grid.score();
    if (grid.score() < encoderGridScore)
        return;
    report.findings.prepend(AuthenticityVerdict::lossyOrigin);
    report.verdict = AuthenticityVerdict::lossyOrigin;
    report.confidence = std::clamp(0.5 + grid.score() * 2, 0.5, 0.95);
    report.reason = QStringLiteral("The samples fall on the frame grid of a lossy encoder's transform: on frames of %1 samples "
                                   "from sample %2, %3 % of the upper band's coefficients are empty, against %4 % off that grid.")
                        .arg(grid.frameLength).arg(*report.transformGridOffset)
                        .arg(100 * grid.emptyShare, 0, 'f', 1).arg(100 * grid.usualShare, 0, 'f', 1);
}

} // namespace

AudioAuthenticityReport AudioAuthenticityAnalyzer::analyze(const ZorvFilePath& path) const
{
    std::optional<AudioFile> file;
    std::optional<WindowReader> reader;
    try {
        file.emplace(path);
        const AudioFile::FileFormat& format = file->fileFormat();
        if (format.sampleRate <= 0 || format.channelCount <= 0)
            throw AnalysisError(QStringLiteral("The file “%1” names no sample rate or channels.").arg(path.displayName()));
        reader.emplace(path, *file, format.pcmBitsPerChannel());
    } catch (const AudioFile::OpenError& error) {
        throw AnalysisError(error.description());
    }

    const double rate = reader->sampleRate();
    const std::int64_t length = reader->length();
    const int windowCount = std::max(m_options.windowCount, 1);
    const auto windowFrames = std::max<std::int64_t>(std::llround(m_options.windowSeconds * rate), 1);
    // A track not much longer than the windows together is read whole: no seeking, nothing left out.
    if (length <= 0 || length <= windowFrames * windowCount * 3 / 2) {
        reader->readWindow(0, length > 0 ? length : windowFrames * windowCount);
    } else {
        for (int i = 0; i < windowCount; ++i)
            reader->readWindow((2 * i + 1) * length / (2 * windowCount) - windowFrames / 2, windowFrames);
    }

    const Measurements& measured = reader->measurements();
    if (measured.frames == 0)
        throw AnalysisError(QStringLiteral("The file “%1” holds no audio.").arg(path.displayName()));

    AudioAuthenticityReport report;
    report.sampleRate = rate;
    report.storedBitDepth = file->fileFormat().bitsPerChannel;
    report.effectiveBitDepth = report.storedBitDepth > 0 ? reader->bitDepth().effectiveBitDepth() : std::nullopt;
    report.analysedSeconds = measured.frames / rate;
    const double meanSquare = measured.squareSum / (static_cast<double>(measured.frames) * reader->channels());
    report.levelDb = meanSquare > 0 ? 10 * std::log10(meanSquare) : -300;
    report.fakeStereo = reader->channels() >= 2 && measured.anyNonZero && !measured.channelsDiffer;
    if (const std::optional<FileAttributeReader::Attributes> attributes = FileAttributeReader::read(path)) {
        report.fileSizeBytes = attributes->size;
        report.fileModifiedAt = attributes->modified;
    }

    const EffectiveBandwidth band = EffectiveBandwidth::measure(reader->spectrum().meanPower(), reader->spectrum().binWidthHz());
    report.bandwidthHz = band.cutoffHz;
    report.halfPowerHz = band.halfPowerHz;
    report.noiseFloorDb = band.noiseFloorDb;
    report.shelfHeightDb = band.shelfHeightDb;
    report.steepnessDbPerKHz = band.steepnessDbPerKHz;
    // Lossy and floating-point sources have no rounding step of their own; 24 bits stands in for them.
    const int roundingBits = std::clamp(report.effectiveBitDepth.value_or(24), 1, 24);
    if (band.hasShelf && reader->upperBand())
        report.flareShare = reader->upperBand()->flareShare(band.cutoffHz + flareCheckAboveCutoffHz,
                                                            reader->upperBand()->quantizationFloorDb(roundingBits));
    judge(report, band, reader->spectrum().quantizationFloorDb(roundingBits), reader->bitDepth(),
          report.storedBitDepth == 0, file->fileFormat().codecName);
    // The costliest measure runs last, and only where the others found a file that seems whole.
    const bool seemsWhole = report.verdict == AuthenticityVerdict::genuine || report.verdict == AuthenticityVerdict::paddedBitDepth;
    if (seemsWhole && !reader->stretchLeft().empty()) {
        TransformGridSearch search(rate, std::ldexp(1.0, 1 - roundingBits));
        if (const std::optional<TransformGridSearch::Grid> grid = search.search(reader->stretchLeft(), reader->stretchRight()))
            judgeGrid(report, *grid, reader->stretchStart());
    }
    return report;
}
