#pragma once

#include <QByteArray>
#include <QString>

// A picture found inside a tag: its declared media type, the encoded image bytes and its picture type
// (3 is the front cover; 4 the back cover, 8 the artist, …).
struct EmbeddedPicture {
    static constexpr int frontCover = 3;

    QString mimeType;
    QByteArray data;
    int pictureType = frontCover;
};
