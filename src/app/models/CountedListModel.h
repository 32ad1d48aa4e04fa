#pragma once

#include <QAbstractListModel>

#include <functional>

// What every list model of the studio shares: a flat list with a `count` that QML can bind to, replaced
// whole (a model reset) when its content changes.
class CountedListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using QAbstractListModel::QAbstractListModel;

    virtual int count() const = 0;
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count(); }

Q_SIGNALS:
    void countChanged();

protected:
    // Runs `replace` (which assigns the new content) inside a model reset, and announces a new count.
    void resetWith(const std::function<void()>& replace);
    // Whether `index` is a row of this list, as data() needs it.
    bool isRow(const QModelIndex& index) const
    {
        return checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid);
    }
};
