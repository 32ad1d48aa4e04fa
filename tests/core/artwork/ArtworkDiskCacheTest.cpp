/*
 * Checks the artwork cache from stored bytes to decoded thumbnails, and the in-memory image cache
 * on its own. Most tests store a generated picture, take the key that comes back and ask for
 * images by key and size. The decode counter shows whether a request did new work or was answered
 * from memory, from a shared load or from the record of missing keys. That record changes with
 * failed loads, with storing and with looking for the file, so the order of calls within a test
 * matters.
 */
#include "core/artwork/ArtworkDiskCache.h"

#include "support/TemporaryHome.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

// A picture whose left half is red and right half blue, encoded by Qt.
QByteArray twoColourPicture(int width, int height, const char* format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The painter is a temporary, so it has finished with the image by the end of this statement
    // and before the image is saved.
    QPainter(&image).fillRect(0, 0, width / 2, height, Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The JPEG with an Exif block saying "rotate 90° clockwise to show" (orientation 6) inserted after SOI.
QByteArray withOrientationSix(const QByteArray& jpeg)
{
    // The lengths are given explicitly because the literals contain zero bytes, at which a plain C
    // string would end.
    QByteArray tiff("II*\0\x08\0\0\0", 8);                 // little-endian TIFF, first directory at 8
    tiff.append("\x01\0", 2);                              // one entry
    tiff.append("\x12\x01\x03\0\x01\0\0\0\x06\0\0\0", 12); // Orientation, SHORT, 1 value: 6
    tiff.append("\0\0\0\0", 4);                            // no next directory
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    // The JPEG segment length counts its own two bytes but not the marker: 26 bytes of TIFF and 6
    // of Exif prefix make 32, so 34 is written. It is big-endian, high byte first, unlike the
    // little-endian TIFF inside.
    const int length = static_cast<int>(payload.size()) + 2;
    segment.append(static_cast<char>(length >> 8)).append(static_cast<char>(length & 0xFF)).append(payload);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// The bounds are loose because JPEG coding and scaling shift pure red a little.
bool isReddish(QRgb pixel)
{
    return qRed(pixel) > 180 && qBlue(pixel) < 80;
}

// Each test gets a new fixture, hence an empty folder and a decode count of its own. The folder
// must be declared before the cache, which takes its path from it and is destroyed first.
class ArtworkDiskCacheTest : public ::testing::Test {
protected:
    QTemporaryDir m_directory;
    ArtworkDiskCache m_cache{m_directory.filePath(QStringLiteral("Artwork"))};
};

TEST_F(ArtworkDiskCacheTest, storesEachPictureOnceUnderItsContentKey)
{
    const QByteArray picture = twoColourPicture(64, 64, "PNG");
    const std::optional<QString> key = m_cache.store(picture);
    ASSERT_TRUE(key);
    EXPECT_EQ(*key, QString::fromLatin1(QCryptographicHash::hash(picture, QCryptographicHash::Sha256).toHex().left(32)));
    const QString file = m_cache.pictureFilePath(*key);
    EXPECT_EQ(QFileInfo(file).fileName(), *key + QStringLiteral(".img"));
    EXPECT_EQ(m_cache.rawData(*key), picture);

    // An unchanged modification time and a single file show that storing the same bytes again
    // returns the key without rewriting the file.
    const QDateTime written = QFileInfo(file).lastModified();
    EXPECT_EQ(m_cache.store(picture), key);
    EXPECT_EQ(QFileInfo(file).lastModified(), written);
    EXPECT_EQ(QDir(m_cache.cacheDirectory()).entryList(QDir::Files).size(), 1);

    EXPECT_EQ(m_cache.store(QByteArray()), std::nullopt);
}

TEST_F(ArtworkDiskCacheTest, thumbnailsAreDecodedToSizeAndCachedBySize)
{
    const QString key = *m_cache.store(twoColourPicture(3000, 3000, "JPEG"));
    const std::optional<QImage> thumbnail = m_cache.image(key, 256);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->size(), QSize(256, 256));
    EXPECT_TRUE(m_cache.cachedImage(key, 256));
    EXPECT_FALSE(m_cache.cachedImage(key, 96)) << "each size is its own entry";

    // The result is filed under the raised size, so the later lookup asks for 32 and not for 10.
    const QFuture<std::optional<QImage>> small = m_cache.loadImage(key, 10);
    ASSERT_TRUE(small.result());
    EXPECT_EQ(small.result()->size(), QSize(32, 32)) << "sizes below 32 are raised to 32";
    EXPECT_TRUE(m_cache.cachedImage(key, 32));

    const QString tiny = *m_cache.store(twoColourPicture(40, 20, "PNG"));
    EXPECT_EQ(m_cache.image(tiny, 420)->size(), QSize(40, 20)) << "never enlarged";
}

TEST_F(ArtworkDiskCacheTest, orientationTagIsHonoured)
{
    const QString key = *m_cache.store(withOrientationSix(twoColourPicture(200, 100, "JPEG")));
    const std::optional<QImage> shown = m_cache.image(key, 64);
    ASSERT_TRUE(shown);
    // Turning 200×100 upright gives 100×200, which fits a 64-pixel square as 32×64. The colours
    // now meet near row 32, so rows 4 and 60 lie well inside the two halves.
    EXPECT_EQ(shown->size(), QSize(32, 64)) << "a landscape picture turned upright";
    EXPECT_TRUE(isReddish(shown->pixel(16, 4))) << "the left (red) half is now on top";
    EXPECT_FALSE(isReddish(shown->pixel(16, 60)));
}

TEST_F(ArtworkDiskCacheTest, concurrentLoadsShareOneDecoding)
{
    const QString key = *m_cache.store(twoColourPicture(2000, 2000, "JPEG"));
    std::vector<QFuture<std::optional<QImage>>> loads;
    for (int i = 0; i < 8; ++i)
        loads.push_back(m_cache.loadImage(key, 256));
    for (auto& load : loads) {
        ASSERT_TRUE(load.result());
        EXPECT_EQ(load.result()->size(), QSize(256, 256));
    }
    // Eight requests for one key and size cost a single decoding, whether they joined it while it
    // ran or came after it.
    EXPECT_EQ(m_cache.decodeCount(), 1);

    // Loads from many threads at once end the same way.
    const QString other = *m_cache.store(twoColourPicture(1500, 1000, "JPEG"));
    // Each thread waits for its own result and adds 1 for an image. The threads use local
    // variables by reference, so all are joined before the total is read.
    std::vector<std::thread> threads;
    std::atomic<int> images = 0;
    for (int i = 0; i < 6; ++i)
        threads.emplace_back([&] { images += m_cache.loadImage(other, 96).result().has_value(); });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(images, 6);
    EXPECT_EQ(m_cache.decodeCount(), 2) << "each later request shares the decoding or finds its result";
}

TEST_F(ArtworkDiskCacheTest, missingPicturesAreRememberedUntilStoredAgain)
{
    const QByteArray picture = twoColourPicture(100, 100, "PNG");
    const QString key = *m_cache.store(picture);
    // Deleting the file behind the cache's back leaves a key that was valid but has no picture any
    // more.
    ASSERT_TRUE(QFile::remove(m_cache.pictureFilePath(key)));
    EXPECT_FALSE(m_cache.hasCachedFile(key));

    EXPECT_FALSE(m_cache.loadImage(key, 96).result());
    EXPECT_TRUE(m_cache.isKnownMissing(key));
    // The first failed load has set the mark, so the count is taken after it. From here neither
    // the same size nor another one may raise it.
    const int decodes = m_cache.decodeCount();
    EXPECT_FALSE(m_cache.loadImage(key, 96).result());
    EXPECT_FALSE(m_cache.image(key, 256));
    EXPECT_EQ(m_cache.decodeCount(), decodes) << "a known-missing key is not looked for again";

    EXPECT_EQ(m_cache.store(picture), key);
    EXPECT_FALSE(m_cache.isKnownMissing(key));
    EXPECT_TRUE(m_cache.loadImage(key, 96).result());
}

TEST_F(ArtworkDiskCacheTest, undecodablePicturesAreMarkedMissing)
{
    // Storing does not check that the bytes are a picture; that only shows when they are decoded.
    const QString key = *m_cache.store(QByteArray("definitely not an image"));
    EXPECT_FALSE(m_cache.image(key, 96));
    EXPECT_TRUE(m_cache.isKnownMissing(key));
    // This call has a side effect, so the mark has to be checked both before and after it.
    EXPECT_TRUE(m_cache.hasCachedFile(key)) << "finding the file clears the mark";
    EXPECT_FALSE(m_cache.isKnownMissing(key));
}

TEST(ArtworkDiskCache, bucketsAndDefaultFolder)
{
    const struct {
        double points;
        int pixels;
    } cases[] = {{0, 96}, {20, 96}, {48, 96}, {48.5, 256}, {128, 256}, {129, 420}, {1000, 420}};
    for (const auto& c : cases)
        EXPECT_EQ(ArtworkDiskCache::thumbnailBucket(c.points), c.pixels) << c.points;

    // The temporary home must exist before the cache is built, because the default folder is
    // worked out from it.
    TemporaryHome home;
    const ArtworkDiskCache cache;
    EXPECT_EQ(cache.cacheDirectory(), home.cacheHome() + QStringLiteral("/ZorvMusic/Artwork"));
    EXPECT_TRUE(QFileInfo(cache.cacheDirectory()).isDir());
}

// The bucket must hold points times ratio and is never smaller than the one for the points alone.
// So 36 points at ratio 3 need 108 pixels and move from 96 to 256, while 36 at ratio 2 need 72 and
// stay at 96.
TEST(ArtworkDiskCache, bucketsGrowWithThePixelRatioUpToTheLargest)
{
    const struct {
        double points;
        double ratio;
        int pixels;
    } cases[] = {
        {36, 1, 96},   {48, 1, 96},   {74, 1, 256},  {158, 1, 420}, // a ratio of 1 keeps the point-size bucket
        {36, 2, 96},   {50, 2, 256},  {74, 2, 256},  {158, 2, 420}, // 72 and 148 pixels fit the same buckets
        {36, 3, 256},  {48, 2.5, 256}, {129, 1.5, 420},              // the screen needs more than the bucket has
        {240, 2, 420}, {36, 20, 420},                                 // nothing larger than the largest
    };
    for (const auto& c : cases)
        EXPECT_EQ(ArtworkDiskCache::thumbnailBucket(c.points, c.ratio), c.pixels) << c.points << " pt at " << c.ratio;
}

TEST_F(ArtworkDiskCacheTest, keysThatAreNotOursNameNoFile)
{
    // A valid picture right beside the cache folder, which a key with a path in it would reach.
    QFile outside(m_directory.filePath(QStringLiteral("outside.img")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write(twoColourPicture(8, 8, "PNG"));
    outside.close();
    const int decodesBefore = m_cache.decodeCount();

    // The cache adds ".img" to a key, so "../outside" would name the picture written above. A
    // refusal therefore comes from the key itself and not from a file that does not exist.
    for (const char* key : {"../outside", "", "ABCDEF/../../outside", "0f0f\\x"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(ArtworkDiskCache::isPictureKey(QString::fromLatin1(key)));
        EXPECT_FALSE(m_cache.rawData(QString::fromLatin1(key)));
        EXPECT_FALSE(m_cache.image(QString::fromLatin1(key), 96));
    }
    // Hex digits of either case pass, and the length need not be the 32 that storing produces.
    EXPECT_TRUE(ArtworkDiskCache::isPictureKey(QStringLiteral("0123456789abcdefABCDEF")));
    EXPECT_EQ(m_cache.decodeCount() - decodesBefore, 4) << "each was tried once and found nothing";
    EXPECT_TRUE(m_cache.isKnownMissing(QStringLiteral("../outside")));
}

TEST(ArtworkMemoryCache, evictsTheLeastRecentlyUsedPastEitherLimit)
{
    ArtworkMemoryCache byCount(3, 1'000'000);
    const QImage image(4, 4, QImage::Format_RGB32);
    for (const char* key : {"a", "b", "c"})
        byCount.insert(QString::fromLatin1(key), image, 10);
    EXPECT_TRUE(byCount.object(QStringLiteral("a"))); // "a" is now the most recent
    // Looking up "a" has left "b" as the oldest entry, so "b" makes room for "d".
    byCount.insert(QStringLiteral("d"), image, 10);
    EXPECT_EQ(byCount.count(), 3);
    EXPECT_FALSE(byCount.object(QStringLiteral("b")));
    EXPECT_TRUE(byCount.object(QStringLiteral("a")));

    ArtworkMemoryCache byCost(100, 100);
    byCost.insert(QStringLiteral("x"), image, 60);
    byCost.insert(QStringLiteral("y"), image, 30);
    byCost.insert(QStringLiteral("z"), image, 30);
    // The three costs add up to 120, above the limit of 100; dropping "x", the oldest, leaves 30 +
    // 30.
    EXPECT_EQ(byCost.totalCost(), 60);
    EXPECT_FALSE(byCost.object(QStringLiteral("x")));
    byCost.insert(QStringLiteral("huge"), image, 101);
    EXPECT_FALSE(byCost.object(QStringLiteral("huge"))) << "larger than the whole budget";
    byCost.insert(QStringLiteral("y"), image, 50); // replacing re-costs the entry
    // 50 for the new "y" plus 30 for "z" also shows that the refused entry pushed nothing out.
    EXPECT_EQ(byCost.totalCost(), 80);
}

} // namespace
