// A list laid out as a table, row by row: the album grid's model.
#include "app/models/ListAsTableModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStringListModel>

#include <gtest/gtest.h>

#include <memory>

namespace {

QStringList items(int count)
{
    QStringList list;
    for (int item = 0; item < count; ++item)
        list.append(QStringLiteral("item %1").arg(item));
    return list;
}

// One layout: how many items go in at a requested column count, and the table size that must come
// out.
struct LayoutCase {
    int items;
    int columns;
    int rows;
    int tableColumns; // none for an empty list
};

TEST(ListAsTableModelTest, laysTheItemsOutRowByRowWithTypedEmptyCellsAfterTheLast)
{
    // Rows are the items divided by the columns, rounded up: 5 items in 4 columns give 2 rows with
    // three empty cells. One item still gets all four columns, and a request for 0 columns is
    // treated as 1.
    const LayoutCase cases[] = {
        {0, 4, 0, 0}, {1, 4, 1, 4}, {4, 4, 1, 4}, {5, 4, 2, 4}, {8, 4, 2, 4}, {5, 1, 5, 1}, {5, 2, 3, 2}, {3, 0, 3, 1},
    };
    for (const LayoutCase& testCase : cases) {
        SCOPED_TRACE(std::to_string(testCase.items) + " items in " + std::to_string(testCase.columns) + " columns");
        QStringListModel list(items(testCase.items));
        ListAsTableModel table;
        QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::Fatal);
        table.setList(&list);
        table.setColumns(testCase.columns);

        ASSERT_EQ(table.rowCount(), testCase.rows);
        ASSERT_EQ(table.columnCount(), testCase.tableColumns);
        for (int row = 0; row < table.rowCount(); ++row) {
            for (int column = 0; column < table.columnCount(); ++column) {
                // Uses the table's own column count rather than the requested one, which is 0 in
                // the last case.
                const int item = row * table.columns() + column;
                const QVariant shown = table.data(table.index(row, column), Qt::DisplayRole);
                if (item < testCase.items) {
                    EXPECT_EQ(shown, QVariant(QStringLiteral("item %1").arg(item))) << row << "," << column;
                } else {
                    // An invalid QVariant would also read as an empty string, so the type is
                    // checked apart from the text.
                    EXPECT_EQ(shown.metaType(), QMetaType::fromType<QString>()) << "an empty cell keeps the role's type";
                    EXPECT_TRUE(shown.toString().isEmpty());
                }
            }
        }
        EXPECT_EQ(table.roleNames(), list.roleNames());
    }
}

TEST(ListAsTableModelTest, followsTheListsChangesAndItsOwnColumns)
{
    QStringListModel list(items(5));
    ListAsTableModel table;
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::Fatal);
    table.setList(&list);
    table.setColumns(4);
    QSignalSpy resets(&table, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&table, &QAbstractItemModel::dataChanged);

    list.setData(list.index(5 - 1, 0), QStringLiteral("changed"));
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.at(0).at(0).toModelIndex(), table.index(1, 0)) << "item 4 is the second row's first cell";
    EXPECT_EQ(table.data(table.index(1, 0), Qt::DisplayRole), QVariant(QStringLiteral("changed")));

    // The steps build on one another, so their order matters. At 4 columns, 5 + 4 = 9 items take 3
    // rows, 9 - 8 = 1 takes 1 and 13 take 4; at 2 columns 13 take 7. A step must give exactly one
    // reset, since it can move items to other cells.
    const struct {
        const char* name;
        std::function<void()> change;
        int rows;
    } steps[] = {
        {"rows inserted", [&] { list.insertRows(0, 4); }, 3},
        {"rows removed", [&] { list.removeRows(0, 8); }, 1},
        {"list replaced", [&] { list.setStringList(items(13)); }, 4},
        {"fewer columns", [&] { table.setColumns(2); }, 7},
        {"list emptied", [&] { list.setStringList({}); }, 0},
    };
    int expectedResets = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_EQ(resets.size(), ++expectedResets);
        EXPECT_EQ(table.rowCount(), step.rows);
    }
    // The fourth step already set 2 columns, and emptying the list did not change that.
    table.setColumns(2);
    EXPECT_EQ(resets.size(), expectedResets) << "the same columns again change nothing";
}

TEST(ListAsTableModelTest, aListThatGoesAwayLeavesAnEmptyTable)
{
    // Held by pointer so that the list can be destroyed while the table is still alive.
    auto list = std::make_unique<QStringListModel>(items(3));
    ListAsTableModel table;
    table.setList(list.get());
    // No column count was set, so three rows for three items show that the table starts with one
    // column.
    ASSERT_EQ(table.rowCount(), 3);
    QSignalSpy resets(&table, &QAbstractItemModel::modelReset);
    QSignalSpy listChanges(&table, &ListAsTableModel::listChanged);
    list.reset();
    EXPECT_EQ(resets.size(), 1) << "views drop the rows they show";
    EXPECT_EQ(listChanges.size(), 1);
    // The table must forget the pointer, as reading through it after the list is gone would be
    // undefined.
    EXPECT_EQ(table.list(), nullptr);
    EXPECT_EQ(table.rowCount(), 0);
    EXPECT_EQ(table.columnCount(), 0);
    EXPECT_FALSE(table.index(0, 0).isValid());
}

} // namespace
