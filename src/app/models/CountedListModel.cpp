/*
 * Swaps a list's content inside a model reset, then announces the count only if it differs.
 */
#include "app/models/CountedListModel.h"

void CountedListModel::resetWith(const std::function<void()>& replace)
{
    const int oldCount = count();
    beginResetModel();
    replace();
    endResetModel();
    if (count() != oldCount)
        Q_EMIT countChanged();
}
