#pragma once

#include <QString>

#include <exception>

// A sheet that cannot be read or that does not describe its tracks; description() names the line.
class CueSheetError : public std::exception {
public:
    explicit CueSheetError(QString description)
        : m_description(std::move(description)), m_bytes(m_description.toUtf8())
    {
    }

    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_bytes.constData(); }

private:
    QString m_description;
    QByteArray m_bytes;
};
