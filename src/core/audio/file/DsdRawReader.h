#pragma once

#include "core/audio/file/OpenedAudioStream.h"
#include "kit/files/ZorvFilePath.h"

#include <QFile>

#include <cstdint>
#include <memory>
#include <vector>

// The one-bit samples of a DSD file (DSF or DSDIFF) as they are stored, without decoding: for DSD over
// PCM. Bytes come out interleaved by channel in pairs (two bytes of channel 0, two of channel 1, …),
// each byte's earliest bit most significant, whatever order the file keeps them in. One thread.
//
// DSF is read here block by block, since FFmpeg's demuxer cuts the last block of a planar file short
// as if it were interleaved (its second channel's audio is lost); the padding of that block is
// dropped. Other containers (DSDIFF) come through FFmpeg's demuxer.
class DsdRawReader {
public:
    // Throws AudioFile::OpenError for files that are not DSD or cannot be read.
    explicit DsdRawReader(const ZorvFilePath& path);

    double dsdRate() const { return m_dsdRate; } // bits per second and channel: 2822400 for DSD64
    int channelCount() const { return m_channels; }

    // Up to `maxPairs` byte pairs of every channel into `pairs` (2 × channelCount bytes each); returns
    // how many, 0 at the end. A last odd byte is completed with DSD silence.
    std::size_t read(std::uint8_t* pairs, std::size_t maxPairs);

private:
    bool refill();
    bool refillFromDsf();
    bool refillFromDemuxer();
    void openDsf(const ZorvFilePath& path);

    std::unique_ptr<OpenedAudioStream> m_stream; // none for DSF
    std::unique_ptr<QFile> m_dsf;
    std::size_t m_blockSize = 0; // DSF: bytes of one channel in one block
    double m_dsdRate = 0;
    int m_channels = 0;
    bool m_leastSignificantFirst = false;
    bool m_planar = false;
    std::int64_t m_bytesLeft = -1; // per channel; −1 when the file does not say
    std::vector<std::vector<std::uint8_t>> m_pending; // per channel, in order, MSB first
    std::size_t m_pendingAt = 0;
    bool m_ended = false;
};
