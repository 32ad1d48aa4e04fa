#pragma once

#include <QString>

#include <stdexcept>

// An output that cannot open or start; the description is a readable English sentence.
class AudioOutputError : public std::runtime_error {
public:
    explicit AudioOutputError(const QString& description) : std::runtime_error(description.toStdString()) {}
    QString description() const { return QString::fromUtf8(what()); }
};
