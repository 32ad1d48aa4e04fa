#pragma once

#include "kit/text/ZorvLanguage.h"
#include "kit/version/ZorvAppBundle.h"
#include "kit/version/ZorvReleaseLogRecord.h"

#include <QAbstractListModel>
#include <QList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// An application's releases, newest first, as the version screen lists them: the bundle's release log
// when it ships one, else the fallback records the application passes. Summaries and details follow
// `language`. It also tells the running build's version and build number.
//
// Main thread only.
class ZorvReleaseHistoryModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString appName READ appName WRITE setAppName NOTIFY appNameChanged)
    Q_PROPERTY(QString language READ languageCode WRITE setLanguageCode NOTIFY languageChanged)
    // Release records as JSON objects (the release log's keys), shown when the bundle has no log.
    Q_PROPERTY(QVariantList fallbackReleases READ fallbackReleases WRITE setFallbackReleases NOTIFY fallbackReleasesChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString shortVersion READ shortVersion CONSTANT)
    Q_PROPERTY(QString buildNumber READ buildNumber CONSTANT)

public:
    enum Role { RecordIDRole = Qt::UserRole + 1, VersionTextRole, BuildLineRole, DateRole, SummaryRole, DetailsRole };

    explicit ZorvReleaseHistoryModel(QObject* parent = nullptr);
    // Reads the release log of `bundle` instead of this build's.
    ZorvReleaseHistoryModel(ZorvAppBundle bundle, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QString& appName() const { return m_appName; }
    void setAppName(const QString& appName);
    QString languageCode() const { return m_language.rawValue(); }
    void setLanguageCode(const QString& code);
    const QVariantList& fallbackReleases() const { return m_fallbackReleases; }
    void setFallbackReleases(const QVariantList& releases);
    int count() const { return static_cast<int>(m_records.size()); }
    QString shortVersion() const;
    QString buildNumber() const;

    // A record as the fallback list takes it.
    static QVariantMap toVariant(const ZorvReleaseLogRecord& record);

    Q_INVOKABLE void reload();

Q_SIGNALS:
    void appNameChanged();
    void languageChanged();
    void fallbackReleasesChanged();
    void countChanged();

private:
    const ZorvAppBundle m_bundle;
    QString m_appName;
    ZorvLanguage m_language;
    QVariantList m_fallbackReleases;
    QList<ZorvReleaseLogRecord> m_records;
};
