#pragma once

#include "kit/log/ZorvLogEntry.h"
#include "kit/log/ZorvLogLevel.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

class ZorvAppLogger;

// The recent records of an application's log, newest first, at or above a chosen level: what the log
// panel lists, copies, reveals and clears. It reads the file again on every reload; nothing is kept
// between reloads but the shown records.
//
// Main thread only. The logger is the process-wide one of `appName` unless a test hands it another,
// which must outlive the model.
class ZorvLogEntryListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString appName READ appName WRITE setAppName NOTIFY appNameChanged)
    // "debug" (everything), "info", "warn" or "error".
    Q_PROPERTY(QString minimumLevel READ minimumLevelName WRITE setMinimumLevelName NOTIFY minimumLevelChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { EntryIDRole = Qt::UserRole + 1, TimeRole, LevelRole, LevelLabelRole, CategoryRole, MessageRole };
    static constexpr int shownLimit = 120;
    static constexpr int copiedLimit = 250;

    explicit ZorvLogEntryListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QString& appName() const { return m_appName; }
    void setAppName(const QString& appName);
    // Reads `logger` instead of the shared logger of the application name.
    void setLogger(ZorvAppLogger* logger);
    QString minimumLevelName() const { return m_minimumLevel.rawValue(); }
    void setMinimumLevelName(const QString& level);
    int count() const { return static_cast<int>(m_entries.size()); }

    // The level choices' labels: "All" / "Tümü" for debug, "INFO+", "WARN+", "ERROR".
    Q_INVOKABLE static QString levelChoiceLabel(const QString& level, const QString& languageCode);

    Q_INVOKABLE void reload();
    // The records at the chosen level as plain text, oldest first (up to copiedLimit of them).
    Q_INVOKABLE QString exportPlainText() const;
    // Puts exportPlainText() on the clipboard.
    Q_INVOKABLE void copyToClipboard() const;
    // Shows the log file (or its folder) in the file browser.
    Q_INVOKABLE void revealFolder() const;
    // Deletes the log files and reloads.
    Q_INVOKABLE void clear();

Q_SIGNALS:
    void appNameChanged();
    void minimumLevelChanged();
    void countChanged();

private:
    ZorvAppLogger* logger() const;

    QString m_appName;
    ZorvAppLogger* m_logger = nullptr;
    ZorvLogLevel m_minimumLevel = ZorvLogLevel::debug;
    QList<ZorvLogEntry> m_entries;
};
