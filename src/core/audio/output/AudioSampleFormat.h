#pragma once

#include <QString>

// Sample formats an output stream can carry. Integer formats are little-endian; signed24 is packed
// (three bytes a sample).
enum class AudioSampleFormat {
    float32,
    signed16,
    signed24,
    signed32,
};

int bytesPerSample(AudioSampleFormat format);
// "float32le", "s16le", "s24le", "s32le": the names the sound server's tools use.
QString sampleFormatName(AudioSampleFormat format);
// The stream format that carries a source of `bitsPerChannel` bits unchanged: s16 up to 16 bits, s24
// up to 24, s32 up to 32, float32 for sources without an integer depth (lossy codecs, float PCM: 0).
AudioSampleFormat sampleFormatForSourceBits(int bitsPerChannel);
