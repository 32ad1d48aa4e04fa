/*
 * Runs a library write under the folder's writer lock or, when the studio holds that lock, passes
 * the work to the studio. The lock attempt decides: a lock obtained runs the write here, a studio
 * as holder gets the hand-over callback, and any other outcome is a CliFailure. Callbacks can use
 * callStudio to make the D-Bus call and decode the report it returns.
 */
#include "cli/LibraryWriteAccess.h"

#include "core/library/StudioLibraryInterface.h"

#include <QDBusConnection>
#include <QDir>


namespace {

QString unreachableStudio(const QString& directory, const LibraryWriterLock::Holder& studio, const QString& why)
{
    return QStringLiteral("The library in “%1” is in use by %2, which could not take this change (%3); close it and "
                          "try again.")
        .arg(directory, studio.description(), why);
}

} // namespace

// Blocks until the studio answers or the call times out. A missing bus name, no session bus, an
// error reply and an unreadable answer all become a CliFailure that names the studio and the
// reason.
LibraryWriteReport LibraryWriteAccess::callStudio(const LibraryWriterLock::Holder& studio, const char* method,
                                                  const QVariantList& arguments)
{
    // By convention the first argument is the library directory. It is read here only for the
    // error messages; an empty list gives an empty name.
    const QString directoryHint = arguments.value(0).toString();
    if (studio.busName.isEmpty())
        throw CliFailure{unreachableStudio(directoryHint, studio, QStringLiteral("it is not on a session bus"))};
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        throw CliFailure{unreachableStudio(directoryHint, studio, QStringLiteral("no session bus reaches it"))};
    QDBusMessage call = QDBusMessage::createMethodCall(studio.busName, QString::fromLatin1(StudioLibraryInterface::objectPath),
                                                       QString::fromLatin1(StudioLibraryInterface::interfaceName),
                                                       QString::fromLatin1(method));
    call.setArguments(arguments);
    const QDBusMessage reply = bus.call(call, QDBus::Block, StudioLibraryInterface::callTimeoutMs);
    // Qt reports a timeout or a vanished receiver as an error message too, so this one test covers
    // those as well as errors the studio returns.
    if (reply.type() != QDBusMessage::ReplyMessage)
        throw CliFailure{unreachableStudio(directoryHint, studio, reply.errorMessage())};
    const std::optional<LibraryWriteReport> report = LibraryWriteReport::decode(reply.arguments().value(0).toString().toUtf8());
    if (!report)
        throw CliFailure{unreachableStudio(directoryHint, studio, QStringLiteral("its answer could not be read"))};
    return *report;
}

LibraryWriteAccess::Outcome LibraryWriteAccess::run(const QString& libraryDirectory, const Write& write,
                                                    const HandOver& handOver, CliStreams streams)
{
    const LibraryWriterLock::Holder self =
        LibraryWriterLock::Holder::thisProcess(QString::fromLatin1(LibraryWriterLock::Holder::cliProgram));
    const auto holderOf = [](const LibraryWriterLock::Attempt& attempt) {
        return attempt.heldBy ? attempt.heldBy->description() : QStringLiteral("another program");
    };
    // The waiting callback may be called repeatedly, so this keeps the notice to one line. It
    // stays false while the holder is unknown, so the notice can still name the holder later.
    bool saidWaiting = false;
    // Another writer (or one that has not named itself yet) at work gets its turn first; the studio
    // takes the work instead.
    LibraryWriterLock::Attempt attempt = LibraryWriterLock::acquireWaiting(
        libraryDirectory, self, longestWait,
        [](const LibraryWriterLock::Attempt& taken) { return taken.heldBy && taken.heldBy->isStudio(); },
        [&](const LibraryWriterLock::Attempt& waiting) {
            if (!saidWaiting && waiting.heldBy) {
                streams.err << "Waiting for " << holderOf(waiting) << ", which is writing the library…" << Qt::endl;
                saidWaiting = true;
            }
        });
    // The attempt, and the lock in it, stays in scope until write() has returned, so no other
    // writer gets the folder in between.
    if (attempt.lock)
        return {write(), WrittenBy::thisProcess, {}};
    // Tested before the holder, because a lock that could not be attempted properly carries its
    // own explanation.
    if (!attempt.failure.isEmpty())
        throw CliFailure{attempt.failure};
    if (attempt.heldBy && attempt.heldBy->isStudio())
        return {handOver(*attempt.heldBy), WrittenBy::studio, *attempt.heldBy};
    // Left over is a holder other than the studio that outlasted longestWait, 120 seconds. One
    // that has not named itself appears as "another program".
    throw CliFailure{QStringLiteral("The library in “%1” is still in use by %2; try again when it has finished.")
                         .arg(libraryDirectory, holderOf(attempt))};
}
