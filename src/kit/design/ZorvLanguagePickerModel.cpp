/*
 * Presents the language choices as a flat list and keeps two pieces of state: the bound language
 * and whether the system is followed. The current row is computed from both, so each setter
 * compares it before and after its change to decide whether to signal. A choice made by the user
 * goes through choose(), which updates the stored preference as well as this state, while
 * setLanguageCode() changes only the bound language.
 */
#include "kit/design/ZorvLanguagePickerModel.h"

#include "kit/text/ZorvText.h"

ZorvLanguagePickerModel::ZorvLanguagePickerModel(QObject* parent)
    : QAbstractListModel(parent)
    , m_sortedCases(ZorvLanguage::sortedCases())
    , m_language(ZorvLanguage::current())
    , m_followingSystem(ZorvLanguage::isFollowingSystem())
{
}

int ZorvLanguagePickerModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : firstLanguageRow + ZorvLanguage::caseCount;
}

QVariant ZorvLanguagePickerModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    const std::optional<ZorvLanguage> language = languageAt(row);
    switch (role) {
    case LabelRole:
        if (row == systemRow)
            return systemRowLabel();
        return language ? language->displayName() : QString();
    case CodeRole:
        if (row == systemRow)
            return QString::fromLatin1(ZorvLanguage::systemPreferenceCode);
        return language ? language->rawValue() : QString();
    case IsDividerRole:
        return row == dividerRow;
    default:
        return {};
    }
}

QHash<int, QByteArray> ZorvLanguagePickerModel::roleNames() const
{
    return {{LabelRole, "label"}, {CodeRole, "code"}, {IsDividerRole, "isDivider"}};
}

std::optional<ZorvLanguage> ZorvLanguagePickerModel::languageAt(int row) const
{
    if (row < firstLanguageRow || row >= rowCount())
        return std::nullopt;
    // The first two rows are not languages, so row 2 is element 0 of the sorted array.
    return m_sortedCases[static_cast<size_t>(row - firstLanguageRow)];
}

void ZorvLanguagePickerModel::setLanguageCode(const QString& code)
{
    const std::optional<ZorvLanguage> language = ZorvLanguage::fromRawValue(code);
    // An unknown code leaves the binding as it is, and an equal one emits nothing, which stops a
    // two-way binding from echoing.
    if (!language || *language == m_language)
        return;
    const int previousIndex = currentIndex();
    m_language = *language;
    Q_EMIT languageChanged();
    // The system row is written in the bound language.
    Q_EMIT dataChanged(index(systemRow), index(systemRow), {LabelRole});
    if (currentIndex() != previousIndex)
        Q_EMIT currentIndexChanged();
}

int ZorvLanguagePickerModel::currentIndex() const
{
    // The system row stays current while the system is followed, whatever language is bound.
    // Otherwise the third sorted language, at offset 2, gives row 4.
    if (m_followingSystem)
        return systemRow;
    const auto found = std::find(m_sortedCases.cbegin(), m_sortedCases.cend(), m_language);
    return firstLanguageRow + static_cast<int>(found - m_sortedCases.cbegin());
}

QString ZorvLanguagePickerModel::defaultTitle() const
{
    return zorvText(QStringLiteral("Language"), QStringLiteral("Dil"), {}, m_language);
}

QString ZorvLanguagePickerModel::systemRowLabel() const
{
    // The name is that of the system's language in its own words, while the sentence around it
    // follows the bound language.
    const QString nativeName = ZorvLanguage::systemResolved().nativeName();
    // Translated before the name goes in, so that the packs find the text.
    return zorvText(QStringLiteral("System Language (%1)"), QStringLiteral("Sistem Dili (%1)"), {}, m_language).arg(nativeName);
}

void ZorvLanguagePickerModel::choose(int row)
{
    if (row == systemRow) {
        setFollowingSystem(true);
        // The system's language is resolved inside the callback, so it is read when the callback
        // runs, not when the row is clicked.
        ZorvLanguage::applyFollowSystem([this] {
            const ZorvLanguage resolved = ZorvLanguage::systemResolved();
            setLanguageCode(resolved.rawValue());
            Q_EMIT languageChosen(resolved.rawValue());
        });
        return;
    }
    const std::optional<ZorvLanguage> language = languageAt(row);
    if (!language)
        return;
    ZorvLanguage::setCurrent(*language);
    // These two steps can each move the current row: going from the system row to row 6 while row
    // 4's language is bound signals 0 to 4, then 4 to 6.
    setFollowingSystem(false);
    setLanguageCode(language->rawValue());
    // Announced even when the language was already bound, a case in which setLanguageCode()
    // returns early without a signal.
    Q_EMIT languageChosen(language->rawValue());
}

void ZorvLanguagePickerModel::setFollowingSystem(bool following)
{
    if (following == m_followingSystem)
        return;
    const int previousIndex = currentIndex();
    m_followingSystem = following;
    Q_EMIT followingSystemChanged();
    if (currentIndex() != previousIndex)
        Q_EMIT currentIndexChanged();
}
