#pragma once

#include "kit/files/ZorvFilePath.h"

#include <QString>

#include <cstdint>

// SHA-256 digests of files as 64 lower-case hexadecimal digits. Stateless and callable from any thread;
// both operations throw ZorvFileError when the file cannot be opened or read.
class ZorvChecksum {
public:
    static constexpr std::int64_t defaultChunkSize = 1 << 20;

    // Digest of the whole file, read in chunks of chunkSize bytes.
    static QString sha256(const ZorvFilePath& path, std::int64_t chunkSize = defaultChunkSize);

    // Digest over the file size (8 bytes, little-endian), the first sampleBytes bytes and the last
    // sampleBytes bytes; the two samples overlap for files shorter than twice sampleBytes.
    static QString partialFingerprint(const ZorvFilePath& path, std::int64_t sampleBytes);
};
