/*
 * Builds a DSF file in memory, without any outside tool. One channel is modulated into a padded
 * bit stream, its blocks are repeated for each channel in turn, and the chunk headers are written
 * in front with sizes taken from the finished audio.
 */
#include "support/DsdFixtures.h"

#include <cmath>
#include <numbers>

namespace {

constexpr int blockSize = 4096;

// One channel's bytes, padded to whole blocks.
QByteArray modulated(int rate, std::int64_t samples, double toneHz, std::int64_t paddedBytes)
{
    // A tone starts from zero bytes because the loop below just sets bits; silence is complete as
    // filled, padding included.
    QByteArray bytes(paddedBytes, toneHz > 0 ? char(0) : char(0x69));
    if (toneHz <= 0)
        return bytes;
    // The integrator sums the input minus the previous output, so the density of ones follows the
    // sine. The first input is 0, which gives a one; the integrator then falls to about -1 and the
    // second bit is zero.
    double integrator = 0, output = 0;
    for (std::int64_t i = 0; i < samples; ++i) {
        const double input = 0.5 * std::sin(2 * std::numbers::pi * toneHz * static_cast<double>(i) / rate);
        integrator += input - output;
        output = integrator >= 0 ? 1.0 : -1.0;
        if (output > 0)
            bytes[qsizetype(i / 8)] = char(static_cast<unsigned char>(bytes[qsizetype(i / 8)]) | 1u << (i % 8));
    }
    // Past the end the pattern of silence, as recorders pad.
    for (std::int64_t i = (samples + 7) / 8; i < paddedBytes; ++i)
        bytes[qsizetype(i)] = char(0x69);
    return bytes;
}

} // namespace

QByteArray dsfFile(int rate, int channels, std::int64_t samplesPerChannel, double toneHz)
{
    const std::int64_t bytesPerChannel = (samplesPerChannel + 7) / 8;
    // Both divisions round up: 40000 samples are 5000 bytes, hence 2 blocks or 8192 bytes per
    // channel.
    const std::int64_t blocks = (bytesPerChannel + blockSize - 1) / blockSize;
    const QByteArray channel = modulated(rate, samplesPerChannel, toneHz, blocks * blockSize);
    QByteArray audio;
    for (std::int64_t block = 0; block < blocks; ++block)
        for (int c = 0; c < channels; ++c)
            audio.append(channel.mid(block * blockSize, blockSize));

    QByteArray bytes;
    // Appends the low `size` bytes of a value, least significant first: 4096 in 4 bytes becomes 00
    // 10 00 00.
    const auto put = [&](std::uint64_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.append(char(value >> (8 * i) & 0xff));
    };
    bytes.append("DSD ");
    put(28, 8);
    put(28 + 52 + 12 + audio.size(), 8);
    put(0, 8); // no metadata
    bytes.append("fmt ");
    put(52, 8);
    put(1, 4);                     // format version
    put(0, 4);                     // raw DSD
    put(channels == 2 ? 2 : 1, 4); // channel type: stereo or mono
    put(channels, 4);
    put(rate, 4);
    put(1, 4); // one bit a sample, least significant first
    // The count without padding, which lets a reader stop before the filler in the last block.
    put(samplesPerChannel, 8);
    put(blockSize, 4);
    put(0, 4);
    bytes.append("data");
    // The chunk's size includes its own 12-byte header.
    put(12 + audio.size(), 8);
    bytes.append(audio);
    return bytes;
}
