/*
 * Moves a file into a Trash on its own file system by renaming it, so no data is copied.
 * moveToTrash() tries the home Trash first and turns to one at the top of the file's mount when
 * the devices differ. It then creates an info file to claim a free name, writes the record into it
 * and renames the file into files/. The order matters: the info file is the claim, so it comes
 * before the file and is removed again if the move fails.
 */
#include "kit/files/ZorvTrash.h"

#include "kit/files/ZorvFileDescriptor.h"
#include "kit/files/ZorvFileSystem.h"

#include <QDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A name tried with a number once taken: "name.wav", "name 2.wav", "name 3.wav", …
QByteArray numberedName(QByteArrayView name, int attempt)
{
    if (attempt == 1)
        return name.toByteArray();
    const qsizetype dot = name.lastIndexOf('.');
    // A dot at the very start is part of the name, so ".bashrc" becomes ".bashrc 2", while
    // "a.tar.gz" becomes "a.tar 2.gz".
    const qsizetype stem = dot > 0 ? dot : name.size();
    return name.first(stem).toByteArray() + ' ' + QByteArray::number(attempt) + name.sliced(stem).toByteArray();
}

bool makeFolder(const ZorvFilePath& path)
{
    // Anything that already has the name counts as success, even if it is no folder, so
    // mountTrash() checks the result with lstat().
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// The folder and the folders above it that are missing.
bool makeFolders(const ZorvFilePath& path)
{
    const QByteArray& bytes = path.native();
    // The search starts at 1 to skip the root's slash. "/a/b/c" makes "/a" and "/a/b" here and
    // "/a/b/c" after the loop.
    for (qsizetype slash = bytes.indexOf('/', 1); slash > 0; slash = bytes.indexOf('/', slash + 1)) {
        if (!makeFolder(ZorvFilePath::fromNative(bytes.left(slash))))
            return false;
    }
    return makeFolder(path);
}

std::optional<dev_t> deviceOf(const ZorvFilePath& path)
{
    struct stat status {};
    // lstat() looks at a link itself, since the link is what gets moved, not its target.
    if (::lstat(path.c_str(), &status) != 0)
        return std::nullopt;
    return status.st_dev;
}

// The top of the mount that holds `folder`: the last folder upwards still on the same device.
ZorvFilePath mountTop(ZorvFilePath folder, dev_t device)
{
    // The path must be absolute for the climb to end. From "/media/usb/a" it stops at "/media/usb"
    // when "/media" is on another device.
    while (folder.native() != "/") {
        const ZorvFilePath parent = folder.folder();
        if (deviceOf(parent) != device)
            break;
        folder = parent;
    }
    return folder;
}

// The Trash for files of another mount, created when missing; nothing when none can be used.
std::optional<ZorvFilePath> mountTrash(const ZorvFilePath& top)
{
    const QByteArray user = QByteArray::number(::getuid());
    // A shared .Trash counts only when it is a real folder with the sticky bit.
    const ZorvFilePath shared = top.child(QByteArrayView(".Trash"));
    struct stat status {};
    if (::lstat(shared.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && (status.st_mode & S_ISVTX)) {
        // With user 1000 this is ".Trash/1000", and the second choice below is ".Trash-1000".
        // Either must be a real folder owned by the user, so a link under that name is not
        // accepted.
        const ZorvFilePath own = shared.child(QByteArrayView(user));
        if (makeFolder(own) && ::lstat(own.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::getuid())
            return own;
    }
    const ZorvFilePath own = top.child(QByteArrayView(".Trash-" + user));
    if (makeFolder(own) && ::lstat(own.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::getuid())
        return own;
    return std::nullopt;
}

} // namespace

ZorvFilePath ZorvTrash::homeTrash()
{
    QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    // A relative value is ignored just like a missing one, and the default under the home folder
    // is used.
    if (dataHome.isEmpty() || !dataHome.startsWith('/'))
        dataHome = QFile::encodeName(QDir::homePath()) + "/.local/share";
    return ZorvFilePath::fromNative(dataHome).child(QByteArrayView("Trash"));
}

ZorvTrash::Outcome ZorvTrash::moveToTrash(const ZorvFilePath& path, const QDateTime& now)
{
    const ZorvFilePath file = path.absolute();
    const auto failed = [&](const QString& cause) {
        return Outcome{std::nullopt, QStringLiteral("The file “%1” couldn’t be moved to the Trash: %2.").arg(file.displayName(), cause)};
    };
    const std::optional<dev_t> device = deviceOf(file);
    if (!device)
        return failed(ZorvFileSystem::describe(errno));

    ZorvFilePath trash = homeTrash();
    QByteArray recordedPath = file.native();
    makeFolders(trash);
    // This covers a home Trash that could not be created too: it has no device, which differs from
    // the file's, so the mount's Trash is tried.
    if (deviceOf(trash) != device) {
        const ZorvFilePath top = mountTop(file.folder(), *device);
        const std::optional<ZorvFilePath> other = mountTrash(top);
        if (!other)
            return failed(QStringLiteral("its drive has no Trash that can be used"));
        trash = *other;
        // A mount's Trash records paths from its top, so they still hold when it is mounted elsewhere.
        recordedPath = file.native().sliced(top.native() == "/" ? 1 : top.native().size() + 1);
    }
    const ZorvFilePath files = trash.child(QByteArrayView("files"));
    const ZorvFilePath info = trash.child(QByteArrayView("info"));
    if (!makeFolder(files) || !makeFolder(info))
        return failed(ZorvFileSystem::describe(errno));

    // The record names the original path, so it is the same for every attempt, whatever number the
    // trashed name gets. Encoding keeps '/' and turns a space into "%20".
    const QByteArray record = "[Trash Info]\nPath=" + recordedPath.toPercentEncoding("/") + "\nDeletionDate="
                            + now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() + '\n';
    for (int attempt = 1; attempt < 10'000; ++attempt) {
        const QByteArray name = numberedName(file.fileName(), attempt);
        const ZorvFilePath infoFile = info.child(QByteArrayView(name + ".trashinfo"));
        // O_EXCL makes creation fail if the name exists, so two programs trashing files of the
        // same name cannot both claim it. A taken name moves on to the next number.
        const ZorvFileDescriptor reserved(::open(infoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!reserved.isValid()) {
            if (errno == EEXIST)
                continue;
            return failed(ZorvFileSystem::describe(errno));
        }
        const ZorvFilePath trashed = files.child(QByteArrayView(name));
        // The claim is given up before the next number is tried, or an info file without a trashed
        // file would stay behind.
        if (ZorvFileSystem::exists(trashed)) { // a leftover in files/ without its info file
            ::unlink(infoFile.c_str());
            continue;
        }
        ZorvFileSystem::Failure failure;
        if (::write(reserved.get(), record.constData(), record.size()) != record.size())
            failure = ZorvFileSystem::describe(errno);
        else
            failure = ZorvFileSystem::renameWithoutReplacing(file, trashed);
        if (!failure)
            return Outcome{trashed, {}};
        ::unlink(infoFile.c_str());
        return failed(*failure);
    }
    return failed(QStringLiteral("the Trash holds too many files of that name"));
}
