/*
 * Arranges visible children in wrapped lines during the scene graph's polish step. Changes of
 * spacing, width, children or their implicit sizes only call polish(), so several changes before a
 * frame lead to a single updatePolish(), which does all the placing.
 */
#include "kit/design/ZorvFlowLayout.h"

#include <algorithm>
#include <limits>

ZorvFlowLayout::ZorvFlowLayout(QQuickItem* parent) : QQuickItem(parent) {}

void ZorvFlowLayout::setSpacing(qreal spacing)
{
    if (qFuzzyCompare(spacing, m_spacing))
        return;
    m_spacing = spacing;
    Q_EMIT spacingChanged();
    polish();
}

void ZorvFlowLayout::setLineSpacing(qreal lineSpacing)
{
    if (qFuzzyCompare(lineSpacing, m_lineSpacing))
        return;
    m_lineSpacing = lineSpacing;
    Q_EMIT lineSpacingChanged();
    polish();
}

void ZorvFlowLayout::itemChange(ItemChange change, const ItemChangeData& value)
{
    if (change == ItemChildAddedChange) {
        QQuickItem* child = value.item;
        connect(child, &QQuickItem::implicitWidthChanged, this, &ZorvFlowLayout::childSizeChanged);
        connect(child, &QQuickItem::implicitHeightChanged, this, &ZorvFlowLayout::childSizeChanged);
        connect(child, &QQuickItem::visibleChanged, this, &ZorvFlowLayout::childSizeChanged);
        polish();
    } else if (change == ItemChildRemovedChange) {
        // Drops the three connections made on adding, so a child that has left no longer triggers
        // a layout here.
        value.item->disconnect(this);
        polish();
    }
    QQuickItem::itemChange(change, value);
}

void ZorvFlowLayout::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width())
        polish();
}

void ZorvFlowLayout::childSizeChanged()
{
    polish();
}

void ZorvFlowLayout::updatePolish()
{
    const bool widthGiven = widthValid() && width() > 0;
    // An infinite width never forces a break, so all children end up on one line.
    const qreal available = widthGiven ? width() : std::numeric_limits<qreal>::infinity();
    qreal x = 0, y = 0, lineHeight = 0, widest = 0;
    bool lineEmpty = true;
    for (QQuickItem* child : childItems()) {
        if (!child->isVisible())
            continue;
        const qreal w = child->implicitWidth(), h = child->implicitHeight();
        // With width 100, spacing 8 and children 40, 40 and 30 wide, the second ends at 88; the
        // third would end at 126 and starts a new line. A child wider than the layout still gets
        // placed, because an empty line never breaks.
        if (!lineEmpty && x + m_spacing + w > available) {
            y += lineHeight + m_lineSpacing;
            x = 0;
            lineHeight = 0;
            lineEmpty = true;
        }
        if (!lineEmpty)
            x += m_spacing;
        child->setPosition({x, y});
        child->setSize({w, h});
        x += w;
        lineHeight = std::max(lineHeight, h);
        widest = std::max(widest, x);
        lineEmpty = false;
    }
    // A break is always followed by a placed child, so lineEmpty is still true here only when no
    // child was visible.
    setImplicitSize(widest, lineEmpty && y == 0 ? 0 : y + lineHeight);
}
