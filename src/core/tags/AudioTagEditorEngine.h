#pragma once

#include "kit/files/ZorvFilePath.h"

#include "core/model/AudioTrack.h"
#include "core/tags/AudioTagError.h"
#include "core/tags/AudioTagMetadata.h"
#include "core/tags/BatchTagPatch.h"
#include "core/tags/FLACStreamInfo.h"
#include "core/tags/FilenameTagSuggestion.h"
#include "core/tags/FilenameTemplate.h"
#include "core/tags/TagEntry.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QUrl>

#include <optional>

// The tag engine: reads tags from audio files, writes them back into MP3 (ID3v2) and FLAC (Vorbis
// comment and picture blocks) byte-exactly, keeping everything the record does not replace, and derives
// tags and file names from each other.
//
// Every operation is static, synchronous and callable from any thread; the engine holds no mutable state.
// Writing the same file from two threads at once is not coordinated: each write replaces the whole file
// atomically, so the last one wins. Writes keep the file's permissions, copy the audio unchanged and
// leave the file exactly as it was when they fail.
class AudioTagEditorEngine {
public:
    // --- Reading (paths are local files) ---

    // Chooses the reader by extension (compared in lower case): FLAC and MP3 through their own readers,
    // falling back to the system reader when those fail; everything else through the system reader.
    // Never fails: an unreadable file gives the empty record.
    static AudioTagMetadata readMetadata(const ZorvFilePath& path);

    // ID3v2.2/2.3/2.4 tag at the start of the file; the empty record when there is none.
    // Throws ZorvFileError when the file cannot be opened or read.
    static AudioTagMetadata readID3v2Metadata(const ZorvFilePath& path);
    // A buffer that starts with an ID3v2 tag. Never fails.
    static AudioTagMetadata parseID3v2Data(QByteArrayView bytes);

    // Vorbis comments and the last picture of a FLAC file. Throws AudioTagError::invalidFLACHeader
    // without the "fLaC" signature and ZorvFileError when the file cannot be opened, read or positioned.
    static AudioTagMetadata readFLACMetadata(const ZorvFilePath& path);
    // The same for a whole file in memory; throws AudioTagError::invalidFLACHeader.
    static AudioTagMetadata parseFLACMetadata(QByteArrayView bytes);
    // STREAMINFO of a FLAC file (its first 42 bytes); nothing on any failure.
    static std::optional<FLACStreamInfo> readFLACStreamInfo(const ZorvFilePath& path);
    static std::optional<FLACStreamInfo> parseFLACStreamInfo(QByteArrayView bytes);

    // Any other container (M4A/AAC/ALAC, WAV, AIFF, CAF, …) through FFmpeg: title, artist, album, genre,
    // year, track number, comment and attached picture. Never fails.
    static AudioTagMetadata readAVAssetMetadata(const ZorvFilePath& path);

    // Every frame of an MP3's ID3v2 tag, every Vorbis comment and metadata block of a FLAC file, in file
    // order; nothing for other formats. Throws ZorvFileError when the file cannot be read.
    static QList<TagEntry> readAllTagEntries(const ZorvFilePath& path);

    // --- Writing ---

    // By extension: "mp3" → writeID3v23, "flac" → writeFLACMetadata; anything else throws
    // AudioTagError::unsupportedWriteFormat without touching the file.
    static void writeMetadata(const AudioTagMetadata& metadata, const ZorvFilePath& path);
    // Writes the record's changed fields into the file's ID3v2 tag and keeps every other frame; an
    // ID3v2.4 tag stays ID3v2.4, any other file gets ID3v2.3. Throws AudioTagError (fileReadFailed,
    // unreadableID3v2Tag when the old tag cannot be walked to its end, fileWriteFailed).
    static void writeID3v23(const AudioTagMetadata& metadata, const ZorvFilePath& path);
    // Rebuilds the metadata blocks. Throws AudioTagError (fileReadFailed, invalidFLACHeader, fileWriteFailed).
    static void writeFLACMetadata(const AudioTagMetadata& metadata, const ZorvFilePath& path);
    // True for the extensions "mp3" and "flac", in any case.
    static bool supportsDirectBinaryWrite(const ZorvFilePath& path);

    // "image/png" for bytes that begin with the PNG signature (at least 8 bytes); otherwise "image/jpeg".
    static QString detectImageMimeType(QByteArrayView bytes);

    // --- Batch patches, file names and renaming ---

    // `metadata` with the patch applied; `trackIndexInBatch` counts from 0 and numbers the track when the
    // patch has an autoNumberStart.
    static AudioTagMetadata applying(const BatchTagPatch& patch, const AudioTagMetadata& metadata,
                                     int trackIndexInBatch);
    // `path` may be a bare file name or a full path.
    static FilenameTagSuggestion parseFilenameToTags(const QString& path);
    static QString sanitizeFilenameComponent(const QString& text);
    static QString formatFilename(const AudioTrack& track, FilenameTemplate filenameTemplate);
    // Renames the track's file in its folder and returns the new location. Throws
    // AudioTagError::destinationAlreadyExists or ZorvFileError (the platform's move error).
    static QUrl renameTrackFile(const AudioTrack& track, FilenameTemplate filenameTemplate);
};
