#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The ground's picture: three colour stops from the top left to the bottom right corner, lit by a soft
// white glow from the top left. Painted once per size and opaque, so the scene graph draws it without
// blending: drawn in software, a blended picture the size of the window costs as much as all the rest
// of the window together.
class ZorvGroundGradient : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor topColor READ topColor WRITE setTopColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor middleColor READ middleColor WRITE setMiddleColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor bottomColor READ bottomColor WRITE setBottomColor NOTIFY colorsChanged)

public:
    explicit ZorvGroundGradient(QQuickItem* parent = nullptr);

    QColor topColor() const { return m_topColor; }
    void setTopColor(const QColor& color);
    QColor middleColor() const { return m_middleColor; }
    void setMiddleColor(const QColor& color);
    QColor bottomColor() const { return m_bottomColor; }
    void setBottomColor(const QColor& color);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void colorsChanged();

private:
    void setColor(QColor& stop, const QColor& color);

    QColor m_topColor = Qt::black;
    QColor m_middleColor = Qt::black;
    QColor m_bottomColor = Qt::black;
};
