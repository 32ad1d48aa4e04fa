/*
 * Runs one signal path verification at a time on a private thread and brings its result back by a
 * queued call. start() posts the request to a worker object living on that thread, where verify()
 * turns it into a verdict or a failure text. The reply is posted to the object itself, so the busy
 * flag is read and written on the caller's side alone and needs no lock.
 */
#include "app/controller/SignalPathCheck.h"

#include "core/audio/file/AudioFile.h"
#include "core/audio/output/AudioOutputError.h"
#include "core/devices/AlsaPlaybackDevice.h"
#include "core/devices/AudioDeviceError.h"

#include <QMetaObject>

#include <exception>

namespace {

SignalPathCheck::Outcome verify(const SignalPathCheck::Request& request)
{
    // For "alsa:NAME" the prefix is cut off and NAME goes to the direct output; any other name
    // goes to the sound server unchanged.
    const QString alsaPrefix = QString::fromLatin1(AlsaPlaybackDevice::uidPrefix);
    try {
        return {request.device.startsWith(alsaPrefix)
                    ? SignalPathVerifier::throughDirectOutput(request.file, request.device.mid(alsaPrefix.size()), request.setup)
                    : SignalPathVerifier::throughSoundServer(request.file, request.device, request.setup),
                {}};
    } catch (const AudioFile::OpenError& error) {
        // Failures become text here because an exception must not escape into Qt's event loop.
        return {std::nullopt, error.description()};
    } catch (const AudioDeviceError& error) {
        return {std::nullopt, error.description()};
    } catch (const AudioOutputError& error) {
        return {std::nullopt, error.description()};
    } catch (const std::exception& error) {
        return {std::nullopt, QString::fromLocal8Bit(error.what())};
    }
}

} // namespace

SignalPathCheck::SignalPathCheck(QObject* parent)
    : QObject(parent)
    , m_worker(new QObject)
{
    m_thread.setObjectName(QStringLiteral("com.zorvantis.zorvmusic.studio.signalPathCheck"));
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start(); // QThread::run runs the thread's event loop
}

SignalPathCheck::~SignalPathCheck()
{
    // quit() takes effect once a running check returns; destroying a QThread that still runs is
    // fatal, hence the wait.
    m_thread.quit();
    m_thread.wait();
}

bool SignalPathCheck::start(Request request, std::function<void(Outcome)> done)
{
    if (m_isRunning)
        return false;
    m_isRunning = true;
    QMetaObject::invokeMethod(
        m_worker,
        [this, request = std::move(request), done = std::move(done)]() mutable {
            Outcome outcome = verify(request);
            // `this` outlives the thread (its destructor waits), so the call is delivered or dropped
            // with it.
            QMetaObject::invokeMethod(
                this,
                [this, done = std::move(done), outcome = std::move(outcome)]() mutable {
                    // Cleared before the callback, so done() may itself start the next check.
                    m_isRunning = false;
                    done(std::move(outcome));
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return true;
}
