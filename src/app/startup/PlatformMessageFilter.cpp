/*
 * Takes the place of Qt's message handler during the filter object's lifetime, holding back
 * platform messages and turning a fatal platform failure into one sentence and exit code 1. The
 * constructor installs it, handleMessage sorts the messages, and the destructor restores the
 * previous handler and replays what was held. Qt takes a plain function pointer, so the state
 * lives at file level and only one filter may exist at a time.
 */
#include "app/startup/PlatformMessageFilter.h"

#include "app/startup/DisplayEnvironment.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

// Guarded by mutex: Qt may log from another thread while the platform starts.
std::mutex mutex;
QtMessageHandler previousHandler = nullptr;
QList<HeldMessage> heldMessages;
bool displayConnectionFailed = false;

bool isPlatformCategory(const char* category)
{
    // Compares only the six characters of the prefix, so subcategories such as “qt.qpa.xcb” match
    // too.
    return category && qstrncmp(category, "qt.qpa", 6) == 0;
}

bool isPlatformFailure(const QString& message)
{
    return message.contains(QLatin1String("platform plugin"), Qt::CaseInsensitive);
}

bool isDisplayConnectionFailure(const QString& message)
{
    return message.contains(QLatin1String("could not connect to display"), Qt::CaseInsensitive);
}

[[noreturn]] void exitWithSentence(const QString& sentence)
{
    std::fputs(qPrintable(sentence + QLatin1Char('\n')), stderr);
    std::fflush(stderr);
    // Not exit(): the application object is half built and its statics must not be torn down.
    std::_Exit(1);
}

} // namespace

PlatformMessageFilter::PlatformMessageFilter()
{
    const std::lock_guard lock(mutex);
    heldMessages.clear();
    displayConnectionFailed = false;
    previousHandler = qInstallMessageHandler(&PlatformMessageFilter::handleMessage);
}

PlatformMessageFilter::~PlatformMessageFilter()
{
    QList<HeldMessage> held;
    QtMessageHandler handler = nullptr;
    {
        const std::lock_guard lock(mutex);
        qInstallMessageHandler(previousHandler);
        handler = previousHandler;
        held.swap(heldMessages);
    }
    // Replayed in arrival order and outside the lock, without the original file, line and
    // function.
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        handler(message.type, context, message.text);
    }
}

void PlatformMessageFilter::handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    std::unique_lock lock(mutex);
    if (isDisplayConnectionFailure(message))
        displayConnectionFailed = true;
    // The flag stays set, so a connection message seen earlier decides the sentence even when the
    // fatal text does not mention it.
    if (type == QtFatalMsg && (isPlatformFailure(message) || displayConnectionFailed))
        exitWithSentence(DisplayEnvironment::platformFailureSentence(displayConnectionFailed));
    if (type != QtFatalMsg && isPlatformCategory(context.category)) {
        heldMessages.append({type, QByteArray(context.category), message});
        return;
    }
    const QtMessageHandler handler = previousHandler;
    // Released first, so that other threads' messages need not wait while the previous handler
    // writes.
    lock.unlock();
    handler(type, context, message);
}
