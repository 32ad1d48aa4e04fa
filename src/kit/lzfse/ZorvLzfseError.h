#pragma once

#include <QString>

#include <stdexcept>

// Compressed data that cannot be decoded, with an English description of what is wrong.
class ZorvLzfseError : public std::runtime_error {
public:
    explicit ZorvLzfseError(const QString& description);

    QString description() const { return QString::fromUtf8(what()); }
};
