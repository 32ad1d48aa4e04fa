#pragma once

#include <QObject>

// The columns of a grid that fits as many columns as it can, each between `minimumWidth` and
// `maximumWidth` points and `spacing` apart, into `availableWidth`: at least one column, every column
// as wide as the others, as wide as it may be while they fill the width. A grid narrower than one
// minimum column gets one column of the available width.
class AdaptiveGridColumns : public QObject {
    Q_OBJECT
    Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY layoutChanged)
    Q_PROPERTY(double minimumWidth READ minimumWidth WRITE setMinimumWidth NOTIFY layoutChanged)
    Q_PROPERTY(double maximumWidth READ maximumWidth WRITE setMaximumWidth NOTIFY layoutChanged)
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing NOTIFY layoutChanged)
    Q_PROPERTY(int columnCount READ columnCount NOTIFY layoutChanged)
    Q_PROPERTY(double columnWidth READ columnWidth NOTIFY layoutChanged)
    // The columns and the gaps between them, which the grid centres in the available width.
    Q_PROPERTY(double contentWidth READ contentWidth NOTIFY layoutChanged)

public:
    using QObject::QObject;

    double availableWidth() const { return m_availableWidth; }
    void setAvailableWidth(double width) { set(m_availableWidth, width); }
    double minimumWidth() const { return m_minimumWidth; }
    void setMinimumWidth(double width) { set(m_minimumWidth, width); }
    double maximumWidth() const { return m_maximumWidth; }
    void setMaximumWidth(double width) { set(m_maximumWidth, width); }
    double spacing() const { return m_spacing; }
    void setSpacing(double spacing) { set(m_spacing, spacing); }

    int columnCount() const;
    double columnWidth() const;
    double contentWidth() const;

Q_SIGNALS:
    void layoutChanged();

private:
    void set(double& field, double value);

    double m_availableWidth = 0;
    double m_minimumWidth = 1;
    double m_maximumWidth = 1;
    double m_spacing = 0;
};
