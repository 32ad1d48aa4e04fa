/*
 * Inflates into a buffer that doubles until the stream ends or the limit is reached, going on with
 * the same zlib state after each growth.
 */
#include "core/tags/io/ZlibInflater.h"

#include <zlib.h>

#include <algorithm>
#include <memory>

std::optional<QByteArray> ZlibInflater::inflate(QByteArrayView compressed, qsizetype limit)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return std::nullopt;
    // Created only once inflateInit has succeeded; releases zlib's state on every return below.
    const std::unique_ptr<z_stream, decltype(&inflateEnd)> guard(&stream, inflateEnd);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());

    QByteArray out;
    // 100 compressed bytes start with 400, 10 with 256, unless limit is smaller.
    qsizetype capacity = std::min<qsizetype>(std::max<qsizetype>(compressed.size() * 4, 256), limit);
    for (;;) {
        out.resize(capacity);
        // Set again on each pass, because resize may have moved the buffer.
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + stream.total_out);
        stream.avail_out = static_cast<uInt>(capacity - qsizetype(stream.total_out));
        const int result = ::inflate(&stream, Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            out.resize(qsizetype(stream.total_out));
            return out;
        }
        if (result != Z_OK && result != Z_BUF_ERROR)
            return std::nullopt;
        if (stream.avail_out != 0)
            return std::nullopt; // the input ended before the stream did
        if (capacity >= limit)
            return std::nullopt;
        capacity = std::min<qsizetype>(capacity * 2, limit);
    }
}
