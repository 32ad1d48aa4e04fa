#pragma once

#include "core/model/AudioAuthenticityReport.h"
#include "core/model/AudioCodecKind.h"
#include "core/model/CueTrackPlacement.h"

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <cstdint>
#include <optional>

// One library entry: a plain value identified by its id. Two values are equal only when every field is.
struct AudioTrack {
    // DSD plays as PCM at a 32nd of its bit rate: DSD64 as 88.2 kHz, DSD128 as 176.4 kHz.
    static constexpr double dsdToPCMRateRatio = 32;

    QUuid id;
    QUrl url;
    QString title;
    QString artist;
    QString album;
    QString albumArtist;
    QString genre;
    std::optional<int> year;
    std::optional<int> trackNumber;
    std::optional<int> discNumber;
    double duration = 0;   // seconds
    double sampleRate = 0; // Hz
    int bitDepth = 0;      // bits per sample; 0 when the format has no fixed depth
    int channelCount = 1;
    std::optional<int> bitrateKbps;
    std::int64_t fileSizeBytes = 0;
    AudioCodecKind codec = AudioCodecKind::other;
    QDateTime dateAdded;
    int playCount = 0;
    bool isFavorite = false;
    int rating = 0; // 0…5
    bool hasEmbeddedArtwork = false;
    std::optional<QString> artworkCacheKey;
    std::optional<QString> lyricsPath;
    std::optional<QDateTime> fileModifiedAt;
    // The last authenticity analysis of the file, computed only on request; not a constructor argument.
    std::optional<AudioAuthenticityReport> authenticity;
    // Set for a track of a CUE sheet: a stretch of `url`, its image. Not a constructor argument.
    std::optional<CueTrackPlacement> cue;

    // Empty record for readers, which take stored values as they are.
    AudioTrack() = default;
    // The way the program builds a new track: durations, rates, sizes and counts are kept at or above 0
    // (a NaN counts as negative), the channel count at or above 1 and the rating within 0…5.
    AudioTrack(QUuid id, QUrl url, QString title, QString artist, QString album, QString albumArtist, QString genre,
               std::optional<int> year, std::optional<int> trackNumber, std::optional<int> discNumber, double duration,
               double sampleRate, int bitDepth, int channelCount, std::optional<int> bitrateKbps,
               std::int64_t fileSizeBytes, AudioCodecKind codec, QDateTime dateAdded, int playCount, bool isFavorite,
               int rating, bool hasEmbeddedArtwork, std::optional<QString> artworkCacheKey,
               std::optional<QString> lyricsPath, std::optional<QDateTime> fileModifiedAt);

    bool operator==(const AudioTrack&) const = default;

    // The artist as stored, or "Unknown Artist" when it holds nothing but white space.
    QString displayArtist() const;
    // The album as stored, or "Unknown Album" when it holds nothing but white space.
    QString displayAlbum() const;
    bool isLossless() const;
    // Lossless and deeper than 16/20 bits or faster than 48 kHz.
    bool isHiRes() const;
    // The same size and modification time (to the second, as the library file stores times): the file
    // has not changed between the two records.
    bool hasSameFileStateAs(const AudioTrack& other) const;
    // Artist, album or genre blank, or no year. The title is not examined.
    bool hasMissingMetadata() const;
    // The text the library and its playlists know the track by: its file's path as stored, or for a track
    // of a CUE sheet its image's URL with the track number as fragment ("file:///a/b.flac#track=3").
    QString libraryKey() const;
    // The rate the track reaches the output at: its own, or for DSD the PCM it is converted to.
    double playedSampleRate() const { return codec.isDSD() ? sampleRate / dsdToPCMRateRatio : sampleRate; }
    // "44.1 kHz", "48 kHz", "96 kHz".
    QString sampleRateKHzText() const;
    // Long badge: "FLAC · 96 kHz / 24-bit", "MP3 · 320 kbps".
    QString compactSpecBadge() const;
    // Short badge: "HI-RES 96 kHz/24b", "WAV 44.1 kHz", "AAC 256k".
    QString shortQualityPill() const;
    // Ranks copies of the same music; higher is better.
    double qualityScore() const;
};

size_t qHash(const AudioTrack& track, size_t seed = 0);
