#include "app/ZorvMusicApplication.h"

#include <QQmlError>
#include <QStringList>

#include <utility>

namespace {

QString describeErrors(const QList<QQmlError>& errors)
{
    QStringList lines;
    for (const QQmlError& error : errors)
        lines.append(error.toString());
    return lines.join(QStringLiteral("; "));
}

} // namespace

QUrl ZorvMusicApplication::mainViewUrl()
{
    return QUrl(QStringLiteral("qrc:/zorvmusic/Main.qml"));
}

ZorvMusicApplication::ZorvMusicApplication(std::optional<QString> libraryDirectory)
    : m_store(std::move(libraryDirectory))
    , m_studio(m_store)
{
}

ZorvMusicApplication::~ZorvMusicApplication() = default;

bool ZorvMusicApplication::load(QString* failure, const QUrl& view)
{
    qmlRegisterSingletonInstance("ZorvMusic", 1, 0, "Studio", &m_studio);

    QList<QQmlError> errors;
    const QMetaObject::Connection collecting =
        QObject::connect(&m_engine, &QQmlEngine::warnings,
                         [&errors](const QList<QQmlError>& warnings) { errors.append(warnings); });
    m_engine.load(view);
    QObject::disconnect(collecting);

    const QList<QObject*> roots = m_engine.rootObjects();
    m_window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.constFirst());
    if (m_window)
        return true;
    if (failure) {
        const QString location = view.toDisplayString();
        if (!roots.isEmpty())
            *failure = QStringLiteral("the view %1 does not define a Window").arg(location);
        else if (errors.isEmpty())
            *failure = QStringLiteral("the view %1 could not be loaded").arg(location);
        else
            *failure = describeErrors(errors);
    }
    return false;
}
