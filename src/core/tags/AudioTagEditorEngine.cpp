/*
 * Picks a reader or writer for a file's tags from its lower-cased extension alone and hands the
 * work to it. One table, tagFormatOf, serves reading, writing and the question whether writing is
 * possible, so the three agree on which extensions have a format of their own. Reading has a
 * second stage: when the format's own reader throws or returns nothing, control falls out of the
 * switch to the FFmpeg reader. Writing has no such stage and throws instead. Apart from the batch
 * patch, which is worked out here, the other methods pass straight through to their helpers, and
 * no state is kept between calls.
 */
#include "core/tags/AudioTagEditorEngine.h"

#include "core/model/AudioCodecKind.h"
#include "core/tags/TagEntryReader.h"
#include "core/tags/ape/ApeTag.h"
#include "core/tags/ape/ApeTagWriter.h"
#include "core/tags/dsf/DsfTag.h"
#include "core/tags/flac/FlacMetadataReader.h"
#include "core/tags/flac/FlacMetadataWriter.h"
#include "core/tags/flac/FlacStreamInfoReader.h"
#include "core/tags/id3v2/Id3v2TagWriter.h"
#include "core/tags/id3v2/Id3v2TagReader.h"
#include "core/tags/io/ImageMimeType.h"
#include "core/tags/naming/FileNameParts.h"
#include "core/tags/naming/FilenameFormatter.h"
#include "core/tags/naming/FilenameTagParser.h"
#include "core/tags/naming/TrackFileRenamer.h"
#include "core/tags/ogg/OggCommentReader.h"
#include "core/tags/ogg/OggCommentWriter.h"
#include "core/tags/system/FFmpegTagReader.h"

namespace {

// Lower case matters because tagFormatOf compares exactly: "Song.FLAC" has to arrive there as
// "flac".
QString lowerCaseExtension(const ZorvFilePath& path)
{
    return FileNameParts::extension(path.displayName()).toLower();
}

// Which of the engine's own readers and writers a file's extension (in lower case) names.
enum class TagFormat { id3v2, flac, oggComments, apev2, dsf, systemOnly };

// Expects lower case. A new format needs its extension here and a case in the switches of both
// readMetadata and writeMetadata; supportsDirectBinaryWrite follows by itself.
TagFormat tagFormatOf(const QString& extension)
{
    if (extension == u"mp3")
        return TagFormat::id3v2;
    if (extension == u"flac")
        return TagFormat::flac;
    if (AudioCodecKind::isOggExtension(extension))
        return TagFormat::oggComments;
    if (extension == u"wv" || extension == u"ape")
        return TagFormat::apev2;
    if (extension == u"dsf")
        return TagFormat::dsf;
    // Also the answer for a name with no extension.
    return TagFormat::systemOnly;
}

} // namespace

AudioTagMetadata AudioTagEditorEngine::readMetadata(const ZorvFilePath& path)
{
    const QString extension = lowerCaseExtension(path);
    // Each own reader is the one its writer trusts; where it finds nothing it can read (another format
    // under the name, an Ogg mapping it does not read, a tag it cannot walk), the system reader decides.
    switch (tagFormatOf(extension)) {
    case TagFormat::id3v2:
    case TagFormat::flac:
        // These two readers report failure by throwing, the ones below by an empty optional. Only
        // an exception leads on to the system reader; a record returned normally is the answer,
        // even if it has no fields set.
        try {
            return extension == u"flac" ? readFLACMetadata(path) : readID3v2Metadata(path);
        } catch (const std::exception&) {
        }
        break;
    case TagFormat::oggComments:
        if (std::optional<AudioTagMetadata> comments = OggCommentReader::read(path))
            return *comments;
        break;
    case TagFormat::apev2:
        if (const std::optional<QList<ApeTag::Item>> items = ApeTag::readItems(path))
            return ApeTag::metadataOf(*items);
        break;
    case TagFormat::dsf:
        if (std::optional<AudioTagMetadata> tag = DsfTag::read(path))
            return *tag;
        break;
    case TagFormat::systemOnly:
        break;
    }
    // The formats Linux adds keep Vorbis comments or APEv2 items, which name the album artist and disc.
    const AudioCodecKind codec = AudioCodecKind::from(extension, false);
    // An extension such as "tta" comes here directly through systemOnly, while "wv" comes only
    // after ApeTag found no items.
    if (codec == AudioCodecKind::vorbis || codec == AudioCodecKind::opus || codec == AudioCodecKind::wavpack
        || codec == AudioCodecKind::ape || codec == AudioCodecKind::tta || codec == AudioCodecKind::dsd)
        return FFmpegTagReader::read(path, FFmpegTagReader::Fields::withAlbumArtistAndDisc);
    return readAVAssetMetadata(path);
}

// Exceptions pass through to the caller. readMetadata turns them into its fallback; anyone calling
// this directly has to handle them.
AudioTagMetadata AudioTagEditorEngine::readID3v2Metadata(const ZorvFilePath& path)
{
    return Id3v2TagReader::read(path);
}

AudioTagMetadata AudioTagEditorEngine::parseID3v2Data(QByteArrayView bytes)
{
    return Id3v2TagReader::parse(bytes);
}

AudioTagMetadata AudioTagEditorEngine::readFLACMetadata(const ZorvFilePath& path)
{
    return FlacMetadataReader::read(path);
}

AudioTagMetadata AudioTagEditorEngine::parseFLACMetadata(QByteArrayView bytes)
{
    return FlacMetadataReader::parse(bytes);
}

std::optional<FLACStreamInfo> AudioTagEditorEngine::readFLACStreamInfo(const ZorvFilePath& path)
{
    return FlacStreamInfoReader::read(path);
}

std::optional<FLACStreamInfo> AudioTagEditorEngine::parseFLACStreamInfo(QByteArrayView bytes)
{
    return FlacStreamInfoReader::parse(bytes);
}

AudioTagMetadata AudioTagEditorEngine::readAVAssetMetadata(const ZorvFilePath& path)
{
    return FFmpegTagReader::read(path);
}

QList<TagEntry> AudioTagEditorEngine::readAllTagEntries(const ZorvFilePath& path)
{
    return TagEntryReader::read(path);
}

void AudioTagEditorEngine::writeMetadata(const AudioTagMetadata& metadata, const ZorvFilePath& path)
{
    const QString extension = lowerCaseExtension(path);
    // Each case returns, so a writer's exception reaches the caller and no second writer is tried.
    switch (tagFormatOf(extension)) {
    case TagFormat::id3v2: return writeID3v23(metadata, path);
    case TagFormat::flac: return writeFLACMetadata(metadata, path);
    case TagFormat::oggComments: return OggCommentWriter::write(metadata, path);
    case TagFormat::apev2: return ApeTagWriter::write(metadata, path);
    case TagFormat::dsf: return DsfTag::write(metadata, path);
    case TagFormat::systemOnly: break;
    }
    // Reached only for systemOnly, before any writer has been given the path, so the file is
    // untouched.
    throw AudioTagError::unsupportedWriteFormat(extension);
}

// Does not check the extension; a direct caller must already know the file is one for this writer.
void AudioTagEditorEngine::writeID3v23(const AudioTagMetadata& metadata, const ZorvFilePath& path)
{
    Id3v2TagWriter::write(metadata, path);
}

void AudioTagEditorEngine::writeFLACMetadata(const AudioTagMetadata& metadata, const ZorvFilePath& path)
{
    FlacMetadataWriter::write(metadata, path);
}

// Judges by name only and does not open the file, so true means writeMetadata has a writer to
// call, not that the write will succeed. "a.wv" gives true, "a.m4a" false.
bool AudioTagEditorEngine::supportsDirectBinaryWrite(const ZorvFilePath& path)
{
    return tagFormatOf(lowerCaseExtension(path)) != TagFormat::systemOnly;
}

QString AudioTagEditorEngine::detectImageMimeType(QByteArrayView bytes)
{
    return ImageMimeType::detect(bytes);
}

// Works on a copy and leaves `metadata` as it was. Fields the patch does not set keep their old
// values.
AudioTagMetadata AudioTagEditorEngine::applying(const BatchTagPatch& patch, const AudioTagMetadata& metadata,
                                                int trackIndexInBatch)
{
    AudioTagMetadata result = metadata;
    // An empty text counts as "leave alone", just like an absent one, so a patch cannot clear a
    // text field.
    const auto replaceText = [](std::optional<QString>& field, const std::optional<QString>& value) {
        if (value && !value->isEmpty())
            field = value;
    };
    replaceText(result.title, patch.title);
    replaceText(result.artist, patch.artist);
    replaceText(result.album, patch.album);
    replaceText(result.albumArtist, patch.albumArtist);
    replaceText(result.genre, patch.genre);
    if (patch.year)
        result.year = patch.year;
    // The type is detected again from the new bytes, since the old picture's type may not fit
    // them.
    if (patch.artworkData) {
        result.artworkData = patch.artworkData;
        result.artworkMimeType = detectImageMimeType(*patch.artworkData);
    }
    // With a start of 5, the track at index 2 gets number 7. Without a start the index is ignored
    // and the old number stays.
    if (patch.autoNumberStart)
        result.trackNumber = *patch.autoNumberStart + trackIndexInBatch;
    return result;
}

FilenameTagSuggestion AudioTagEditorEngine::parseFilenameToTags(const QString& path)
{
    return FilenameTagParser::parse(path);
}

QString AudioTagEditorEngine::sanitizeFilenameComponent(const QString& text)
{
    return FilenameFormatter::sanitizeComponent(text);
}

QString AudioTagEditorEngine::formatFilename(const AudioTrack& track, FilenameTemplate filenameTemplate)
{
    return FilenameFormatter::format(track, filenameTemplate);
}

// `track` is not changed and still holds the old location, so the caller has to store the returned
// one.
QUrl AudioTagEditorEngine::renameTrackFile(const AudioTrack& track, FilenameTemplate filenameTemplate)
{
    return TrackFileRenamer::rename(track, filenameTemplate);
}
