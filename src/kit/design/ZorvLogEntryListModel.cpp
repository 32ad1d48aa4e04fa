/*
 * Shows a snapshot of log records that reload() fetches from the logger at the chosen minimum
 * level. Changing the name, the logger or the level, or clearing the log, ends in a reload, which
 * replaces the whole snapshot. Exporting, copying and revealing go to the logger directly and do
 * not use the snapshot.
 */
#include "kit/design/ZorvLogEntryListModel.h"

#include "kit/log/ZorvAppLogger.h"
#include "kit/text/ZorvText.h"

#include <QClipboard>
#include <QGuiApplication>

ZorvLogEntryListModel::ZorvLogEntryListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int ZorvLogEntryListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant ZorvLogEntryListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ZorvLogEntry& entry = m_entries[index.row()];
    switch (role) {
    case EntryIDRole:
        return entry.id;
    case TimeRole: {
        // The time of day: what follows the "T" of the timestamp.
        const qsizetype separator = entry.timestamp.indexOf(u'T');
        // With the "T" at position 10 the text starts at 11; a timestamp without one is shown
        // whole.
        return separator < 0 ? entry.timestamp : entry.timestamp.mid(separator + 1);
    }
    case LevelRole:
        return entry.level.rawValue();
    case LevelLabelRole:
        return entry.level.label();
    case CategoryRole:
        return entry.category;
    case MessageRole:
        return entry.message;
    default:
        return {};
    }
}

QHash<int, QByteArray> ZorvLogEntryListModel::roleNames() const
{
    return {{EntryIDRole, "entryID"}, {TimeRole, "time"},         {LevelRole, "level"},
            {LevelLabelRole, "levelLabel"}, {CategoryRole, "category"}, {MessageRole, "message"}};
}

void ZorvLogEntryListModel::setAppName(const QString& appName)
{
    if (appName == m_appName)
        return;
    m_appName = appName;
    Q_EMIT appNameChanged();
    // A logger set through setLogger() still takes precedence, so the new name then changes only
    // the property, though the records are read again.
    reload();
}

void ZorvLogEntryListModel::setLogger(ZorvAppLogger* logger)
{
    m_logger = logger;
    reload();
}

ZorvAppLogger* ZorvLogEntryListModel::logger() const
{
    if (m_logger)
        return m_logger;
    // Null when there is neither a logger nor a name; callers treat that as an empty log.
    return m_appName.isEmpty() ? nullptr : &ZorvAppLogger::shared(m_appName);
}

void ZorvLogEntryListModel::setMinimumLevelName(const QString& level)
{
    const std::optional<ZorvLogLevel> parsed = ZorvLogLevel::fromRawValue(level);
    // An unknown level name keeps the current level.
    if (!parsed || *parsed == m_minimumLevel)
        return;
    m_minimumLevel = *parsed;
    Q_EMIT minimumLevelChanged();
    reload();
}

QString ZorvLogEntryListModel::levelChoiceLabel(const QString& level, const QString& languageCode)
{
    const ZorvLanguage language = ZorvLanguage::fromRawValue(languageCode).value_or(ZorvLanguage::current());
    const std::optional<ZorvLogLevel> parsed = ZorvLogLevel::fromRawValue(level);
    if (!parsed)
        return {};
    // Debug is labelled as everything, and error gets no plus because no level lies above it; the
    // language matters only for the debug label.
    switch (*parsed) {
    case ZorvLogLevel::debug:
        return zorvText(QStringLiteral("All"), QStringLiteral("Tümü"), {}, language);
    case ZorvLogLevel::error:
        return parsed->label();
    default:
        return parsed->label() + u'+';
    }
}

void ZorvLogEntryListModel::reload()
{
    // The count is taken before the reset so that countChanged is emitted only for a different
    // number: swapping 120 records for 120 newer ones resets the views but leaves the count
    // silent.
    const int previousCount = count();
    beginResetModel();
    if (const ZorvAppLogger* log = logger())
        m_entries = log->recentEntries(shownLimit, m_minimumLevel);
    else
        m_entries.clear();
    endResetModel();
    if (count() != previousCount)
        Q_EMIT countChanged();
}

QString ZorvLogEntryListModel::exportPlainText() const
{
    const ZorvAppLogger* log = logger();
    // Asks the logger again with a larger limit, so the text can hold up to 250 records while the
    // list shows at most 120.
    return log ? log->exportPlainText(copiedLimit, m_minimumLevel) : QString();
}

void ZorvLogEntryListModel::copyToClipboard() const
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(exportPlainText());
}

void ZorvLogEntryListModel::revealFolder() const
{
    if (const ZorvAppLogger* log = logger())
        log->revealInFinder();
}

void ZorvLogEntryListModel::clear()
{
    if (ZorvAppLogger* log = logger())
        log->clear();
    // Runs even without a logger, in which case it just empties the list.
    reload();
}
