#pragma once

#include <QFuture>
#include <QImage>
#include <QQuickImageResponse>

#include <atomic>
#include <optional>

// One answer of the artwork provider: the finished tile, or nothing when there is no picture (an empty
// image, not an error, so that views show their placeholder without a warning).
//
// Lives on the thread of the engine's image reader; answer() and cancel() run there. It finishes
// exactly once: with the tile, or at once when cancelled, after which a late tile is dropped.
class ArtworkImageResponse : public QQuickImageResponse {
public:
    // Finishes when `tile` does.
    void await(QFuture<std::optional<QImage>> tile);
    void answer(std::optional<QImage> tile);

    QQuickTextureFactory* textureFactory() const override;
    void cancel() override;

    bool isFinished() const { return m_finished; }
    bool wasCancelled() const { return m_cancelled; }

private:
    // Emits finished() unless that happened already; true when it did now.
    bool finishOnce();

    QImage m_tile;
    std::atomic<bool> m_finished = false;
    std::atomic<bool> m_cancelled = false;
};
