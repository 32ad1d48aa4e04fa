#pragma once

#include <QByteArray>
#include <QByteArrayView>

// A small greedy LZVN encoder for the tests and for compressing the shipped translation pack: one LZVN
// block and the end-of-stream marker. It uses every kind of LZVN instruction (literal runs, small,
// medium and large distances, repeated distances, match extensions), so that a round trip through the
// decoder exercises all of them.
class LzvnTestEncoder {
public:
    static QByteArray encodeStream(QByteArrayView raw);
    // The payload of one LZVN block, ending with the end-of-stream instruction.
    static QByteArray encodePayload(QByteArrayView raw);
};
