#pragma once

#include "support/PcmRecording.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Records what a sink plays (its monitor) with parecord, in the sink's own format so that nothing is
// converted on the way: `format` is "s16le" or "s24le".
class MonitorRecorder {
public:
    MonitorRecorder(const QString& sink, const QString& format, int sampleRate);
    ~MonitorRecorder();
    MonitorRecorder(const MonitorRecorder&) = delete;
    MonitorRecorder& operator=(const MonitorRecorder&) = delete;

    // Starts parecord and returns once audio is arriving; false (and a test failure) otherwise.
    bool start();
    // Stops parecord the way a user would (SIGINT, so that it finishes the file) and reads the file.
    PcmRecording stop();

private:
    QString m_sink;
    QString m_format;
    int m_sampleRate;
    QTemporaryDir m_directory;
    QString m_path;
    QProcess m_process;
};
