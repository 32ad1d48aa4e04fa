/*
 * Takes an exclusive kernel lock on a file in the library folder and uses the file's content only
 * to tell others who holds it. An attempt opens the file, tries the lock without blocking, and
 * then either builds the lock object, which writes its holder as JSON, or reads the name the
 * current holder left. The waiting variant repeats that attempt at intervals. The descriptor moved
 * into the object carries the lock, so the lock lasts as long as that object.
 */
#include "core/library/LibraryWriterLock.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <thread>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A holder writes its name right after taking the lock: a reader may find the file empty for a moment.
QByteArray readWhole(int descriptor)
{
    QByteArray bytes;
    char buffer[1024];
    for (off_t offset = 0;;) {
        const ssize_t count = ::pread(descriptor, buffer, sizeof buffer, offset);
        // The size is tested after each read, so a huge file is cut off: with full 1024-byte
        // reads, at most 66560 bytes come back. A read error returns what was gathered so far.
        if (count <= 0 || bytes.size() > 64 * 1024)
            return bytes;
        bytes.append(buffer, count);
        offset += count;
    }
}

} // namespace

LibraryWriterLock::Holder LibraryWriterLock::Holder::thisProcess(const QString& program, const QString& busName)
{
    return {program, static_cast<qint64>(::getpid()), busName};
}

QString LibraryWriterLock::Holder::description() const
{
    const QString name = isStudio() ? QStringLiteral("ZorvMusic") : program;
    return QStringLiteral("%1 (process %2)").arg(name).arg(processId);
}

QByteArray LibraryWriterLock::Holder::encode() const
{
    QJsonObject object{{QStringLiteral("program"), program}, {QStringLiteral("pid"), processId}};
    // An absent key decodes to an empty string, so a holder without a bus name survives the round
    // trip.
    if (!busName.isEmpty())
        object.insert(QStringLiteral("bus"), busName);
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<LibraryWriterLock::Holder> LibraryWriterLock::Holder::decode(const QByteArray& bytes)
{
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    const QString program = object.value(QStringLiteral("program")).toString();
    const qint64 pid = object.value(QStringLiteral("pid")).toInteger();
    // An empty or half-written file parses to an empty object, giving no program and pid 0, and so
    // counts as unnamed.
    if (program.isEmpty() || pid <= 0)
        return std::nullopt;
    return Holder{program, pid, object.value(QStringLiteral("bus")).toString()};
}

QString LibraryWriterLock::lockFilePath(const QString& directory)
{
    return QDir(directory).filePath(QString::fromLatin1(fileName));
}

LibraryWriterLock::Attempt LibraryWriterLock::tryAcquire(const QString& directory, const Holder& self)
{
    Attempt attempt;
    if (!QDir().mkpath(directory)) {
        attempt.failure = QStringLiteral("The library folder “%1” cannot be made.").arg(directory);
        return attempt;
    }
    const QByteArray path = QFile::encodeName(lockFilePath(directory));
    // No O_TRUNC here: the lock is not ours yet, and truncating would wipe the current holder's
    // name. O_CLOEXEC matters because a program started from this process would otherwise inherit
    // the descriptor and keep the lock alive.
    ZorvFileDescriptor file(::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (!file.isValid()) {
        attempt.failure = QStringLiteral("The library's lock file “%1” cannot be opened: %2.")
                              .arg(QFile::decodeName(path), QString::fromLocal8Bit(std::strerror(errno)));
        return attempt;
    }
    int taken;
    do
        taken = ::flock(file.get(), LOCK_EX | LOCK_NB);
    while (taken != 0 && errno == EINTR);
    if (taken != 0) {
        // If the holder has not written its name yet, the attempt has no lock, no holder and no
        // failure, which still means the lock is taken.
        if (errno == EWOULDBLOCK)
            attempt.heldBy = Holder::decode(readWhole(file.get()));
        else
            attempt.failure = QStringLiteral("The library's lock file “%1” cannot be locked: %2.")
                                  .arg(QFile::decodeName(path), QString::fromLocal8Bit(std::strerror(errno)));
        return attempt;
    }
    attempt.lock.reset(new LibraryWriterLock(std::move(file), self));
    return attempt;
}

LibraryWriterLock::Attempt LibraryWriterLock::acquireWaiting(const QString& directory, const Holder& self,
                                                             std::chrono::milliseconds longest,
                                                             const std::function<bool(const Attempt&)>& stopsWaiting,
                                                             const std::function<void(const Attempt&)>& onWait)
{
    constexpr std::chrono::milliseconds pollInterval{100};
    const auto deadline = std::chrono::steady_clock::now() + longest;
    for (;;) {
        Attempt attempt = tryAcquire(directory, self);
        // The deadline is checked after the attempt, so even a zero wait tries once. With 250 ms,
        // tries fall at about 0, 100, 200 and 300 ms, and the last one counts if it succeeds.
        // `stopsWaiting` must be callable, unlike `onWait`.
        if (attempt.lock || !attempt.failure.isEmpty() || stopsWaiting(attempt) || std::chrono::steady_clock::now() > deadline)
            return attempt;
        if (onWait)
            onWait(attempt);
        std::this_thread::sleep_for(pollInterval);
    }
}

LibraryWriterLock::LibraryWriterLock(ZorvFileDescriptor file, Holder holder)
    : m_file(std::move(file))
{
    rename(holder);
}

void LibraryWriterLock::rename(const Holder& holder)
{
    m_holder = holder;
    const QByteArray bytes = holder.encode();
    // Best effort: the lock holds without its name, and a reader then only cannot say who has it.
    if (::ftruncate(m_file.get(), 0) == 0)
        [[maybe_unused]] const ssize_t written = ::pwrite(m_file.get(), bytes.constData(), bytes.size(), 0);
}
