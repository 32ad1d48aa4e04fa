#pragma once

#include "core/tags/io/EmbeddedPicture.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The body of a FLAC PICTURE block (all numbers 32-bit big-endian).
class FlacPictureBlock {
public:
    // The MIME type and picture bytes; nothing when a length runs past the body or the picture is empty.
    static std::optional<EmbeddedPicture> parse(QByteArrayView body);
    // A front cover without description or dimensions.
    static QByteArray build(const QString& mimeType, const QByteArray& imageData);
};
