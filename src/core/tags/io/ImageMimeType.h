#pragma once

#include <QByteArrayView>
#include <QString>

// The media type written for embedded artwork whose type is not known.
class ImageMimeType {
public:
    // "image/png" for bytes that begin with the PNG signature (at least 8 bytes); otherwise "image/jpeg".
    static QString detect(QByteArrayView bytes);
};
