#pragma once

#include <QByteArray>

#include <cstdint>

// A DSF file as a DSD recorder writes it: the "DSD ", "fmt " and "data" chunks, each channel's one-bit
// samples least significant first in blocks of 4096 bytes, the last block padded. `toneHz` 0 gives DSD
// silence (the alternating pattern 0x69); otherwise a half-scale sine, the same in every channel, made
// by a first-order sigma-delta modulator.
QByteArray dsfFile(int rate, int channels, std::int64_t samplesPerChannel, double toneHz = 0);
