#pragma once

#include <QString>

// Sample formats an output stream can carry. Integer formats are little-endian; signed24 is packed
// (three bytes a sample), signed24in32 holds 24 bits in the low three bytes of four (sign-extended), as
// many sound cards take them.
enum class AudioSampleFormat {
    float32,
    signed16,
    signed24,
    signed32,
    signed24in32,
};

int bytesPerSample(AudioSampleFormat format);
// "float32le", "s16le", "s24le", "s32le", "s24-32le": the names the sound server's tools use.
QString sampleFormatName(AudioSampleFormat format);
// The stream format that carries a source of `bitsPerChannel` bits unchanged: s16 up to 16 bits, s24
// up to 24, s32 up to 32, float32 for sources without an integer depth (lossy codecs, float PCM: 0).
AudioSampleFormat sampleFormatForSourceBits(int bitsPerChannel);
// The bits of a sample that carry audio: 16, 24 or 32; 0 for float32.
int significantBits(AudioSampleFormat format);
