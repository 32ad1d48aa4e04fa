/*
 * Redirects the home variables by saving each old value before overwriting it, then puts them back
 * in the destructor.
 */
#include "support/TemporaryHome.h"

#include <QDir>
#include <QStandardPaths>

#include <optional>

TemporaryHome::TemporaryHome()
{
    set("HOME", path());
    set("XDG_DATA_HOME", dataHome());
    set("XDG_CACHE_HOME", cacheHome());
    set("XDG_CONFIG_HOME", filePath(QStringLiteral(".config")));
    QDir().mkpath(filePath(QStringLiteral(".config")));
}

TemporaryHome::~TemporaryHome()
{
    for (const auto& [name, value] : m_saved) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

void TemporaryHome::set(const char* name, const QString& value)
{
    // An unset variable is saved as nullopt, which keeps it apart from one set to an empty value.
    m_saved.append({QByteArray(name), qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
    qputenv(name, value.toUtf8());
}
