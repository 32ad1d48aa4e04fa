#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// An album image made for a test: one tone per track, each of its own pitch so that a recording shows
// which track played, lengths in whole CD frames (75 a second) so that a sheet can place them exactly.
struct CueToneImage {
    QString path;
    int sampleRate = 44100;
    std::vector<int> trackCdFrames; // the length of each track

    // Where track `number` (from 1) begins, in CD frames and in samples.
    int startCdFrame(int number) const;
    std::int64_t startSample(int number) const;
    std::int64_t totalSamples() const;

    // Made with sox (and flac for a .flac path); the format follows the extension.
    static CueToneImage make(const QString& path, std::vector<int> trackCdFrames, int sampleRate = 44100, int bits = 16);
    // A sheet for it naming `fileName`, its tracks "Tone N" by "Performer N" (or `titles`), with INDEX 01
    // at each track's start.
    QString sheet(const QString& fileName, const QStringList& titles = {}) const;
    // mm:ss:ff of a CD frame count.
    static QString cueTime(int cdFrames);
};
