/*
 * Works out the grid's column count and widths from four settings, recomputing on each read;
 * layoutChanged tells bindings when to read again.
 */
#include "app/components/AdaptiveGridColumns.h"

#include <algorithm>
#include <cmath>

void AdaptiveGridColumns::set(double& field, double value)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT layoutChanged();
}

int AdaptiveGridColumns::columnCount() const
{
    const double minimum = std::max(m_minimumWidth, 1.0);
    // The last column has no gap after it, hence the added spacing: width 500, minimum 150,
    // spacing 10 gives 510 / 160, so 3 columns, each 160 if the maximum allows.
    const double fitting = std::floor((m_availableWidth + m_spacing) / (minimum + m_spacing));
    return std::max(1, static_cast<int>(std::min(fitting, 10'000.0)));
}

double AdaptiveGridColumns::columnWidth() const
{
    const int columns = columnCount();
    const double shared = (m_availableWidth - (columns - 1) * m_spacing) / columns;
    return std::max(0.0, std::min(shared, std::max(m_maximumWidth, m_minimumWidth)));
}

double AdaptiveGridColumns::contentWidth() const
{
    const int columns = columnCount();
    return columns * columnWidth() + (columns - 1) * m_spacing;
}
