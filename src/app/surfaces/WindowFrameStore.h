#pragma once

#include <QRect>
#include <QSettings>
#include <QString>

#include <optional>

// Where each window was last, kept by name in a small settings file beside the library, so a window
// comes back where the user left it.
class WindowFrameStore {
public:
    static constexpr const char* studioWindowName = "com.zorvantis.zorvmusic.studioWindow";
    static constexpr const char* miniBarName = "com.zorvantis.zorvmusic.desktopMiniBar";

    explicit WindowFrameStore(const QString& directory);

    std::optional<QRect> frame(const QString& name) const;
    void saveFrame(const QString& name, const QRect& frame);
    // Writes what is pending (the settings are otherwise written a moment later, and at exit).
    void flush();

private:
    QSettings m_settings;
};
