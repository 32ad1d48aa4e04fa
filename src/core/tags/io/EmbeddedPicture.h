#pragma once

#include <QByteArray>
#include <QString>

// A picture found inside a tag: its declared media type and the encoded image bytes.
struct EmbeddedPicture {
    QString mimeType;
    QByteArray data;
};
