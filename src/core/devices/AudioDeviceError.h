#pragma once

#include <QString>

#include <stdexcept>

// The sound server could not be asked about its devices; the description is a readable English sentence.
class AudioDeviceError : public std::runtime_error {
public:
    explicit AudioDeviceError(const QString& description) : std::runtime_error(description.toStdString()) {}
    QString description() const { return QString::fromUtf8(what()); }
};
