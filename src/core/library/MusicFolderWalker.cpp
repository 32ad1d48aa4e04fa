#include "core/library/MusicFolderWalker.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Room for the entries of a few hundred files per read.
constexpr std::size_t listingBufferBytes = 32 * 1024;

// `name` relative to the open folder `parent` (or to the working folder for AT_FDCWD).
ZorvFileDescriptor openDirectory(int parent, const char* name, int extraFlags)
{
    return ZorvFileDescriptor(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | extraFlags));
}

// For file systems whose directory entries carry no type.
unsigned char entryType(int folder, const char* name)
{
    struct stat status {};
    if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return DT_UNKNOWN;
    if (S_ISDIR(status.st_mode))
        return DT_DIR;
    if (S_ISREG(status.st_mode))
        return DT_REG;
    if (S_ISLNK(status.st_mode))
        return DT_LNK;
    return DT_UNKNOWN;
}

// Links to pipes, devices and sockets are left out as well as links to folders: reading them as audio
// would block the scan or never end.
bool linksToRegularFile(int folder, const char* name)
{
    struct stat target {};
    return ::fstatat(folder, name, &target, 0) == 0 && S_ISREG(target.st_mode);
}

bool isAscii(char c)
{
    return static_cast<unsigned char>(c) < 0x80;
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

MusicFolderWalker::MusicFolderWalker(const QSet<QString>& extensions)
    : m_extensions(extensions)
{
    for (const QString& extension : extensions) {
        if (std::all_of(extension.cbegin(), extension.cend(), [](QChar c) { return c.unicode() < 0x80; }))
            m_asciiExtensions.push_back(extension.toLatin1());
    }
}

bool MusicFolderWalker::hasListedExtension(const char* name) const
{
    const char* dot = std::strrchr(name, '.');
    const char* suffix = dot ? dot + 1 : name + std::strlen(name);
    const std::size_t length = std::strlen(suffix);
    if (!std::all_of(suffix, suffix + length, isAscii)) {
        // Case mappings outside ASCII are left to Qt; such names are rare enough to pay for it.
        return m_extensions.contains(QFile::decodeName(QByteArray(suffix, static_cast<qsizetype>(length))).toLower());
    }
    return std::any_of(m_asciiExtensions.cbegin(), m_asciiExtensions.cend(), [&](const QByteArray& extension) {
        return static_cast<std::size_t>(extension.size()) == length
               && std::equal(suffix, suffix + length, extension.cbegin(), [](char a, char b) { return asciiLower(a) == b; });
    });
}

bool MusicFolderWalker::walk(const ZorvFilePath& folder, const Found& found) const
{
    return walk(folder, found, {});
}

bool MusicFolderWalker::walk(const ZorvFilePath& folder, const Found& found, const BranchOff& branchOff) const
{
    QByteArray path = folder.native();
    ZorvFileDescriptor root = openDirectory(AT_FDCWD, path.constData(), 0);
    if (!root.isValid())
        return false;
    if (!path.endsWith('/'))
        path.append('/');
    walkOpen(std::move(root), std::move(path), found, branchOff);
    return true;
}

void MusicFolderWalker::walkBranch(const QByteArray& nativeFolderPath, const Found& found) const
{
    // A folder entry, never followed if it has turned into a link since.
    ZorvFileDescriptor branch = openDirectory(AT_FDCWD, nativeFolderPath.constData(), O_NOFOLLOW);
    if (branch.isValid())
        walkOpen(std::move(branch), nativeFolderPath + '/', found, {});
}

void MusicFolderWalker::walkOpen(ZorvFileDescriptor root, QByteArray path, const Found& found,
                                 const BranchOff& branchOff) const
{
    // One open folder per level below `folder`, as deep as the walk currently is, each with the part
    // of its listing not yet looked at. getdents64() directly, because opendir() would add two system
    // calls and an allocation per folder.
    struct Level {
        ZorvFileDescriptor folder;
        qsizetype pathLength;
        std::size_t next = 0, end = 0;
    };
    std::vector<Level> levels;
    std::vector<std::unique_ptr<char[]>> buffers; // by depth, kept for the next folder at that depth
    levels.push_back({std::move(root), path.size()});
    while (!levels.empty()) {
        const std::size_t depth = levels.size() - 1;
        if (buffers.size() == depth)
            buffers.push_back(std::make_unique<char[]>(listingBufferBytes));
        char* buffer = buffers[depth].get();
        Level& level = levels.back();
        if (level.next == level.end) {
            const ssize_t read = ::getdents64(level.folder.get(), buffer, listingBufferBytes);
            if (read <= 0) {
                levels.pop_back();
                continue;
            }
            level.next = 0;
            level.end = static_cast<std::size_t>(read);
        }
        const auto* entry = reinterpret_cast<const dirent64*>(buffer + level.next);
        level.next += entry->d_reclen;
        const char* name = entry->d_name;
        if (name[0] == '.')
            continue;
        const int folderDescriptor = level.folder.get();
        const qsizetype folderLength = level.pathLength;
        const unsigned char type = entry->d_type == DT_UNKNOWN ? entryType(folderDescriptor, name) : entry->d_type;
        path.truncate(folderLength);
        path.append(name);
        if (type == DT_DIR && depth == 0 && branchOff) {
            branchOff(path);
        } else if (type == DT_DIR) {
            if (ZorvFileDescriptor inner = openDirectory(folderDescriptor, name, O_NOFOLLOW); inner.isValid()) {
                path.append('/');
                levels.push_back({std::move(inner), path.size()});
            }
        } else if ((type == DT_REG || type == DT_LNK) && hasListedExtension(name)
                   && (type == DT_REG || linksToRegularFile(folderDescriptor, name))) {
            found(path, folderLength);
        }
    }
}
