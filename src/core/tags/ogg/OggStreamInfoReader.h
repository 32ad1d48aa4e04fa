#pragma once

#include "kit/files/ZorvFilePath.h"

#include <QString>

#include <optional>

// What a scan needs to know of an Ogg Vorbis or Opus file without opening a decoder: the codec, the rate
// and channels from the identification header on the first page, and the length from the granule
// position of the stream's last page (for Opus less the pre-skip, at its 48 kHz). Reads the first page
// and the file's last 66 KB (the longest page there can be); the pages it uses must pass their CRC, and
// the last must end the file. Stateless; any thread.
class OggStreamInfoReader {
public:
    struct Info {
        QString codecName; // "vorbis" or "opus", as FFmpeg names them
        double sampleRate = 0; // what the decoder puts out: Opus always 48 kHz
        int channels = 0;
        double duration = 0;   // seconds
    };

    // Nothing for another mapping (Ogg FLAC, Speex), a chained or multiplexed file, a damaged start or
    // end, or bytes after the last page: the caller asks the decoder.
    static std::optional<Info> read(const ZorvFilePath& path);
};
