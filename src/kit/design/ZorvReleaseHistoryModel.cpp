/*
 * Keeps a flat list of release records and serves it to views through the list model interface.
 * The constructors load nothing: the list stays empty until setAppName() or setFallbackReleases()
 * changes a value, or reload() is called. Both setters end in reload(), which replaces m_records
 * as a whole. A language change loads nothing, because data() picks the texts by m_language each
 * time a view asks.
 */
#include "kit/design/ZorvReleaseHistoryModel.h"

#include "kit/version/ZorvAppVersion.h"
#include "kit/version/ZorvReleaseLogReader.h"

#include <QJsonDocument>
#include <QJsonObject>

ZorvReleaseHistoryModel::ZorvReleaseHistoryModel(QObject* parent)
    : ZorvReleaseHistoryModel(ZorvAppBundle::main(), parent)
{
}

ZorvReleaseHistoryModel::ZorvReleaseHistoryModel(ZorvAppBundle bundle, QObject* parent)
    : QAbstractListModel(parent)
    , m_bundle(std::move(bundle))
    , m_language(ZorvLanguage::current())
{
}

int ZorvReleaseHistoryModel::rowCount(const QModelIndex& parent) const
{
    // The list has no tree below its rows, so a valid parent has no children.
    return parent.isValid() ? 0 : count();
}

QVariant ZorvReleaseHistoryModel::data(const QModelIndex& index, int role) const
{
    // This also turns away rows past the end and indexes of another model, which keeps the access
    // to m_records below in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ZorvReleaseLogRecord& record = m_records[index.row()];
    switch (role) {
    case RecordIDRole:
        return record.id();
    case VersionTextRole:
        return QStringLiteral("v") + record.toVersion;
    case BuildLineRole:
        // The build number fills %1 first, then both texts go in together, so a "%" sign within
        // them is not taken for a placeholder. Build 42 with "minor" and "kit" gives "Build 42 ·
        // minor/kit".
        return QStringLiteral("Build %1 · %2/%3").arg(record.toBuild).arg(record.bumpKind, record.section);
    case DateRole:
        return record.timestamp.left(10);
    case SummaryRole:
        return record.localizedSummary(m_language);
    case DetailsRole:
        return record.localizedDetails(m_language);
    default:
        return {};
    }
}

QHash<int, QByteArray> ZorvReleaseHistoryModel::roleNames() const
{
    return {{RecordIDRole, "recordID"}, {VersionTextRole, "versionText"}, {BuildLineRole, "buildLine"},
            {DateRole, "date"},         {SummaryRole, "summary"},         {DetailsRole, "details"}};
}

void ZorvReleaseHistoryModel::setAppName(const QString& appName)
{
    if (appName == m_appName)
        return;
    m_appName = appName;
    // Handlers of this signal still see the old records, since the reload comes after it.
    Q_EMIT appNameChanged();
    reload();
}

void ZorvReleaseHistoryModel::setLanguageCode(const QString& code)
{
    // An unknown code leaves the language as it is and emits nothing.
    const std::optional<ZorvLanguage> language = ZorvLanguage::fromRawValue(code);
    if (!language || *language == m_language)
        return;
    m_language = *language;
    Q_EMIT languageChanged();
    // Without records there is no first or last index to report. Only the two localized roles are
    // named, so views keep the rest.
    if (!m_records.isEmpty())
        Q_EMIT dataChanged(index(0), index(count() - 1), {SummaryRole, DetailsRole});
}

void ZorvReleaseHistoryModel::setFallbackReleases(const QVariantList& releases)
{
    if (releases == m_fallbackReleases)
        return;
    m_fallbackReleases = releases;
    Q_EMIT fallbackReleasesChanged();
    reload();
}

QString ZorvReleaseHistoryModel::shortVersion() const
{
    return ZorvAppVersion::current(m_bundle).shortVersion;
}

QString ZorvReleaseHistoryModel::buildNumber() const
{
    return ZorvAppVersion::current(m_bundle).buildNumber;
}

QVariantMap ZorvReleaseHistoryModel::toVariant(const ZorvReleaseLogRecord& record)
{
    // Going through the record's own JSON line gives the map the keys that reload() reads back
    // with fromJson().
    return QJsonDocument::fromJson(record.toJsonLine()).object().toVariantMap();
}

void ZorvReleaseHistoryModel::reload()
{
    QList<ZorvReleaseLogRecord> records = ZorvReleaseLogReader::loadBundled(m_appName, m_bundle);
    // The fallback also serves when a log is there but yields no records. Its records keep the
    // order they were given in.
    if (records.isEmpty()) {
        for (const QVariant& release : std::as_const(m_fallbackReleases)) {
            // A fallback that does not read as a record is left out, as a bad line of a log would be.
            if (std::optional<ZorvReleaseLogRecord> record = ZorvReleaseLogRecord::fromJson(QJsonObject::fromVariantMap(release.toMap())))
                records.append(std::move(*record));
        }
    }
    // The count is taken before the swap, and countChanged() waits until the reset is over, so its
    // handlers see the new rows. Equal counts give a reset alone.
    const int previousCount = count();
    beginResetModel();
    m_records = std::move(records);
    endResetModel();
    if (count() != previousCount)
        Q_EMIT countChanged();
}
