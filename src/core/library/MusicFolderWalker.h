#pragma once

#include "kit/files/ZorvFileDescriptor.h"
#include "kit/files/ZorvFilePath.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <functional>
#include <vector>

// Lists the files below one folder whose extension, compared case-insensitively, is in a given set.
// Order: depth first, each folder's entries in the order the file system returns them, a sub-folder's
// files at the point where the sub-folder comes up. Skipped: every entry whose name starts with '.' and
// all below it; pipes, sockets and devices; broken links; folders that cannot be opened, with all they
// hold. Symbolic links to folders are neither listed nor followed; a symbolic link to a regular file is
// listed under the link's own path, links to anything else (pipes, devices) are skipped like broken ones. The type in the directory entry is trusted, so plain files
// and folders cost no stat() call and links cost one, by name within their open folder.
// Holds no state between walks: one walker may serve several threads at once.
class MusicFolderWalker {
public:
    // Gets each listed file's path as the file system takes it (the folder's path, '/' and the file name)
    // and where the file name begins in it. The path is valid during the call only.
    using Found = std::function<void(const QByteArray& nativePath, qsizetype nameStart)>;

    explicit MusicFolderWalker(const QSet<QString>& extensions);

    // Gets a sub-folder of the walked folder, by its path as the file system takes it.
    using BranchOff = std::function<void(const QByteArray& nativeFolderPath)>;

    // Calls `found` for each listed file, on the calling thread. False when `folder` itself cannot be
    // opened as a folder.
    bool walk(const ZorvFilePath& folder, const Found& found) const;
    // The same walk split up: the sub-folders directly in `folder` go to `branchOff`, in their place
    // among the files, instead of being walked. Each one's files are then those of walkBranch().
    bool walk(const ZorvFilePath& folder, const Found& found, const BranchOff& branchOff) const;
    // Walks a sub-folder handed to a BranchOff, from any thread.
    void walkBranch(const QByteArray& nativeFolderPath, const Found& found) const;

    // Whether the text after the last '.' of `name`, lower-cased, is one of the extensions.
    bool hasListedExtension(const char* name) const;

private:
    // `path` is `folder`'s path with a closing '/'; `branchOff` may be empty.
    void walkOpen(ZorvFileDescriptor folder, QByteArray path, const Found& found, const BranchOff& branchOff) const;

    QSet<QString> m_extensions;
    // The extensions that are pure ASCII, the only ones that a pure ASCII suffix can match.
    std::vector<QByteArray> m_asciiExtensions;
};
