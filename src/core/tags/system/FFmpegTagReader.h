#pragma once

#include "kit/files/ZorvFilePath.h"

#include "core/tags/AudioTagMetadata.h"

#include <QString>

// Reads title, artist, album, genre, year, track number, comment and embedded artwork of any container
// FFmpeg can open (M4A/AAC/ALAC, WAV, AIFF, CAF, …) from its container and stream metadata and its
// attached-picture stream. Album artist and disc number come only from the formats whose tags carry
// them by name (Vorbis comments, APEv2: the Ogg, WavPack, Monkey's Audio, TTA and DSD files). Stateless;
// any thread.
class FFmpegTagReader {
public:
    enum class Fields {
        common,           // the fields every container names alike
        withAlbumArtistAndDisc,
    };

    // Never fails: a file that cannot be opened gives the empty record, and a field that cannot be read
    // is absent.
    static AudioTagMetadata read(const ZorvFilePath& path, Fields fields = Fields::common);
};
