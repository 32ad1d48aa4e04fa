#pragma once

#include "core/artwork/ArtworkMemoryCache.h"

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QPromise>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

// Pictures embedded in audio files, kept once on disk under a key derived from their bytes and decoded
// on demand into thumbnails held in a bounded memory cache.
//
// Every operation may be called from any thread and reports no errors: a picture that cannot be read or
// decoded marks its key as missing until it is stored again or its file is found again. m_mutex guards
// m_missingKeys and m_inFlight and is never held during file access or decoding.
class ArtworkDiskCache {
public:
    static constexpr qsizetype memoryCountLimit = 400;
    static constexpr qint64 memoryCostLimit = 64 * 1024 * 1024;
    static constexpr int smallestPixelSize = 32;
    // The only pixel sizes views ask for, smallest first.
    static constexpr std::array<int, 3> thumbnailBuckets = {96, 256, 420};

    // With no folder given: the XDG cache home's "ZorvMusic/Artwork". The folder is created now.
    explicit ArtworkDiskCache(std::optional<QString> directory = std::nullopt);
    // Waits for decodings still running.
    ~ArtworkDiskCache();
    ArtworkDiskCache(const ArtworkDiskCache&) = delete;
    ArtworkDiskCache& operator=(const ArtworkDiskCache&) = delete;

    // The application-wide cache in the default folder.
    static ArtworkDiskCache& shared();

    // The pixel size to ask for a view of `pointSize` points: 96, 256 or 420, so that one decoded image
    // serves many views.
    static int thumbnailBucket(double pointSize);
    // The same on a screen with `devicePixelRatio` pixels per point: a larger bucket when the screen needs
    // more pixels than the point size's bucket has, up to the largest.
    static int thumbnailBucket(double pointSize, double devicePixelRatio);
    // 32 lower-case hexadecimal digits: the first half of the SHA-256 of the picture's bytes.
    static QString pictureKey(const QByteArray& imageData);
    // Whether `key` has the form of our keys (hexadecimal digits). Anything else (a hand-edited library
    // file) names no picture, so that it can never become a path of its own choosing.
    static bool isPictureKey(const QString& key);

    const QString& cacheDirectory() const { return m_directory; }
    QString pictureFilePath(const QString& key) const;

    // Keeps the picture (once per distinct content) and returns its key; nothing for empty data. The key
    // is returned even when the file could not be written.
    std::optional<QString> store(const QByteArray& imageData);
    bool hasCachedFile(const QString& key);
    bool isKnownMissing(const QString& key) const;

    // Memory only; never touches the disk.
    std::optional<QImage> cachedImage(const QString& key, int maxPixelSize);
    // Decodes on a worker thread when needed; concurrent requests for the same key and size share one
    // decoding. The future is already finished for memory hits and known-missing keys.
    QFuture<std::optional<QImage>> loadImage(const QString& key, int maxPixelSize);
    // Decodes on the calling thread when needed.
    std::optional<QImage> image(const QString& key, int maxPixelSize);
    // A PNG file of the picture at most `maxPixelSize` pixels on its longer side, for programs that take
    // artwork as a file (the desktop's media controls). Written once, atomically, on the calling thread;
    // none when there is no picture or the key is not one of ours.
    std::optional<QString> thumbnailFile(const QString& key, int maxPixelSize);
    // The same file when it is already written; never decodes.
    std::optional<QString> existingThumbnailFile(const QString& key, int maxPixelSize) const;

    // The picture file's bytes; none for a key that is not one of ours.
    std::optional<QByteArray> rawData(const QString& key) const;

    // How many decodings have run, for diagnostics and tests.
    int decodeCount() const { return m_decodeCount; }

private:
    static QString thumbnailKey(const QString& key, int pixelSize);
    QString thumbnailFilePath(const QString& key, int maxPixelSize) const;
    // Reads and down-samples the picture into the memory cache; false (and the key marked missing) when
    // there is nothing to show.
    bool decode(const QString& key, int pixelSize);
    void markMissing(const QString& key);

    const QString m_directory;
    ArtworkMemoryCache m_memory;
    mutable std::mutex m_mutex;
    QSet<QString> m_missingKeys;
    // The requests waiting for each running decoding, by thumbnail key.
    QHash<QString, QList<std::shared_ptr<QPromise<std::optional<QImage>>>>> m_inFlight;
    std::atomic<int> m_decodeCount = 0;
    QThreadPool m_workers; // last member: destroyed first, so no decoding outlives the cache
};
