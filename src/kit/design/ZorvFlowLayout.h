#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Places its children at their ideal sizes from left to right and starts a new line where the next
// child would pass its width (a line always takes at least one child). Children are `spacing` apart,
// lines `lineSpacing` apart; a line is as tall as its tallest child. Its implicit height is what the
// lines need at its width; without a width it is as wide as its widest line.
class ZorvFlowLayout : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
    Q_PROPERTY(qreal lineSpacing READ lineSpacing WRITE setLineSpacing NOTIFY lineSpacingChanged)

public:
    explicit ZorvFlowLayout(QQuickItem* parent = nullptr);

    qreal spacing() const { return m_spacing; }
    void setSpacing(qreal spacing);
    qreal lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(qreal lineSpacing);

Q_SIGNALS:
    void spacingChanged();
    void lineSpacingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void updatePolish() override;

private:
    void childSizeChanged();

    qreal m_spacing = 8;
    qreal m_lineSpacing = 8;
};
