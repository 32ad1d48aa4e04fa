/*
 * Picks one of two media types from the size and leading bytes.
 */
#include "core/tags/io/ImageMimeType.h"

QString ImageMimeType::detect(QByteArrayView bytes)
{
    return bytes.size() >= 8 && bytes.startsWith("\x89PNG") ? QStringLiteral("image/png") : QStringLiteral("image/jpeg");
}
