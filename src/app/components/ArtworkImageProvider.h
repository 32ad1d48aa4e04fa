#pragma once

#include <QQuickAsyncImageProvider>

class ArtworkDiskCache;

// Covers from the artwork cache for the views, as "image://artwork/<key>/<points>/<radius>": the
// cache's thumbnail for the view's size and screen, decoded on the cache's workers, scaled and rounded
// off the GUI thread. A key the cache knows as missing, or that is not a key at all, is answered with
// no image at once, without touching the disk.
//
// Called on the engine's image reader thread; the cache must outlive the provider.
class ArtworkImageProvider : public QQuickAsyncImageProvider {
public:
    static constexpr const char* name = "artwork";

    explicit ArtworkImageProvider(ArtworkDiskCache& cache) : m_cache(cache) {}

    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;

private:
    ArtworkDiskCache& m_cache;
};
