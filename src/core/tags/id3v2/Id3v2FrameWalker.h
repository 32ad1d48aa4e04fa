#pragma once

#include "core/tags/id3v2/Id3v2Frame.h"
#include "core/tags/id3v2/Id3v2Header.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// Walks the frames of an ID3v2.2, 2.3 or 2.4 tag held in memory: undoes unsynchronisation (of the whole
// tag, or per frame in version 4), strips data-length indicators, inflates compressed frames and marks
// encrypted ones unreadable. Empty frames are handed out like any other; the walk stops at padding, at
// the end of the tag, or early at bytes that are not a frame (a fault, see fault()).
//
// Version 4 frame sizes are synchsafe, but some writers stored plain integers; the walker takes the
// reading under which the frames follow each other cleanly up to the end of the tag.
class Id3v2FrameWalker {
public:
    // Inflated frames larger than this are unreadable.
    static constexpr qsizetype maximumInflatedFrameBytes = 32 * 1024 * 1024;

    // `tag` starts with the tag header; it may be cut short (the walk then ends with a fault).
    explicit Id3v2FrameWalker(QByteArrayView tag);

    // A tag of version 2, 3 or 4 whose frames can be walked (not an ID3v2.2 tag with its own compression).
    bool isReadable() const { return m_readable; }
    const Id3v2Header& header() const { return m_header; }

    // The next frame, or nothing when the walk is over. The frame's views stay valid until the next call.
    std::optional<Id3v2Frame> next();

    // After the walk: empty when it reached padding or the end of the tag; otherwise why it stopped early.
    const QString& fault() const { return m_fault; }

private:
    qsizetype frameHeaderSize() const { return m_header.majorVersion == 2 ? 6 : 10; }
    qsizetype frameIdSize() const { return m_header.majorVersion == 2 ? 3 : 4; }
    bool isFrameId(QByteArrayView id) const;
    std::uint32_t frameSize(qsizetype position, bool synchsafe) const;
    bool walksCleanly(bool synchsafeSizes) const;
    void decodeContent(Id3v2Frame& frame);

    Id3v2Header m_header;
    bool m_readable = false;
    bool m_synchsafeSizes = false;
    QByteArray m_resynchronised; // the frames of a tag unsynchronised as a whole
    QByteArray m_scratch;        // the content of the current frame when it had to be decoded
    QByteArrayView m_frames;     // from the first frame to the end of the tag
    qsizetype m_position = 0;
    bool m_done = false;
    QString m_fault;
};
