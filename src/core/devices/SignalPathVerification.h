#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The proof of a signal path: what reached the device compared with the file. A plain value.
struct SignalPathVerification {
    // The stage names alteredBy uses.
    static constexpr const char* volumeStage = "volume";
    static constexpr const char* equaliserStage = "equaliser";
    static constexpr const char* mixedStage = "mixedWithOtherStreams";
    // "resampled (96000 → 48000)".
    static QString resampledStage(double fromHz, double toHz);
    // "format (24 → 16 bits)".
    static QString formatStage(int fromBits, int toBits);
    // "channels (1 → 2)".
    static QString channelsStage(int from, int to);

    bool bitPerfect = false;
    QStringList alteredBy; // what changed the samples, as far as it can be told; empty when bit-perfect
    // "monitorCapture": played and recorded from the sound server's sink monitor; "kernelParameters":
    // the hardware's parameters of the open direct stream; "alsaParameters": alsa-lib's, when plugins
    // stand between and the kernel's cannot be read.
    QString method;
    QString device;        // the sink's name, or "alsa:…"
    double fileRateHz = 0;
    int fileBits = 0;      // 0 for lossy files
    int fileChannels = 0;
    double deviceRateHz = 0;
    QString deviceFormat;  // "s16le" (sound server), "S24_3LE" (ALSA)
    int deviceChannels = 0;
    qint64 comparedFrames = 0; // monitorCapture: frames found equal, or compared until the first difference
    QString note;          // one English sentence on how the verdict was reached
    QDateTime takenAt;     // when the check was made (UTC), for "verified … ago"
};
