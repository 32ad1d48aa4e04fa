/*
 * Copies the stretches between 0xFF bytes in blocks and drops one zero after each 0xFF.
 */
#include "core/tags/id3v2/Id3v2Unsynchronisation.h"

#include <cstring>

QByteArray Id3v2Unsynchronisation::undo(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    const char* data = bytes.data();
    qsizetype position = 0;
    while (position < bytes.size()) {
        const void* found = std::memchr(data + position, 0xFF, size_t(bytes.size() - position));
        const qsizetype next = found ? static_cast<const char*>(found) - data : bytes.size();
        out.append(data + position, next - position);
        if (next == bytes.size())
            break;
        out.append('\xFF');
        position = next + 1;
        // Only one zero goes: FF 00 00 becomes FF 00. A 0xFF at the very end is kept.
        if (position < bytes.size() && data[position] == 0)
            ++position;
    }
    return out;
}
