#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The ID3v2.3 identifier of each ID3v2.2 frame that has one (TT2 → TIT2, PIC → APIC, …).
class Id3v22FrameIds {
public:
    // Empty when the ID3v2.2 frame has no ID3v2.3 counterpart (CRM, LNK, unknown identifiers).
    static QByteArray toV3(QByteArrayView v2Id);
};
