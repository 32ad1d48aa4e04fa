#include "core/cue/CueSheetFile.h"

#include "core/cue/CueSheetError.h"
#include "core/cue/CueSheetParser.h"
#include "core/library/FileAttributeReader.h"
#include "kit/files/ZorvFileDescriptor.h"
#include "kit/files/ZorvFileSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

// Straight system calls: a scan reads every sheet of the library, and QFile's buffering and checks cost
// more system calls than the read itself.
CueSheetFile CueSheetFile::read(const ZorvFilePath& path)
{
    const ZorvFileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.isValid())
        throw CueSheetError(QStringLiteral("The sheet cannot be opened: %1.").arg(ZorvFileSystem::describe(errno)));
    const std::optional<FileAttributeReader::Attributes> attributes = FileAttributeReader::readOpen(file.get());
    if (attributes && attributes->size > maximumBytes)
        throw CueSheetError(QStringLiteral("The file is too large for a sheet (%1 bytes).").arg(attributes->size));
    // One byte more than the file says it holds, to see the end in the same call; a file that grew
    // meanwhile is read on to the limit.
    QByteArray bytes(attributes ? attributes->size + 1 : 4096, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() > maximumBytes)
                throw CueSheetError(QStringLiteral("The file is too large for a sheet."));
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, maximumBytes + 1));
        }
        const ssize_t got = ::read(file.get(), bytes.data() + filled, static_cast<std::size_t>(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw CueSheetError(QStringLiteral("The sheet cannot be read: %1.").arg(ZorvFileSystem::describe(errno)));
        if (got == 0)
            break;
        filled += got;
    }
    bytes.truncate(filled);
    CueSheetFile read{path, {}, CueSheetText::decode(bytes), attributes ? attributes->modified : std::nullopt};
    read.sheet = CueSheetParser::parse(read.text.text);
    return read;
}
