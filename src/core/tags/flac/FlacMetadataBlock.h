#pragma once

#include <QByteArrayView>

#include <cstdint>
#include <optional>

// The 4-byte header in front of each FLAC metadata block: last-block flag, type and 24-bit body length.
struct FlacMetadataBlock {
    enum Type { streamInfo = 0, padding = 1, vorbisComment = 4, cueSheet = 5, picture = 6 };

    static constexpr qsizetype headerSize = 4;
    static constexpr std::uint32_t maximumBodyLength = 0xFF'FFFF;
    // Real files carry a handful of blocks; a reader gives up after this many so that a hostile file
    // cannot keep it walking.
    static constexpr int maximumBlockCount = 4096;

    int type = 0;
    bool isLast = false;
    std::uint32_t bodyLength = 0;

    // `bytes` must hold at least headerSize bytes.
    static FlacMetadataBlock parseHeader(QByteArrayView bytes);
    static bool hasSignature(QByteArrayView bytes) { return bytes.startsWith("fLaC"); }

    // Calls visit(block, body) for each block of a file held in memory, from after the signature up to
    // the last block; stops quietly at a block that runs past the end of the bytes.
    template <typename Visitor>
    static void forEachBlock(QByteArrayView file, Visitor&& visit)
    {
        qint64 position = 4;
        for (int blockIndex = 0; blockIndex < maximumBlockCount; ++blockIndex) {
            if (position + headerSize > file.size())
                return;
            const FlacMetadataBlock block = parseHeader(file.sliced(position));
            const qint64 bodyStart = position + headerSize;
            if (bodyStart + block.bodyLength > file.size())
                return;
            visit(block, file.sliced(bodyStart, block.bodyLength));
            position = bodyStart + block.bodyLength;
            if (block.isLast)
                return;
        }
    }
};
