#pragma once

#include "core/config/MusicAppConfig.h"

#include <QString>
#include <QStringList>

#include <optional>

// The on/off preferences the settings page shows as switches, by the configuration key each one sets:
// "gaplessEnabled", "showMiniBarOnMinimize", "startInMenuBarOnly" and "hideDockIcon".
class ConfigPreferenceSwitch {
public:
    // None for a name that is not one of the switches.
    static std::optional<ConfigPreferenceSwitch> named(const QString& name);
    static QStringList names();

    const QString& name() const { return m_name; }
    bool isOn(const MusicAppConfig& config) const { return config.*m_field; }
    void set(MusicAppConfig& config, bool on) const { config.*m_field = on; }

private:
    ConfigPreferenceSwitch(QString name, bool MusicAppConfig::*field) : m_name(std::move(name)), m_field(field) {}

    QString m_name;
    bool MusicAppConfig::*m_field;
};
