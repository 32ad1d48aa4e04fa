#include "app/components/ArtworkImageProvider.h"

#include "app/components/ArtworkImageResponse.h"
#include "app/components/ArtworkTile.h"
#include "core/artwork/ArtworkDiskCache.h"

QQuickImageResponse* ArtworkImageProvider::requestImageResponse(const QString& id, const QSize& requestedSize)
{
    auto* response = new ArtworkImageResponse;
    const std::optional<ArtworkTile> tile = ArtworkTile::picture(id, requestedSize);
    if (!tile) {
        response->answer(std::nullopt);
        return response;
    }
    // The cache answers memory hits and known-missing keys at once. A known-missing key is answered
    // here, without a trip through the pool; scaling and rounding run on the global pool rather than on
    // the reader thread, which every image of the views shares.
    QFuture<std::optional<QImage>> loaded = m_cache.loadImage(tile->key(), tile->thumbnailPixelSize());
    if (loaded.isFinished() && !loaded.result()) {
        response->answer(std::nullopt);
        return response;
    }
    response->await(std::move(loaded)
                        .then(QtFuture::Launch::Async, [tile = *tile](const std::optional<QImage>& picture) -> std::optional<QImage> {
                            if (!picture)
                                return std::nullopt;
                            return tile.render(*picture);
                        }));
    return response;
}
