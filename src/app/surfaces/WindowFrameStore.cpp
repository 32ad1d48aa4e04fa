/*
 * Stores window rectangles by name in an INI file and answers nullopt for an entry that is absent,
 * unreadable as a rectangle or without a positive size.
 */
#include "app/surfaces/WindowFrameStore.h"

#include <QDir>

WindowFrameStore::WindowFrameStore(const QString& directory)
    : m_settings(QDir(directory).filePath(QStringLiteral("window-frames.ini")), QSettings::IniFormat)
{
}

std::optional<QRect> WindowFrameStore::frame(const QString& name) const
{
    const QVariant stored = m_settings.value(name);
    if (!stored.canConvert<QRect>())
        return std::nullopt;
    const QRect frame = stored.toRect();
    if (!frame.isValid())
        return std::nullopt;
    return frame;
}

void WindowFrameStore::saveFrame(const QString& name, const QRect& frame)
{
    // An unchanged frame is not set again, which spares a needless write.
    if (m_settings.value(name).toRect() != frame)
        m_settings.setValue(name, frame);
}

void WindowFrameStore::flush()
{
    m_settings.sync();
}
