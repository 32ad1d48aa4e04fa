#pragma once

#include "kit/text/ZorvLanguage.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

// The items of the language picker: "System Language (<native name>)", a divider, then every language
// by its English name, labelled with its display name. It knows whether the user follows the system and
// which row the bound language (`language`, a code) shows.
//
// Choosing a row stores the choice and announces the language to bind through `languageChosen`: for
// the system row the preference becomes "system" and the system's language is announced without being
// stored, so a view that mirrors it into its own state cannot overwrite the "system" choice.
//
// Main thread only.
class ZorvLanguagePickerModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    // The bound language's code; it also decides the language of the system row's text.
    Q_PROPERTY(QString language READ languageCode WRITE setLanguageCode NOTIFY languageChanged)
    Q_PROPERTY(bool followingSystem READ isFollowingSystem NOTIFY followingSystemChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    // "Language" / "Dil" in the bound language: the picker's title when it is given none.
    Q_PROPERTY(QString defaultTitle READ defaultTitle NOTIFY languageChanged)

public:
    enum Role { LabelRole = Qt::UserRole + 1, CodeRole, IsDividerRole };
    static constexpr int systemRow = 0;
    static constexpr int dividerRow = 1;
    static constexpr int firstLanguageRow = 2;

    explicit ZorvLanguagePickerModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString languageCode() const { return m_language.rawValue(); }
    void setLanguageCode(const QString& code);
    ZorvLanguage language() const { return m_language; }
    bool isFollowingSystem() const { return m_followingSystem; }
    int currentIndex() const;
    QString defaultTitle() const;

    // The row's language, none for the system row and the divider.
    std::optional<ZorvLanguage> languageAt(int row) const;
    // What a click on `row` does; the divider and rows out of range do nothing.
    Q_INVOKABLE void choose(int row);

Q_SIGNALS:
    void languageChanged();
    void followingSystemChanged();
    void currentIndexChanged();
    // The language the picker's binding should take now.
    void languageChosen(const QString& code);

private:
    void setFollowingSystem(bool following);
    QString systemRowLabel() const;

    const std::array<ZorvLanguage, ZorvLanguage::caseCount> m_sortedCases;
    ZorvLanguage m_language;
    bool m_followingSystem;
};
