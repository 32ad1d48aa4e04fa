#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// Inflates zlib streams (RFC 1950), as compressed ID3v2 frames carry them. Stateless; any thread.
class ZlibInflater {
public:
    // The whole inflated stream; nothing when the bytes are not one complete zlib stream or would inflate
    // to more than `limit` bytes (a small frame must not blow up into gigabytes).
    static std::optional<QByteArray> inflate(QByteArrayView compressed, qsizetype limit);
};
