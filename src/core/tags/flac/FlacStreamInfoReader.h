#pragma once

#include "kit/files/ZorvFilePath.h"

#include "core/tags/FLACStreamInfo.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// Reads the stream parameters from the STREAMINFO block that must follow the "fLaC" signature.
// Stateless; any thread.
class FlacStreamInfoReader {
public:
    // The signature, one block header and STREAMINFO's first 34 bytes.
    static constexpr qsizetype requiredBytes = 42;

    // Reads only the first 42 bytes; nothing on any failure (open, read, format).
    static std::optional<FLACStreamInfo> read(const ZorvFilePath& path);
    // The first bytes of a file; nothing when fewer than 42, without the signature or when the first
    // block is not STREAMINFO.
    static std::optional<FLACStreamInfo> parse(QByteArrayView bytes);
};
