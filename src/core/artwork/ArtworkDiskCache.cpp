/*
 * Keeps artwork pictures on disk under a key made from their bytes, and decoded, scaled images in
 * memory under that key plus a pixel size. Both the asynchronous and the blocking load look in
 * memory first and otherwise go through one decoding step, which leaves its result in the memory
 * cache for the caller to fetch. Keys that could not be decoded are remembered, so they are not
 * tried again until the picture is stored or its file is found. One mutex guards that set and the
 * list of running decodings; decoding itself runs outside it.
 */
#include "core/artwork/ArtworkDiskCache.h"

#include "kit/files/ZorvSaveFile.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPromise>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <memory>

namespace {

QString defaultDirectory()
{
    QString caches = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (caches.isEmpty())
        caches = QDir::tempPath();
    return QDir(caches).filePath(QStringLiteral("ZorvMusic/Artwork"));
}

} // namespace

ArtworkDiskCache::ArtworkDiskCache(std::optional<QString> directory)
    : m_directory(directory ? *directory : defaultDirectory())
    , m_memory(memoryCountLimit, memoryCostLimit)
{
    QDir().mkpath(m_directory);
}

ArtworkDiskCache::~ArtworkDiskCache()
{
    // Queued jobs use this object's members, so they have to finish before the members are
    // destroyed.
    m_workers.waitForDone();
}

ArtworkDiskCache& ArtworkDiskCache::shared()
{
    static ArtworkDiskCache cache;
    return cache;
}

int ArtworkDiskCache::thumbnailBucket(double pointSize)
{
    if (pointSize <= 48)
        return 96;
    if (pointSize <= 128)
        return 256;
    return 420;
}

// Takes the first list entry that reaches both the bucket for the point size and the real pixel
// count. 48 points at ratio 3 have bucket 96 but need 144 pixels, so the first entry of at least
// 144 is used. Beyond the largest entry the last one is returned.
int ArtworkDiskCache::thumbnailBucket(double pointSize, double devicePixelRatio)
{
    const int bucket = thumbnailBucket(pointSize);
    const double pixels = pointSize * devicePixelRatio;
    for (int larger : thumbnailBuckets)
        if (larger >= bucket && larger >= pixels)
            return larger;
    return thumbnailBuckets.back();
}

// The first 16 bytes of the SHA-256 hash give a key of 32 hex digits, so identical pictures share
// one file.
QString ArtworkDiskCache::pictureKey(const QByteArray& imageData)
{
    return QString::fromLatin1(QCryptographicHash::hash(imageData, QCryptographicHash::Sha256).left(16).toHex());
}

bool ArtworkDiskCache::isPictureKey(const QString& key)
{
    return !key.isEmpty() && std::all_of(key.begin(), key.end(), [](QChar c) { return isxdigit(c.unicode()) && c.unicode() < 128; });
}

QString ArtworkDiskCache::pictureFilePath(const QString& key) const
{
    return QDir(m_directory).filePath(key + QStringLiteral(".img"));
}

QString ArtworkDiskCache::thumbnailKey(const QString& key, int pixelSize)
{
    return key + u'@' + QString::number(pixelSize);
}

std::optional<QString> ArtworkDiskCache::store(const QByteArray& imageData)
{
    if (imageData.isEmpty())
        return std::nullopt;
    const QString key = pictureKey(imageData);
    const QString path = pictureFilePath(key);
    // The name comes from the content, so an existing file is not written again.
    if (!QFile::exists(path)) {
        QDir().mkpath(m_directory);
        QSaveFile file(path);
        if (zorvOpenForReplacement(file)) {
            file.write(imageData);
            file.commit(); // a failed write only costs a later re-extraction
        }
    }
    const std::lock_guard lock(m_mutex);
    // Lifted even when the file was already there, so that the next load tries the key again.
    m_missingKeys.remove(key);
    return key;
}

bool ArtworkDiskCache::hasCachedFile(const QString& key)
{
    if (!QFile::exists(pictureFilePath(key)))
        return false;
    const std::lock_guard lock(m_mutex);
    m_missingKeys.remove(key);
    return true;
}

bool ArtworkDiskCache::isKnownMissing(const QString& key) const
{
    const std::lock_guard lock(m_mutex);
    return m_missingKeys.contains(key);
}

std::optional<QImage> ArtworkDiskCache::cachedImage(const QString& key, int maxPixelSize)
{
    // Sizes are raised to the same minimum wherever a thumbnail key is built; without that,
    // lookups would miss what decode() inserted.
    return m_memory.object(thumbnailKey(key, std::max(maxPixelSize, smallestPixelSize)));
}

QFuture<std::optional<QImage>> ArtworkDiskCache::loadImage(const QString& key, int maxPixelSize)
{
    const int pixelSize = std::max(maxPixelSize, smallestPixelSize);
    const QString thumbnail = thumbnailKey(key, pixelSize);
    if (std::optional<QImage> hit = m_memory.object(thumbnail))
        return QtFuture::makeReadyFuture(hit);

    auto waiter = std::make_shared<QPromise<std::optional<QImage>>>();
    waiter->start();
    // Taken now because the promise is moved into the in-flight list below.
    QFuture<std::optional<QImage>> result = waiter->future();
    {
        const std::lock_guard lock(m_mutex);
        if (m_missingKeys.contains(key))
            return QtFuture::makeReadyFuture(std::optional<QImage>());
        // A QFuture takes a single continuation, so the decoding answers every waiter itself.
        auto running = m_inFlight.find(thumbnail);
        // The list is keyed by picture and size, so only requests for the same size join a running
        // decoding.
        if (running != m_inFlight.end()) {
            running->append(std::move(waiter));
            return result;
        }
        // A decoding may have finished since the look above: it leaves its result in memory before it
        // leaves the in-flight list, so a second look here finds it instead of decoding again.
        if (std::optional<QImage> hit = m_memory.object(thumbnail))
            return QtFuture::makeReadyFuture(hit);
        // Registered under the same lock as the checks above, so a second caller finds this entry
        // and does not start another job.
        m_inFlight.insert(thumbnail, {std::move(waiter)});
    }
    m_workers.start([this, key, pixelSize, thumbnail] {
        const std::optional<QImage> image = decode(key, pixelSize) ? m_memory.object(thumbnail) : std::nullopt;
        QList<std::shared_ptr<QPromise<std::optional<QImage>>>> waiters;
        {
            const std::lock_guard lock(m_mutex);
            // Removing the entry and collecting its waiters is one step under the lock: a request
            // either gets in before it and is answered below, or comes later and finds no entry.
            waiters = m_inFlight.take(thumbnail);
        }
        // Answered after the lock is released, since a continuation run from finish() may call
        // back into this cache.
        for (const auto& waiter : waiters) {
            waiter->addResult(image);
            waiter->finish();
        }
    });
    return result;
}

// Decodes on the calling thread and does not join the in-flight list, so it can decode a picture
// that a job is decoding at the same time.
std::optional<QImage> ArtworkDiskCache::image(const QString& key, int maxPixelSize)
{
    const int pixelSize = std::max(maxPixelSize, smallestPixelSize);
    const QString thumbnail = thumbnailKey(key, pixelSize);
    if (std::optional<QImage> hit = m_memory.object(thumbnail))
        return hit;
    if (isKnownMissing(key) || !decode(key, pixelSize))
        return std::nullopt;
    return m_memory.object(thumbnail);
}

std::optional<QString> ArtworkDiskCache::existingThumbnailFile(const QString& key, int maxPixelSize) const
{
    if (!isPictureKey(key))
        return std::nullopt;
    const QString path = thumbnailFilePath(key, maxPixelSize);
    return QFile::exists(path) ? std::optional(path) : std::nullopt;
}

std::optional<QString> ArtworkDiskCache::thumbnailFile(const QString& key, int maxPixelSize)
{
    if (!isPictureKey(key))
        return std::nullopt;
    if (std::optional<QString> existing = existingThumbnailFile(key, maxPixelSize))
        return existing;
    const std::optional<QImage> picture = image(key, maxPixelSize);
    if (!picture)
        return std::nullopt;
    QSaveFile file(thumbnailFilePath(key, maxPixelSize));
    // The chain stops at the first step that fails, so commit() is reached only after the whole
    // PNG was written.
    if (!zorvOpenForReplacement(file) || !picture->save(&file, "PNG") || !file.commit())
        return std::nullopt;
    return file.fileName();
}

// Thumbnails lie beside the pictures: key ab12 at 256 pixels becomes ab12-256.png, while the
// picture is ab12.img.
QString ArtworkDiskCache::thumbnailFilePath(const QString& key, int maxPixelSize) const
{
    return QDir(m_directory).filePath(QStringLiteral("%1-%2.png").arg(key).arg(std::max(maxPixelSize, smallestPixelSize)));
}

std::optional<QByteArray> ArtworkDiskCache::rawData(const QString& key) const
{
    // The key becomes part of a file name, so one with separators or dots is turned away before a
    // path is built.
    if (!isPictureKey(key))
        return std::nullopt;
    QFile file(pictureFilePath(key));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool ArtworkDiskCache::decode(const QString& key, int pixelSize)
{
    ++m_decodeCount;
    std::optional<QByteArray> bytes = rawData(key);
    // An empty file counts as missing, just like one that cannot be opened.
    if (!bytes || bytes->isEmpty()) {
        markMissing(key);
        return false;
    }

    // Decoding straight to the target size lets JPEG skip most of its work; the orientation tag is applied
    // after scaling, which keeps the longer side at the target.
    QBuffer buffer(&*bytes);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Only shrinks: 2000×1000 at a target of 256 is read as 256×128, while a smaller picture keeps
    // its size. If the reader cannot tell the size in advance, the picture is read unscaled.
    if (size.isValid() && std::max(size.width(), size.height()) > pixelSize)
        reader.setScaledSize(size.scaled(pixelSize, pixelSize, Qt::KeepAspectRatio));
    QImage image = reader.read();
    // The cost is the decoded size in bytes, at least 1024: 256×128 at 4 bytes per pixel costs
    // 131072.
    qint64 cost = static_cast<qint64>(image.bytesPerLine()) * image.height();
    cost = std::max<qint64>(cost, 1024);
    if (image.isNull()) {
        // A second try without scaling. The cost is then estimated from the encoded length: 50000
        // bytes count as 200000, and anything up to 256 bytes as 1024.
        image = QImage::fromData(*bytes);
        cost = 4 * std::max<qint64>(bytes->size(), 256);
    }
    if (image.isNull()) {
        markMissing(key);
        return false;
    }
    m_memory.insert(thumbnailKey(key, pixelSize), image, cost);
    return true;
}

void ArtworkDiskCache::markMissing(const QString& key)
{
    // Takes the mutex itself, so decode() has to be called without holding it.
    const std::lock_guard lock(m_mutex);
    m_missingKeys.insert(key);
}
