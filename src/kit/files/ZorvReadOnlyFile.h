#pragma once

#include "kit/files/ZorvFileDescriptor.h"
#include "kit/files/ZorvFilePath.h"

#include <QByteArray>
#include <QString>

#include <optional>

// A file opened for reading by its exact bytes and read at given offsets (pread): no buffer and no
// seeking, for the readers that take a few stretches of a file whose layout they know, many files a
// scan. A folder is refused. One owner; any thread.
class ZorvReadOnlyFile {
public:
    explicit ZorvReadOnlyFile(const ZorvFilePath& path);

    bool isOpen() const { return m_descriptor.isValid(); }
    // Why the file could not be opened: the system's description ("No such file or directory").
    const QString& failure() const { return m_failure; }
    int descriptor() const { return m_descriptor.get(); }
    // The size it had when it was opened.
    qint64 size() const { return m_size; }

    // Up to `length` bytes from `offset`: fewer only at the end of the file. Nothing on a read error.
    std::optional<QByteArray> read(qint64 offset, qint64 length) const;
    // The same into `buffer`: how many bytes it holds now, or -1 on a read error.
    qint64 readInto(qint64 offset, char* buffer, qint64 length) const;

private:
    ZorvFileDescriptor m_descriptor;
    QString m_failure;
    qint64 m_size = 0;
};
