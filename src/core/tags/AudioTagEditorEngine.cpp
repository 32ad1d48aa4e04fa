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

QString lowerCaseExtension(const ZorvFilePath& path)
{
    return FileNameParts::extension(path.displayName()).toLower();
}

} // namespace

AudioTagMetadata AudioTagEditorEngine::readMetadata(const ZorvFilePath& path)
{
    const QString extension = lowerCaseExtension(path);
    if (extension == u"flac" || extension == u"mp3") {
        try {
            return extension == u"flac" ? readFLACMetadata(path) : readID3v2Metadata(path);
        } catch (const std::exception&) {
            // The file may be another format under a wrong name, or unreadable: the system reader decides.
        }
    }
    if (AudioCodecKind::isOggExtension(extension)) {
        if (std::optional<AudioTagMetadata> comments = OggCommentReader::read(path))
            return *comments; // Vorbis and Opus; the writer's own reading of the comments
    }
    if (extension == u"dsf") {
        if (std::optional<AudioTagMetadata> tag = DsfTag::read(path))
            return *tag; // the writer's own reading of the ID3v2 tag after the audio
    }
    if (extension == u"wv" || extension == u"ape") {
        // The writer's own reading of the APEv2 items; FFmpeg's when there is no tag it can walk.
        if (const std::optional<QList<ApeTag::Item>> items = ApeTag::readItems(path))
            return ApeTag::metadataOf(*items);
    }
    // The formats Linux adds keep Vorbis comments or APEv2 items, which name the album artist and disc.
    const AudioCodecKind codec = AudioCodecKind::from(extension, false);
    if (AudioCodecKind::isOggExtension(extension) || codec == AudioCodecKind::wavpack || codec == AudioCodecKind::ape
        || codec == AudioCodecKind::tta || codec == AudioCodecKind::dsd)
        return FFmpegTagReader::read(path, FFmpegTagReader::Fields::withAlbumArtistAndDisc);
    return readAVAssetMetadata(path);
}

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
    if (extension == u"mp3")
        writeID3v23(metadata, path);
    else if (extension == u"flac")
        writeFLACMetadata(metadata, path);
    else if (AudioCodecKind::isOggExtension(extension))
        OggCommentWriter::write(metadata, path);
    else if (extension == u"wv" || extension == u"ape")
        ApeTagWriter::write(metadata, path);
    else if (extension == u"dsf")
        DsfTag::write(metadata, path);
    else
        throw AudioTagError::unsupportedWriteFormat(extension);
}

void AudioTagEditorEngine::writeID3v23(const AudioTagMetadata& metadata, const ZorvFilePath& path)
{
    Id3v2TagWriter::write(metadata, path);
}

void AudioTagEditorEngine::writeFLACMetadata(const AudioTagMetadata& metadata, const ZorvFilePath& path)
{
    FlacMetadataWriter::write(metadata, path);
}

bool AudioTagEditorEngine::supportsDirectBinaryWrite(const ZorvFilePath& path)
{
    const QString extension = lowerCaseExtension(path);
    return extension == u"mp3" || extension == u"flac" || AudioCodecKind::isOggExtension(extension) || extension == u"wv"
           || extension == u"ape" || extension == u"dsf";
}

QString AudioTagEditorEngine::detectImageMimeType(QByteArrayView bytes)
{
    return ImageMimeType::detect(bytes);
}

AudioTagMetadata AudioTagEditorEngine::applying(const BatchTagPatch& patch, const AudioTagMetadata& metadata,
                                                int trackIndexInBatch)
{
    AudioTagMetadata result = metadata;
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
    if (patch.artworkData) {
        result.artworkData = patch.artworkData;
        result.artworkMimeType = detectImageMimeType(*patch.artworkData);
    }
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

QUrl AudioTagEditorEngine::renameTrackFile(const AudioTrack& track, FilenameTemplate filenameTemplate)
{
    return TrackFileRenamer::rename(track, filenameTemplate);
}
