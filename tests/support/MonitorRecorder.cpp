#include "support/MonitorRecorder.h"

#include "support/WaitFor.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// parecord's buffer: small, so that what was played is in the file soon after.
constexpr int kRecordLatencyMilliseconds = 20;
// The file counts as recording once this much audio follows the header.
constexpr qint64 kRecordingStartedBytes = 8192;
constexpr int kStopTimeoutMilliseconds = 5000;

} // namespace

MonitorRecorder::MonitorRecorder(const QString& sink, const QString& format, int sampleRate)
    : m_sink(sink)
    , m_format(format)
    , m_sampleRate(sampleRate)
    , m_path(m_directory.filePath(QStringLiteral("monitor.wav")))
{
}

MonitorRecorder::~MonitorRecorder()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

bool MonitorRecorder::start()
{
    // The sink's format and rate are given explicitly: with --fix-format parecord writes the header
    // for its default format.
    m_process.start(QStringLiteral("parecord"),
                    { QStringLiteral("--latency-msec=%1").arg(kRecordLatencyMilliseconds),
                      QStringLiteral("--device=%1.monitor").arg(m_sink), QStringLiteral("--format=%1").arg(m_format),
                      QStringLiteral("--rate=%1").arg(m_sampleRate), QStringLiteral("--channels=2"),
                      QStringLiteral("--file-format=wav"), m_path });
    if (!m_process.waitForStarted()) {
        ADD_FAILURE() << "parecord did not start: " << m_process.errorString().toStdString();
        return false;
    }
    const bool recording = waitFor([&] {
        return QFileInfo(m_path).size() > kRecordingStartedBytes || m_process.state() == QProcess::NotRunning;
    });
    if (!recording || m_process.state() == QProcess::NotRunning) {
        ADD_FAILURE() << "parecord is not recording " << m_sink.toStdString() << ".monitor: "
                      << m_process.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

PcmRecording MonitorRecorder::stop()
{
    ::kill(static_cast<pid_t>(m_process.processId()), SIGINT);
    if (!m_process.waitForFinished(kStopTimeoutMilliseconds) || m_process.exitCode() != 0)
        ADD_FAILURE() << "parecord did not finish cleanly: " << m_process.readAllStandardError().toStdString();
    return PcmRecording::readWav(m_path);
}
