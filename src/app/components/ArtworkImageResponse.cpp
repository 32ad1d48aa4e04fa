#include "app/components/ArtworkImageResponse.h"

#include <QQuickTextureFactory>

void ArtworkImageResponse::await(QFuture<std::optional<QImage>> tile)
{
    // With this response as the context, the answer runs on its thread, and not at all once it is gone.
    tile.then(this, [this](std::optional<QImage> image) { answer(std::move(image)); });
}

void ArtworkImageResponse::answer(std::optional<QImage> tile)
{
    if (m_finished)
        return;
    m_tile = tile.value_or(QImage());
    finishOnce();
}

bool ArtworkImageResponse::finishOnce()
{
    if (m_finished.exchange(true))
        return false;
    Q_EMIT finished();
    return true;
}

QQuickTextureFactory* ArtworkImageResponse::textureFactory() const
{
    return m_tile.isNull() ? nullptr : QQuickTextureFactory::textureFactoryForImage(m_tile);
}

void ArtworkImageResponse::cancel()
{
    // The engine still waits for finished() to let go of the response.
    m_cancelled = true;
    finishOnce();
}
