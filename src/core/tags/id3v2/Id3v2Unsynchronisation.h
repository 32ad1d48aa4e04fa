#pragma once

#include <QByteArray>
#include <QByteArrayView>

// ID3v2 unsynchronisation: a writer inserts a zero byte after every 0xFF so that no MPEG sync pattern
// appears inside the tag; a reader removes it again.
class Id3v2Unsynchronisation {
public:
    // `bytes` with every 0xFF 0x00 pair turned back into 0xFF.
    static QByteArray undo(QByteArrayView bytes);
};
