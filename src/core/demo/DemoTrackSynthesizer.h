#pragma once

#include <QString>

#include <cstdint>
#include <utility>

// Synthesises the 14-second, 96 kHz / 24-bit stereo demo track (four seven-note chords over a pulsing
// 55 Hz bass) and its synced lyrics, so that an empty library has something worth playing.
// Stateless; meant for a background thread.
class DemoTrackSynthesizer {
public:
    static constexpr int sampleRate = 96000;
    static constexpr int bitsPerSample = 24;
    static constexpr std::int64_t frameCount = 1'344'000;
    static constexpr qsizetype blockFrames = 8192;

    // Writes the WAV file and its .lrc beside it into `folder` (created when missing) and returns the WAV
    // path. Throws ZorvFileError when the folder or the file cannot be written; a failure to write the
    // lyrics is ignored.
    static QString generateSampleHiResWAV(const QString& folder);

    static QString wavFileName();
    static QString lyricsText();

    // Frames [first, first + count) of the signal, computed with phase rotations instead of one sine per
    // sample and partial: the hot loop.
    static void render(std::int64_t first, qsizetype count, float* left, float* right);
    // One frame straight from the formula; render() must agree with it.
    static std::pair<float, float> referenceFrame(std::int64_t frame);
};
