#pragma once

#include <QString>
#include <QVariantMap>
#include <QUrl>

#include <memory>

class QQmlEngine;
class QQuickWindow;

// Creates a window from a QML view whose root is a Window, in an engine that already knows the
// controller. The caller owns the window.
class QuickWindowLoader {
public:
    // None, with the reason in `failure`, when the view cannot be loaded or is not a Window.
    // `properties` are set on the root before its bindings first run (a view's required properties).
    static std::unique_ptr<QQuickWindow> load(QQmlEngine& engine, const QUrl& view, QString* failure = nullptr,
                                              const QVariantMap& properties = {});
};
