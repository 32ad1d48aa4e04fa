/*
 * Reads the display variables and picks the sentence, given to zorvText in English and Turkish,
 * that explains why no window can open. Nothing here contacts a display server;
 * isDisplayConfigured only checks that a variable is filled in.
 */
#include "app/startup/DisplayEnvironment.h"

#include "kit/text/ZorvText.h"

namespace {

bool isSetAndNotEmpty(const char* name)
{
    // An unset variable and one set to empty text both count as absent.
    return !qEnvironmentVariableIsEmpty(name);
}

} // namespace

bool DisplayEnvironment::isDisplayConfigured()
{
    return isSetAndNotEmpty("DISPLAY") || isSetAndNotEmpty("WAYLAND_DISPLAY") || isSetAndNotEmpty("QT_QPA_PLATFORM");
}

QString DisplayEnvironment::noDisplaySentence()
{
    return zorvText(QStringLiteral("zorvmusic: no display is available; start ZorvMusic from a desktop session."),
                    QStringLiteral("zorvmusic: kullanılabilir bir ekran yok; ZorvMusic'i bir masaüstü oturumundan "
                                   "başlatın."));
}

QString DisplayEnvironment::platformFailureSentence(bool connectionFailed)
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    const QString display = qEnvironmentVariable("DISPLAY");
    // A failed connection outranks the platform choice: with DISPLAY at “:5” and QT_QPA_PLATFORM
    // at “xcb” the sentence names “:5”. Without DISPLAY there is no name to show, so the platform
    // is tried next.
    if (connectionFailed && !display.isEmpty()) {
        return zorvText(QStringLiteral("zorvmusic: cannot connect to the display “%1”; start ZorvMusic from a "
                                       "desktop session."),
                        QStringLiteral("zorvmusic: “%1” ekranına bağlanılamıyor; ZorvMusic'i bir masaüstü "
                                       "oturumundan başlatın."))
            .arg(display);
    }
    if (!platform.isEmpty()) {
        return zorvText(QStringLiteral("zorvmusic: the display platform “%1” chosen by QT_QPA_PLATFORM cannot be "
                                       "started."),
                        QStringLiteral("zorvmusic: QT_QPA_PLATFORM ile seçilen “%1” ekran platformu başlatılamıyor."))
            .arg(platform);
    }
    return noDisplaySentence();
}
