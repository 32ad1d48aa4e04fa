/*
 * Turns the metadata FFmpeg exposes for one opened file into an AudioTagMetadata record. Each text
 * field passes through one lookup, which prefers the container's dictionary to the first audio
 * stream's; blank results for plain text fields are then dropped, while years, positions and gain
 * figures go on to their own parsers. Artwork comes from a separate walk over the streams. The
 * results are copies, so the record does not depend on the open input.
 */
#include "core/tags/system/FFmpegTagReader.h"

#include "core/tags/io/ImageMimeType.h"
#include "core/tags/io/TagNumberText.h"
#include "core/tags/system/AVFormatInput.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace {

// The container's value for the first key present (keys compare case-insensitively), or else the first
// audio stream's, where some demuxers keep their tags.
std::optional<QString> lookUp(const AVFormatContext& context, std::initializer_list<const char*> keys)
{
    const auto find = [&](const AVDictionary* dictionary) -> std::optional<QString> {
        for (const char* key : keys) {
            // Flags of 0 match the whole key, so "album" does not pick up "album_artist".
            if (const AVDictionaryEntry* entry = av_dict_get(dictionary, key, nullptr, 0))
                return QString::fromUtf8(entry->value);
        }
        return std::nullopt;
    };
    // The container wins over the stream for the whole key list: its "author" is taken even when
    // the stream has an "artist". An empty value also counts as found and ends the search.
    if (std::optional<QString> value = find(context.metadata))
        return value;
    for (unsigned index = 0; index < context.nb_streams; ++index) {
        const AVStream* stream = context.streams[index];
        // Returns even when the key is absent, so later audio streams are not consulted.
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            return find(stream->metadata);
    }
    return std::nullopt;
}

// Makes a tag that is present but blank look the same as a missing one.
std::optional<QString> nonEmpty(std::optional<QString> text)
{
    return text && !text->isEmpty() ? text : std::nullopt;
}

} // namespace

AudioTagMetadata FFmpegTagReader::read(const ZorvFilePath& path, Fields fields)
{
    AudioTagMetadata metadata;
    const AVFormatInput input(path);
    if (!input.isOpen())
        return metadata;
    // Borrowed from input, which must stay alive until the last lookup and the artwork copy.
    const AVFormatContext& context = *input.get();

    metadata.title = nonEmpty(lookUp(context, {"title"}));
    metadata.artist = nonEmpty(lookUp(context, {"artist", "author"}));
    metadata.album = nonEmpty(lookUp(context, {"album"}));
    if (fields == Fields::withAlbumArtistAndDisc)
        metadata.albumArtist = nonEmpty(lookUp(context, {"album_artist", "albumartist", "album artist"}));
    metadata.genre = nonEmpty(lookUp(context, {"genre"}));
    if (const std::optional<QString> date = lookUp(context, {"date", "year"}))
        metadata.year = TagNumberText::year(*date);
    if (const std::optional<QString> track = lookUp(context, {"track"}))
        metadata.trackNumber = TagNumberText::position(*track);
    if (fields == Fields::withAlbumArtistAndDisc) {
        if (const std::optional<QString> disc = lookUp(context, {"disc", "discnumber"}))
            metadata.discNumber = TagNumberText::position(*disc);
    }
    metadata.comment = nonEmpty(lookUp(context, {"comment"}));
    // MP4 keeps ReplayGain's figures in free-form atoms, which FFmpeg names by their own name.
    for (const char* key : {"REPLAYGAIN_TRACK_GAIN", "REPLAYGAIN_TRACK_PEAK", "REPLAYGAIN_ALBUM_GAIN", "REPLAYGAIN_ALBUM_PEAK",
                            "R128_TRACK_GAIN", "R128_ALBUM_GAIN"}) {
        // The record gets the key as spelled in the list, whatever case the file uses.
        if (const std::optional<QString> value = lookUp(context, {key}))
            metadata.replayGain.take(QString::fromLatin1(key), *value);
    }

    for (unsigned index = 0; index < context.nb_streams; ++index) {
        const AVStream* stream = context.streams[index];
        const AVPacket& picture = stream->attached_pic;
        if ((stream->disposition & AV_DISPOSITION_ATTACHED_PIC) && picture.data && picture.size > 0) {
            // This constructor copies the bytes, which belong to the stream's packet.
            metadata.artworkData = QByteArray(reinterpret_cast<const char*>(picture.data), picture.size);
            metadata.artworkMimeType = ImageMimeType::detect(*metadata.artworkData);
            // The first usable picture wins; a flagged stream without data is passed over.
            break;
        }
    }
    return metadata;
}
