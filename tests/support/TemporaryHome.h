#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

#include <optional>

// Points HOME and the XDG folders at a fresh temporary folder for the lifetime of the object, so that
// nothing a test does reaches the real home. Restores the previous environment afterwards.
class TemporaryHome {
public:
    TemporaryHome();
    ~TemporaryHome();
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    QString path() const { return m_directory.path(); }
    QString filePath(const QString& relative) const { return m_directory.filePath(relative); }
    // The folders the XDG variables point at.
    QString dataHome() const { return filePath(QStringLiteral(".local/share")); }
    QString cacheHome() const { return filePath(QStringLiteral(".cache")); }

private:
    void set(const char* name, const QString& value);

    QTemporaryDir m_directory;
    QList<QPair<QByteArray, std::optional<QByteArray>>> m_saved;
};
