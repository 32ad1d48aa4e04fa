#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Decodes an LZFSE stream: a sequence of blocks (stored, LZVN, LZFSE version 1 or 2) closed by the
// end-of-stream block. Bytes after the end-of-stream block are ignored.
//
// Damaged or hostile input throws ZorvLzfseError and never reads or writes outside the buffers; the
// output is capped so that a small file cannot claim gigabytes. Stateless and callable from any thread.
class ZorvLzfseDecoder {
public:
    static constexpr qsizetype defaultMaximumOutputBytes = 64 * 1024 * 1024;

    static QByteArray decode(QByteArrayView stream, qsizetype maximumOutputBytes = defaultMaximumOutputBytes);
};
