/*
 * Creates the view's root object at once and passes it to the caller if it is a window; otherwise
 * the errors and warnings gathered on the way become one line of text.
 */
#include "app/surfaces/QuickWindowLoader.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QStringList>

std::unique_ptr<QQuickWindow> QuickWindowLoader::load(QQmlEngine& engine, const QUrl& view, QString* failure,
                                                      const QVariantMap& properties)
{
    QList<QQmlError> warnings;
    const QMetaObject::Connection collecting = QObject::connect(
        &engine, &QQmlEngine::warnings, [&warnings](const QList<QQmlError>& more) { warnings.append(more); });
    QQmlComponent component(&engine, view);
    // Nothing waits for loading: a view that is not ready by now counts as failed.
    std::unique_ptr<QObject> root(component.isReady() ? component.createWithInitialProperties(properties) : nullptr);
    QObject::disconnect(collecting);

    if (auto* window = qobject_cast<QQuickWindow*>(root.get())) {
        // Without the release, root would delete the window on return.
        root.release();
        return std::unique_ptr<QQuickWindow>(window);
    }
    if (failure) {
        QStringList lines;
        for (const QQmlError& error : component.errors() + warnings)
            lines.append(error.toString());
        // An object was made but is no window; root deletes it on return.
        if (root)
            *failure = QStringLiteral("the view %1 does not define a Window").arg(view.toDisplayString());
        else if (lines.isEmpty())
            *failure = QStringLiteral("the view %1 could not be loaded").arg(view.toDisplayString());
        else
            *failure = lines.join(QStringLiteral("; "));
    }
    return nullptr;
}
