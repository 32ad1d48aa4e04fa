#pragma once

#include "kit/checksum/ZorvChecksum.h"

#include "kit/files/ZorvFilePath.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// SHA-256 digests of the files that have a byte-identical partner, without hashing every copy.
//
// The files of a set are read side by side, one chunk at a time, and compared byte for byte; a chunk
// shared by several files is hashed once for all of them, and a file stops being read at the first chunk
// that no other file of its set shares. The digest given to a file is therefore its own SHA-256, the
// same as ZorvChecksum::sha256 computes, while a set of copies costs one hash and a set of files that
// differ half-way costs half a read each.
class ZorvIdenticalFileDigests {
public:
    using Digests = std::vector<std::optional<QString>>;

    // For every set of paths, in the same order, the digest (64 lower-case hexadecimal digits) of each
    // file that is byte for byte equal to another file of its set, and nothing for a file unlike every
    // other file of its set or one that cannot be read or changes while it is read. Sets are started in
    // the order given and worked on with one thread per core. Blocking; callable from any thread.
    static std::vector<Digests> of(const std::vector<QList<ZorvFilePath>>& sets,
                                   std::int64_t chunkSize = ZorvChecksum::defaultChunkSize);
};
