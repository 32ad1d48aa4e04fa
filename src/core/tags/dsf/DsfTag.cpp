/*
 * Finds, reads and rewrites the ID3v2 tag that a DSF file carries behind its audio. Reading
 * follows the metadata pointer in the leading chunk and hands the bytes from there on to
 * Id3v2TagReader. Rewriting is stricter: layoutOf must first account for the whole file, chunk by
 * chunk. The new file is then the old bytes up to the tag start plus the tag from Id3v2TagWriter,
 * with two header fields patched to match.
 */
#include "core/tags/dsf/DsfTag.h"

#include "core/tags/AudioTagError.h"
#include "core/tags/id3v2/Id3v2TagReader.h"
#include "core/tags/id3v2/Id3v2TagWriter.h"
#include "core/tags/io/AudioFileReplacement.h"

#include <QFile>

namespace {

// The "DSD " chunk: its size (28), the total file size and the metadata pointer, each 64-bit little-endian.
constexpr qsizetype dsdChunkSize = 28;
constexpr qsizetype totalSizeOffset = 12;
constexpr qsizetype metadataPointerOffset = 20;
constexpr qsizetype fmtChunkSize = 52;
constexpr qsizetype dataChunkOffset = dsdChunkSize + fmtChunkSize;
// No tag we keep or write is larger.
constexpr qsizetype maximumTagSize = 64 * 1024 * 1024;

// Starts at the highest byte, so each shift makes room for the next lower one: 1C followed by
// seven zero bytes gives 28. The cast keeps a byte of 0x80 or more from being sign-extended. The
// caller guarantees eight bytes from `offset`.
std::uint64_t uint64LE(QByteArrayView bytes, qsizetype offset)
{
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

void putUInt64LE(QByteArray& bytes, qsizetype offset, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        bytes[offset + i] = char(value >> (8 * i) & 0xff);
}

const QString formatName = QStringLiteral("DSF");

} // namespace

std::optional<DsfTag::Layout> DsfTag::layoutOf(QByteArrayView file)
{
    // The length test must come first: the fixed offsets below reach up to byte 92, which is 80
    // bytes before the data chunk plus its 4-byte name and 8-byte size.
    if (file.size() < dataChunkOffset + 12 || !file.startsWith("DSD ") || uint64LE(file, 4) != dsdChunkSize
        || file.sliced(dsdChunkSize, 4) != "fmt " || uint64LE(file, dsdChunkSize + 4) != fmtChunkSize
        || file.sliced(dataChunkOffset, 4) != "data")
        return std::nullopt;
    const std::uint64_t total = uint64LE(file, totalSizeOffset);
    const std::uint64_t pointer = uint64LE(file, metadataPointerOffset);
    // The stored size counts the chunk's own 12-byte header, so it is added to the chunk's start:
    // a size of 1012 ends the chunk at 1092.
    const std::uint64_t dataEnd = dataChunkOffset + uint64LE(file, dataChunkOffset + 4);
    const auto size = static_cast<std::uint64_t>(file.size());
    if (total != size || dataEnd > size)
        return std::nullopt;
    // Without a pointer the data chunk must end the file, and the tag start is the file size,
    // where a first tag goes.
    if (pointer == 0)
        return dataEnd == size ? std::optional(Layout{static_cast<qsizetype>(size), false}) : std::nullopt;
    // The slice is shortened to what is left, because a pointer into the last two bytes would
    // otherwise slice past the end.
    if (pointer < dataEnd || pointer >= size || size - pointer > maximumTagSize
        || file.sliced(static_cast<qsizetype>(pointer), std::min<qsizetype>(3, static_cast<qsizetype>(size - pointer))) != "ID3")
        return std::nullopt;
    return Layout{static_cast<qsizetype>(pointer), true};
}

std::optional<AudioTagMetadata> DsfTag::read(const ZorvFilePath& path)
{
    QFile file(QFile::decodeName(path.native()));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray header = file.read(dsdChunkSize);
    if (header.size() < dsdChunkSize || !header.startsWith("DSD "))
        return std::nullopt;
    const std::uint64_t pointer = uint64LE(header, metadataPointerOffset);
    // No tag is a valid state and gives an empty record; failures give nothing.
    if (pointer == 0)
        return AudioTagMetadata{};
    if (pointer >= static_cast<std::uint64_t>(file.size()) || file.size() - static_cast<qint64>(pointer) > maximumTagSize
        || !file.seek(static_cast<qint64>(pointer)))
        return std::nullopt;
    return Id3v2TagReader::parse(file.readAll());
}

QByteArray DsfTag::rewrite(QByteArrayView file, const AudioTagMetadata& metadata)
{
    const std::optional<Layout> layout = layoutOf(file);
    if (!layout)
        throw AudioTagError::notTheNamedFormat(formatName);
    const QByteArrayView oldTag = file.sliced(layout->tagStart);
    const Id3v2TagWriter::Rewrite rewritten = Id3v2TagWriter::rewrite(oldTag, metadata);
    if (rewritten.audioOffset != oldTag.size())
        throw AudioTagError::notTheNamedFormat(formatName); // bytes after the tag: not a layout we write
    QByteArray out = file.first(layout->tagStart).toByteArray() + rewritten.tag;
    // Both fields follow the new length: a tag of 200 bytes behind 1000 bytes gives a total of
    // 1200 and a pointer of 1000.
    putUInt64LE(out, totalSizeOffset, static_cast<std::uint64_t>(out.size()));
    putUInt64LE(out, metadataPointerOffset, static_cast<std::uint64_t>(layout->tagStart));
    return out;
}

void DsfTag::write(const AudioTagMetadata& metadata, const ZorvFilePath& path)
{
    const QByteArray file = AudioFileReplacement::readWholeFile(path);
    AudioFileReplacement::replace(path, {rewrite(file, metadata)});
}
