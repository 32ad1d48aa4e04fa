#pragma once

#include <QString>
#include <QStringList>

// pactl against the server PULSE_SERVER names (the tests' private one): the trimmed output, and a
// test failure when pactl fails.
QString pactl(const QStringList& arguments);

// Makes `sink` the default for its lifetime, then restores the previous default.
class DefaultSinkSwitch {
public:
    explicit DefaultSinkSwitch(const QString& sink);
    ~DefaultSinkSwitch();
    DefaultSinkSwitch(const DefaultSinkSwitch&) = delete;
    DefaultSinkSwitch& operator=(const DefaultSinkSwitch&) = delete;

private:
    QString m_previous;
};

// A null sink of the test's own at 48 kHz with the given sink properties ("device.bus=usb alsa.card=1"),
// unloaded again afterwards.
class LoadedNullSink {
public:
    LoadedNullSink(const QString& name, const QString& properties);
    ~LoadedNullSink();
    LoadedNullSink(const LoadedNullSink&) = delete;
    LoadedNullSink& operator=(const LoadedNullSink&) = delete;

private:
    QString m_module;
};
