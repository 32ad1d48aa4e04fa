/*
 * Holds the per-format facts that conversion and stream setup rely on: storage size, printable
 * name and audible depth, plus the choice of format for a source's bit depth. Each function is a
 * pure mapping without state.
 */
#include "core/audio/output/AudioSampleFormat.h"

int bytesPerSample(AudioSampleFormat format)
{
    switch (format) {
    case AudioSampleFormat::float32: return 4;
    case AudioSampleFormat::signed16: return 2;
    case AudioSampleFormat::signed24: return 3;
    case AudioSampleFormat::signed32: return 4;
    case AudioSampleFormat::signed24in32: return 4;
    }
    // Reached only by a value outside the enumeration.
    return 4;
}

QString sampleFormatName(AudioSampleFormat format)
{
    switch (format) {
    case AudioSampleFormat::float32: return QStringLiteral("float32le");
    case AudioSampleFormat::signed16: return QStringLiteral("s16le");
    case AudioSampleFormat::signed24: return QStringLiteral("s24le");
    case AudioSampleFormat::signed32: return QStringLiteral("s32le");
    case AudioSampleFormat::signed24in32: return QStringLiteral("s24-32le");
    }
    return {};
}

AudioSampleFormat sampleFormatForSourceBits(int bitsPerChannel)
{
    if (bitsPerChannel <= 0)
        return AudioSampleFormat::float32;
    // Each limit is inclusive and rounds up to the next container: a 20-bit source takes signed24,
    // and 25 bits or more take signed32.
    if (bitsPerChannel <= 16)
        return AudioSampleFormat::signed16;
    if (bitsPerChannel <= 24)
        return AudioSampleFormat::signed24;
    return AudioSampleFormat::signed32;
}

int significantBits(AudioSampleFormat format)
{
    switch (format) {
    case AudioSampleFormat::float32: return 0;
    case AudioSampleFormat::signed16: return 16;
    case AudioSampleFormat::signed24: return 24;
    case AudioSampleFormat::signed32: return 32;
    // The padding byte does not count, so this is not eight times bytesPerSample().
    case AudioSampleFormat::signed24in32: return 24;
    }
    return 0;
}
