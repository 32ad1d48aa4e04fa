// The artwork views' images: cover tiles from the cache, the placeholder, and TrackArtworkView showing them.
#include "app/components/ArtworkImageProvider.h"
#include "app/components/ArtworkImageResponse.h"
#include "app/components/ArtworkPlaceholderProvider.h"
#include "app/components/ArtworkTile.h"
#include "app/fixtures/StudioFixtures.h"
#include "app/fixtures/WindowFixtures.h"
#include "core/artwork/ArtworkDiskCache.h"

#include "support/TemporaryHome.h"

#include <QBuffer>
#include <QPainter>
#include <QQuickTextureFactory>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

QByteArray encoded(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QImage filled(int width, int height, const QColor& colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A 400 × 200 picture: a green quarter, a red half in the middle, a blue quarter. Scaled to fill a square,
// only the red middle stays.
QByteArray banner()
{
    QImage image = filled(400, 200, Qt::red);
    QPainter painter(&image);
    painter.fillRect(0, 0, 100, 200, Qt::green);
    painter.fillRect(300, 0, 100, 200, Qt::blue);
    painter.end();
    return encoded(image);
}

// A large picture of noise, which takes the decoder a while.
QByteArray slowPicture()
{
    QImage image = filled(2400, 2400, Qt::black);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = random.generate() | 0xFF000000u;
    }
    return encoded(image);
}

bool isRed(QRgb pixel)
{
    return qAlpha(pixel) > 240 && qRed(pixel) > 220 && qGreen(pixel) < 40 && qBlue(pixel) < 40;
}

class ArtworkImageProviderTest : public testing::Test {
protected:
    QString store(const QByteArray& picture) { return *m_cache.store(picture); }

    // Asks `provider` as the engine does and waits for the answer: the tile, or a null image for none.
    // An answer known at once is given before anyone can connect to finished(), as the engine expects.
    // `atOnce`, when given, tells whether the answer was there when the provider returned.
    static QImage answer(ArtworkImageProvider& provider, const QString& id, int requestedSide, bool* atOnce = nullptr)
    {
        std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(id, QSize(requestedSide, requestedSide)));
        const auto& artwork = static_cast<const ArtworkImageResponse&>(*response);
        if (atOnce)
            *atOnce = artwork.isFinished();
        EXPECT_TRUE(waitUntil([&] { return artwork.isFinished(); }));
        EXPECT_TRUE(response->errorString().isEmpty()) << "never an error: views show their placeholder quietly";
        const std::unique_ptr<QQuickTextureFactory> factory(response->textureFactory());
        return factory ? factory->image() : QImage();
    }

    QTemporaryDir m_directory;
    ArtworkDiskCache m_cache {m_directory.filePath(QStringLiteral("Artwork"))};
    ArtworkImageProvider m_provider {m_cache};
};

struct TileCase {
    const char* name;
    double points;
    int requestedSide; // the view's size times the screen's pixel ratio
    int bucket;        // the thumbnail the cache decodes
};

TEST_F(ArtworkImageProviderTest, presentPicturesComeBackCroppedRoundedAndFromTheBucketOfTheirSize)
{
    const TileCase cases[] = {
        {"track row", 36, 36, 96},   {"album header", 74, 74, 256}, {"album card", 158, 158, 420},
        {"row on a 3× screen", 36, 108, 256}, {"card on a 2× screen", 158, 316, 420},
    };
    const QString key = store(banner());
    for (const TileCase& tile : cases) {
        SCOPED_TRACE(tile.name);
        ArtworkDiskCache cache(m_cache.cacheDirectory()); // nothing decoded yet
        ArtworkImageProvider provider(cache);
        const QImage image = answer(provider, QStringLiteral("%1/%2/6").arg(key).arg(tile.points), tile.requestedSide);

        ASSERT_FALSE(image.isNull());
        const int side = tile.requestedSide;
        EXPECT_EQ(image.size(), QSize(side, side));
        EXPECT_TRUE(isRed(image.pixel(side / 2, side / 2)));
        EXPECT_TRUE(isRed(image.pixel(1, side / 2))) << "the green quarter is cropped away";
        EXPECT_TRUE(isRed(image.pixel(side - 2, side / 2))) << "the blue quarter is cropped away";
        EXPECT_LT(qAlpha(image.pixel(0, 0)), 40) << "the corner is cut round";
        EXPECT_LT(qAlpha(image.pixel(side - 1, side - 1)), 40);

        EXPECT_EQ(cache.decodeCount(), 1);
        const std::optional<QImage> thumbnail = cache.cachedImage(key, tile.bucket);
        ASSERT_TRUE(thumbnail) << "decoded at " << tile.bucket;
        EXPECT_EQ(thumbnail->width(), std::min(tile.bucket, 400)) << "down-sampled, never enlarged";
    }
}

TEST_F(ArtworkImageProviderTest, missingPicturesAnswerNothingAndKnownMissingOnesLeaveTheDiskAlone)
{
    const QString absent = ArtworkDiskCache::pictureKey("a picture that was never stored");
    const QString unreadable = store("not a picture at all");
    const struct {
        const char* name;
        QString id;
        int decodesAfter; // a decoding reads the disk
        bool knownMissingAfter;
        bool answeredAtOnce; // without waiting for a worker
    } cases[] = {
        {"no file", absent + QStringLiteral("/36/6"), 1, true, false},
        {"no file, known missing", absent + QStringLiteral("/36/6"), 1, true, true},
        {"known missing at another size", absent + QStringLiteral("/158/12"), 1, true, true},
        {"undecodable file", unreadable + QStringLiteral("/36/6"), 2, true, false},
        {"not a key", QStringLiteral("../../etc/passwd/36/6"), 2, false, true},
        {"no size", absent + QStringLiteral("/x/6"), 2, true, true},
        {"no radius", absent + QStringLiteral("/36"), 2, true, true},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        bool atOnce = false;
        EXPECT_TRUE(answer(m_provider, testCase.id, 36, &atOnce).isNull());
        EXPECT_EQ(atOnce, testCase.answeredAtOnce);
        EXPECT_EQ(m_cache.decodeCount(), testCase.decodesAfter);
        EXPECT_EQ(m_cache.isKnownMissing(testCase.id.section(u'/', 0, 0)), testCase.knownMissingAfter);
    }
}

TEST_F(ArtworkImageProviderTest, aCancelledRequestFinishesAtOnceAndOnlyOnce)
{
    const QString key = store(slowPicture());
    std::unique_ptr<QQuickImageResponse> response(m_provider.requestImageResponse(key + QStringLiteral("/158/12"), QSize(158, 158)));
    QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
    response->cancel();
    EXPECT_EQ(finished.size(), 1) << "the engine waits for finished() to let go";
    EXPECT_EQ(std::unique_ptr<QQuickTextureFactory>(response->textureFactory()), nullptr);

    // The decoding goes on for others that want the picture; its late result is not delivered.
    ASSERT_TRUE(waitUntil([&] { return m_cache.cachedImage(key, 420).has_value(); }));
    QCoreApplication::processEvents();
    waitUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(std::unique_ptr<QQuickTextureFactory>(response->textureFactory()), nullptr);
}

TEST_F(ArtworkImageProviderTest, aResponseGoneBeforeItsPictureIsLeftAlone)
{
    const QString key = store(slowPicture());
    delete m_provider.requestImageResponse(key + QStringLiteral("/36/6"), QSize(36, 36));
    ASSERT_TRUE(waitUntil([&] { return m_cache.cachedImage(key, 96).has_value(); }));
    waitUntil([] { return false; }, std::chrono::milliseconds(100)); // a delivery to the deleted response would crash here
    EXPECT_EQ(m_cache.decodeCount(), 1);
}

struct PlaceholderCase {
    const char* id;
    int requestedSide;
    int symbolSide;
};

TEST(ArtworkPlaceholderProviderTest, drawsTheGradientRoundedWithTheNoteInTheMiddle)
{
    const PlaceholderCase cases[] = {
        {"36/6", 36, 13},    // 0.36 × 36 points
        {"20/4", 20, 12},    // never smaller than 12 points
        {"158/12", 158, 57}, // an album card
        {"36/6", 72, 26},    // on a 2× screen
        {"50/9", 0, 18},     // no requested size: one pixel per point
    };
    ArtworkPlaceholderProvider provider;
    for (const PlaceholderCase& testCase : cases) {
        SCOPED_TRACE(std::string(testCase.id) + " at " + std::to_string(testCase.requestedSide));
        QSize size;
        const QImage image = provider.requestImage(QString::fromLatin1(testCase.id), &size, QSize(testCase.requestedSide, testCase.requestedSide));
        const int side = testCase.requestedSide > 0 ? testCase.requestedSide : QString::fromLatin1(testCase.id).section(u'/', 0, 0).toInt();
        ASSERT_EQ(image.size(), QSize(side, side));
        EXPECT_EQ(size, image.size());
        EXPECT_EQ(ArtworkTile::placeholder(QString::fromLatin1(testCase.id), QSize(testCase.requestedSide, testCase.requestedSide))->symbolPixelSide(),
                  testCase.symbolSide);

        EXPECT_LT(qAlpha(image.pixel(0, 0)), 60) << "rounded corner";
        // Near the top-left corner the first stop (26, 111, 96), near the bottom-right the last (8, 29, 34).
        const QRgb topLeft = image.pixel(side / 6, side / 6);
        const QRgb bottomRight = image.pixel(side - 1 - side / 6, side - 1 - side / 6);
        EXPECT_NEAR(qRed(topLeft), 23, 8);
        EXPECT_NEAR(qGreen(topLeft), 99, 16);
        EXPECT_NEAR(qGreen(bottomRight), 36, 12);
        EXPECT_GT(qGreen(topLeft), qGreen(bottomRight) + 30) << "darker towards the bottom right";

        // The note is drawn in the accent (71, 230, 193): somewhere in the middle it is much brighter.
        int brightest = 0;
        const int from = (side - testCase.symbolSide) / 2;
        for (int y = from; y < from + testCase.symbolSide; ++y)
            for (int x = from; x < from + testCase.symbolSide; ++x)
                brightest = std::max(brightest, qGreen(image.pixel(x, y)));
        EXPECT_GT(brightest, 170) << "no note";
    }
}

TEST(ArtworkPlaceholderProviderTest, aNameThatDoesNotReadStillGetsATile)
{
    ArtworkPlaceholderProvider provider;
    for (const char* id : {"", "x/y", "-3/2", "36"}) {
        QSize size;
        EXPECT_FALSE(provider.requestImage(QString::fromLatin1(id), &size, QSize(36, 36)).isNull()) << id;
    }
}

// One artwork view alone: the placeholder, then the cover of the current key only.
constexpr char artworkHost[] = R"qml(
import QtQuick
import QtQuick.Window
import "qrc:/zorvmusic/components"

Window {
    width: 200
    height: 200
    color: "black"
    TrackArtworkView {
        objectName: "artwork"
        x: 40
        y: 40
        size: 120
        cornerRadius: 12
    }
}
)qml";

TEST(TrackArtworkViewTest, showsThePlaceholderUntilTheCoverOfTheCurrentKeyHasLoaded)
{
    const TemporaryHome home;
    ArtworkDiskCache store; // the application's cache folder
    const QString red = *store.store(encoded(filled(64, 64, Qt::red)));
    const QString blue = *store.store(encoded(filled(64, 64, Qt::blue)));
    const QString absent = ArtworkDiskCache::pictureKey("never stored");

    ZorvMusicApplication application(quietApplicationOptions());
    QString failure;
    ASSERT_TRUE(application.load(&failure, writeView(home.filePath(QStringLiteral("ArtworkHost.qml")), artworkHost)))
        << failure.toStdString();
    QQuickWindow& window = *application.window();
    ASSERT_TRUE(waitUntil([&] { return window.isExposed(); }));
    QQuickItem* view = window.findChild<QQuickItem*>(QStringLiteral("artwork"));
    ASSERT_NE(view, nullptr);

    // Away from the note in the middle and from the rounded corners.
    const auto shown = [&] { return colourInside(window.grabWindow(), *view, 0.25, 0.7); };
    // The placeholder's gradient there: a dark teal.
    const auto isPlaceholder = [](const QColor& colour) {
        return colour.green() > colour.red() + 20 && colour.green() < 130 && colour.blue() < 120;
    };
    ASSERT_TRUE(waitUntil([&] { return isPlaceholder(shown()); })) << "no placeholder without a key";

    const struct {
        const char* name;
        QString key;
        std::optional<QColor> cover; // none: the placeholder stays
        bool mayShowAtOnce;          // shown before: the engine may still hold it in memory
    } steps[] = {
        {"a stored cover", red, QColor(Qt::red), false},
        {"a key with no picture", absent, std::nullopt, false},
        {"another stored cover", blue, QColor(Qt::blue), false},
        {"the first cover again", red, QColor(Qt::red), true},
        {"no key", QString(), std::nullopt, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        view->setProperty("artworkKey", step.key);
        // Right after the change: the placeholder, or the new key's cover when it is in memory already,
        // never the previous cover.
        const QColor first = shown();
        EXPECT_TRUE(isPlaceholder(first) || (step.mayShowAtOnce && isNear(first, *step.cover))) << first.name().toStdString();
        if (step.cover) {
            EXPECT_TRUE(waitUntil([&] { return isNear(shown(), *step.cover); }, std::chrono::seconds(10))) << "the cover never came";
            EXPECT_TRUE(view->property("showsArtwork").toBool());
        } else {
            waitUntil([] { return false; }, std::chrono::milliseconds(300)); // time for a wrong answer to arrive
            EXPECT_TRUE(isPlaceholder(shown()));
            EXPECT_FALSE(view->property("showsArtwork").toBool());
        }
    }
}

} // namespace
