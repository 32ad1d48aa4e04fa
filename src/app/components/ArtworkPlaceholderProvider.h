#pragma once

#include <QQuickImageProvider>

// The artwork views' placeholder, as "image://artwork-placeholder/<points>/<radius>": drawn at once
// (the views show it while a cover loads or when there is none), and shared through the engine's own
// image cache by every view of the same size.
class ArtworkPlaceholderProvider : public QQuickImageProvider {
public:
    static constexpr const char* name = "artwork-placeholder";
    // The music-note symbol in the accent colour, as the build tints it.
    static constexpr const char* symbolPath = ":/zorvmusic/symbols/music.note-accent.svg";

    ArtworkPlaceholderProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};
