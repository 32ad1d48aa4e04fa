/*
 * Renders a fixed signal as floating-point samples, streams it block by block into a WAV file and
 * then writes the lyrics beside it. generateSampleHiResWAV() asks render() for each block,
 * render() cuts the block at the bass strikes, and renderSegment() fills each piece with rotating
 * oscillators. referenceFrame() computes the same signal with direct sines. Both paths share the
 * chord table, the per-note functions, envelope() and mix(), but each spells out the bass and the
 * tremolo depth, so those must be changed in both places.
 */
#include "core/demo/DemoTrackSynthesizer.h"

#include "core/audio/file/WavFileWriter.h"
#include "kit/files/ZorvFileError.h"
#include "kit/files/ZorvSaveFile.h"

#include <QDir>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int notesPerChord = 7;
// Frequencies in Hz, one row per chord, rising from left to right. The column also picks a note's
// loudness, tremolo rate and detuning.
constexpr std::array<std::array<double, notesPerChord>, 4> chords = {{
    {65.41, 130.81, 196.0, 246.94, 329.63, 493.88, 987.77},
    {55.0, 110.0, 164.81, 220.0, 261.63, 392.0, 783.99},
    {87.31, 174.61, 220.0, 261.63, 329.63, 523.25, 1046.5},
    {98.0, 146.83, 196.0, 246.94, 329.63, 587.33, 1174.66},
}};
constexpr double chordSeconds = 3.5;
// Four chords of 3.5 s, which must stay equal to frameCount / sampleRate: 1,344,000 / 96,000 = 14.
constexpr double durationSeconds = 14.0;
constexpr std::int64_t framesPerChord = 336'000;     // 3.5 s
// A chord holds exactly seven strikes, so a chord change always falls on a strike boundary and
// cutting at strikes is enough to keep one chord per segment.
constexpr std::int64_t framesPerBassStrike = 48'000; // 0.5 s
constexpr double twoPi = 2 * std::numbers::pi;

double amplitude(int note) { return 0.2 / (note + 1); }
double tremoloRate(int note) { return 0.4 + 0.17 * note; }
// Shifts the right channel by 0.12 %, up for even notes and down for odd ones, so the two channels
// drift against each other: 110 Hz as note 1 becomes about 109.87 Hz.
double detune(int note) { return note % 2 == 0 ? 1.0012 : 0.9988; }

int chordAt(double t)
{
    // The limit keeps the index in the table at 14 s and beyond, where the division alone would
    // give 4.
    return std::min(static_cast<int>(t / chordSeconds), 3);
}

double envelope(double t, int chord)
{
    // Time since the chord began. The product fades the whole track in over 0.5 s and out over the
    // last 0.8 s, and each chord in and out over 0.35 s. It is 0 where chords meet, so the jump in
    // frequencies makes no click. At t = 3.6 s, u is 0.1 and the result is 0.1 / 0.35 · 0.72 ≈
    // 0.206.
    const double u = t - chordSeconds * chord;
    return std::min(2 * t, 1.0) * std::min((durationSeconds - t) / 0.8, 1.0) * std::min(u / 0.35, 1.0)
         * std::min((chordSeconds - u) / 0.35, 1.0) * 0.72;
}

std::pair<float, float> mix(double e, double bass, double left, double right)
{
    // The sums and the envelope are rounded to single precision before they meet.
    const auto envelope32 = static_cast<float>(e);
    return {envelope32 * static_cast<float>(bass + left), envelope32 * static_cast<float>(bass + right)};
}

// sin(2π·f·t) advanced one frame at a time by rotating (sin, cos); reseeded at every segment so that
// rounding cannot build up.
struct Oscillator {
    double sine = 0, cosine = 1, stepSine = 0, stepCosine = 1;

    // Takes the phase from the absolute frame number, so a segment continues the wave without
    // knowing anything about the one before it.
    void seed(double frequency, std::int64_t frame)
    {
        const double phase = twoPi * frequency * (static_cast<double>(frame) / DemoTrackSynthesizer::sampleRate);
        sine = std::sin(phase);
        cosine = std::cos(phase);
        const double step = twoPi * frequency / DemoTrackSynthesizer::sampleRate;
        stepSine = std::sin(step);
        stepCosine = std::cos(step);
    }

    void advance()
    {
        // The angle-sum formulas for sine and cosine. The new sine is held back because the cosine
        // still needs the old one.
        const double nextSine = sine * stepCosine + cosine * stepSine;
        cosine = cosine * stepCosine - sine * stepSine;
        sine = nextSine;
    }
};

// Renders frames that share one chord and one bass strike.
void renderSegment(std::int64_t first, qsizetype count, float* left, float* right)
{
    // The chord is chosen once, from the first frame, and the bass decay is never restarted below;
    // a segment that crossed a strike boundary would therefore come out wrong.
    const double t0 = static_cast<double>(first) / DemoTrackSynthesizer::sampleRate;
    const int chord = chordAt(t0);
    std::array<Oscillator, notesPerChord> leftTones, rightTones, tremolos;
    for (int i = 0; i < notesPerChord; ++i) {
        leftTones[i].seed(chords[chord][i], first);
        rightTones[i].seed(chords[chord][i] * detune(i), first);
        tremolos[i].seed(tremoloRate(i), first);
    }
    Oscillator bassTone;
    bassTone.seed(55, first);
    // Falls from 1 at the strike to e^-6.5, about 0.0015, just before the next. The loop
    // multiplies by a constant factor instead of calling exp() for each frame.
    double bassDecay = std::exp(-6.5 * static_cast<double>(first % framesPerBassStrike) / framesPerBassStrike);
    const double bassDecayStep = std::exp(-6.5 / framesPerBassStrike);

    for (qsizetype n = 0; n < count; ++n) {
        double sumLeft = 0, sumRight = 0;
        for (int i = 0; i < notesPerChord; ++i) {
            // The tremolo moves the gain between half and all of the note's amplitude.
            const double gain = amplitude(i) * (0.75 + 0.25 * tremolos[i].sine);
            sumLeft += gain * leftTones[i].sine;
            sumRight += gain * rightTones[i].sine;
            leftTones[i].advance();
            rightTones[i].advance();
            tremolos[i].advance();
        }
        const double bass = 0.22 * bassTone.sine * bassDecay;
        bassTone.advance();
        bassDecay *= bassDecayStep;
        const double t = static_cast<double>(first + n) / DemoTrackSynthesizer::sampleRate;
        std::tie(left[n], right[n]) = mix(envelope(t, chord), bass, sumLeft, sumRight);
    }
}

} // namespace

QString DemoTrackSynthesizer::wavFileName()
{
    return QStringLiteral("01 - Zorvantis Acoustic Lab - Deep Emerald Nocturne (96kHz 24-bit).wav");
}

QString DemoTrackSynthesizer::lyricsText()
{
    // From the second line on, the times are the chord starts at 3.5, 7 and 10.5 s; they must
    // follow if chordSeconds changes.
    return QStringLiteral("[ti:Deep Emerald Nocturne (96kHz 24-bit)]\n"
                          "[ar:Zorvantis Acoustic Lab]\n"
                          "[al:ZorvMusic Hi-Res Reference]\n"
                          "[00:00.20]ZorvMusic Hi-Res Lossless Reference Signal · 96 kHz / 24-bit Stereo\n"
                          "[00:03.50]Warm low-end harmonics sweep across the 32-band FFTW spectrum analyzer\n"
                          "[00:07.00]Try toggling the 10-Band Parametric EQ presets or switching your PulseAudio "
                          "output device\n"
                          "[00:10.50]Deep Emerald Nocturne fading smoothly to silence — ready for your music library");
}

std::pair<float, float> DemoTrackSynthesizer::referenceFrame(std::int64_t frame)
{
    const double t = static_cast<double>(frame) / sampleRate;
    const int chord = chordAt(t);
    double left = 0, right = 0;
    for (int i = 0; i < notesPerChord; ++i) {
        const double gain = amplitude(i) * (0.75 + 0.25 * std::sin(twoPi * tremoloRate(i) * t));
        left += gain * std::sin(twoPi * chords[chord][i] * t);
        right += gain * std::sin(twoPi * chords[chord][i] * detune(i) * t);
    }
    const double twoT = 2 * t;
    // The fractional part of 2t is the position within the half-second strike, the same value
    // renderSegment() gets from first % framesPerBassStrike.
    const double bass = 0.22 * std::sin(twoPi * 55 * t) * std::exp(-6.5 * (twoT - std::floor(twoT)));
    return mix(envelope(t, chord), bass, left, right);
}

void DemoTrackSynthesizer::render(std::int64_t first, qsizetype count, float* left, float* right)
{
    for (qsizetype done = 0; done < count;) {
        const std::int64_t frame = first + done;
        // The first frame of the next strike. A block of 8192 frames starting at 40,960 is
        // rendered as 7040 frames up to 48,000 and then 1152 more.
        const std::int64_t strikeEnd = (frame / framesPerBassStrike + 1) * framesPerBassStrike;
        const qsizetype length = std::min<qsizetype>(count - done, strikeEnd - frame);
        renderSegment(frame, length, left + done, right + done);
        done += length;
    }
}

QString DemoTrackSynthesizer::generateSampleHiResWAV(const QString& folder)
{
    if (!QDir().mkpath(folder))
        throw ZorvFileError(QStringLiteral("The folder “%1” couldn’t be created.").arg(folder));
    const QString path = QDir(folder).filePath(wavFileName());

    WavFileWriter writer(path, sampleRate, 2, bitsPerSample);
    std::vector<float> left(blockFrames), right(blockFrames);
    // These pointers stay valid through the loop because the two vectors are never resized.
    const std::array<const float*, 2> channels = {left.data(), right.data()};
    for (std::int64_t frame = 0; frame < frameCount; frame += blockFrames) {
        // 1,344,000 is not a multiple of 8192: after 164 full blocks the last one has 512 frames.
        const qsizetype count = std::min<qsizetype>(blockFrames, frameCount - frame);
        render(frame, count, left.data(), right.data());
        writer.write(channels, count);
    }
    writer.finish();

    // Reached only once the WAV is finished, since an exception from the writer leaves the
    // function first. Replacing just the extension gives both files the same base name.
    QSaveFile lyrics(path.left(path.lastIndexOf(u'.')) + QStringLiteral(".lrc"));
    if (zorvOpenForReplacement(lyrics)) {
        lyrics.write(lyricsText().toUtf8());
        lyrics.commit();
    }
    return path;
}
