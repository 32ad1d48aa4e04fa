#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Decodes one LZVN payload and appends exactly `rawBytes` bytes to `output`. Matches may reach back into
// what `output` already holds (earlier blocks of the same stream). Throws ZorvLzfseError when the payload
// is damaged, ends early or does not produce `rawBytes` bytes.
class ZorvLzvnDecoder {
public:
    static void decodeInto(QByteArray& output, QByteArrayView payload, qsizetype rawBytes);
};
