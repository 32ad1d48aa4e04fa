#include "core/cue/CueSheetFile.h"

#include "core/cue/CueSheetError.h"
#include "core/cue/CueSheetParser.h"
#include "core/library/FileAttributeReader.h"
#include "kit/files/ZorvFileSystem.h"
#include "kit/files/ZorvReadOnlyFile.h"

#include <cerrno>

// Read with plain system calls: a scan reads every sheet of the library, and QFile's buffering and
// checks cost more system calls than the read itself.
CueSheetFile CueSheetFile::read(const ZorvFilePath& path)
{
    const ZorvReadOnlyFile file(path);
    if (!file.isOpen())
        throw CueSheetError(QStringLiteral("The sheet cannot be opened: %1.").arg(file.failure()));
    if (file.size() > maximumBytes)
        throw CueSheetError(QStringLiteral("The file is too large for a sheet (%1 bytes).").arg(file.size()));
    // One byte more than the file says it holds, to see its end in the same call; a file that grew
    // meanwhile is read again, up to the limit.
    std::optional<QByteArray> bytes = file.read(0, file.size() + 1);
    if (bytes && bytes->size() > file.size())
        bytes = file.read(0, maximumBytes + 1);
    if (!bytes)
        throw CueSheetError(QStringLiteral("The sheet cannot be read: %1.").arg(ZorvFileSystem::describe(errno)));
    if (bytes->size() > maximumBytes)
        throw CueSheetError(QStringLiteral("The file is too large for a sheet."));
    const std::optional<FileAttributeReader::Attributes> attributes = FileAttributeReader::readOpen(file.descriptor());
    CueSheetFile read{path, {}, CueSheetText::decode(*bytes), attributes ? attributes->modified : std::nullopt};
    read.sheet = CueSheetParser::parse(read.text.text);
    return read;
}
