#include "core/cue/CueSheetFile.h"

#include "core/cue/CueSheetError.h"
#include "core/cue/CueSheetParser.h"
#include "core/library/FileAttributeReader.h"
#include "kit/files/ZorvFileSystem.h"

#include <QFile>

CueSheetFile CueSheetFile::read(const ZorvFilePath& path)
{
    QFile file;
    if (const ZorvFileSystem::Failure failure = ZorvFileSystem::openForReading(path, file))
        throw CueSheetError(QStringLiteral("The sheet cannot be opened: %1.").arg(*failure));
    const std::optional<FileAttributeReader::Attributes> attributes = FileAttributeReader::readOpen(file.handle());
    if (attributes && attributes->size > maximumBytes)
        throw CueSheetError(QStringLiteral("The file is too large for a sheet (%1 bytes).").arg(attributes->size));
    const QByteArray bytes = file.read(attributes ? attributes->size + 1 : maximumBytes + 1);
    if (bytes.size() > maximumBytes)
        throw CueSheetError(QStringLiteral("The file is too large for a sheet."));
    if (file.error() != QFileDevice::NoError)
        throw CueSheetError(QStringLiteral("The sheet cannot be read: %1.").arg(file.errorString()));
    CueSheetFile read{path, {}, CueSheetText::decode(bytes), attributes ? attributes->modified : std::nullopt};
    read.sheet = CueSheetParser::parse(read.text.text);
    return read;
}
