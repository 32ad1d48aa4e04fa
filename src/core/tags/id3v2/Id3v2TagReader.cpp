/*
 * Loads the header first and then only the tag's bytes, so the audio is not read. The frames then
 * go from the walker to the collector, which builds the record.
 */
#include "core/tags/id3v2/Id3v2TagReader.h"

#include "core/tags/id3v2/Id3v2FrameWalker.h"
#include "core/tags/id3v2/Id3v2Header.h"
#include "core/tags/id3v2/Id3v2MetadataCollector.h"
#include "kit/files/ZorvFileError.h"

#include "kit/files/ZorvFileSystem.h"

#include <QFile>

#include <algorithm>

namespace {

bool isReadableVersion(int majorVersion)
{
    return majorVersion >= 2 && majorVersion <= 4;
}

} // namespace

AudioTagMetadata Id3v2TagReader::read(const ZorvFilePath& path)
{
    QFile file;
    if (const ZorvFileSystem::Failure failure = ZorvFileSystem::openForReading(path, file))
        throw ZorvFileError::cannotOpen(path, *failure);
    QByteArray bytes = file.read(Id3v2Header::size);
    // read() returns an empty array both at the end of the file and on failure, so the error state
    // has to tell them apart.
    if (file.error() != QFileDevice::NoError)
        throw ZorvFileError::cannotRead(path, file.errorString());
    const std::optional<Id3v2Header> header = Id3v2Header::parse(bytes);
    if (!header || !isReadableVersion(header->majorVersion) || header->tagSize == 0)
        return {};
    // A file shorter than its size field says just yields fewer bytes; the walker accepts a tag
    // cut short.
    bytes += file.read(std::min<qsizetype>(header->tagSize, maximumTagBytes));
    if (file.error() != QFileDevice::NoError)
        throw ZorvFileError::cannotRead(path, file.errorString());
    return parse(bytes);
}

AudioTagMetadata Id3v2TagReader::parse(QByteArrayView bytes)
{
    Id3v2FrameWalker walker(bytes);
    if (!walker.isReadable())
        return {};
    Id3v2MetadataCollector collector(walker.header().majorVersion);
    int index = 0;
    // The walker's fault is not consulted, so frames decoded before a damaged spot still count.
    while (const std::optional<Id3v2Frame> frame = walker.next())
        collector.add(*frame, index++);
    return collector.takeMetadata();
}
