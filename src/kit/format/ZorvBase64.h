#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Base64 (RFC 4648, '+' and '/') decoded four characters at a time through a table: tag pictures are
// stored this way and run to hundreds of kilobytes, where Qt's character-by-character decoder is most of
// reading a file's tags. Text with anything else in it (line breaks, the URL alphabet, missing padding)
// is decoded by QByteArray::fromBase64 as before, so both give the same bytes. Any thread.
class ZorvBase64 {
public:
    static QByteArray decode(QByteArrayView text);
};
