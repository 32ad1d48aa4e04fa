/*
 * One table pairs each key with a pointer to its config member, and both the lookup and the list
 * of names read it, so they can't disagree.
 */
#include "app/controller/ConfigPreferenceSwitch.h"

#include <array>

namespace {

struct SwitchField {
    const char* name;
    bool MusicAppConfig::*field;
};

// The row order is the order names() returns. A further switch needs a row here and a larger array
// size.
constexpr std::array<SwitchField, 4> switchFields{{
    {"gaplessEnabled", &MusicAppConfig::gaplessEnabled},
    {"showMiniBarOnMinimize", &MusicAppConfig::showMiniBarOnMinimize},
    {"startInMenuBarOnly", &MusicAppConfig::startInMenuBarOnly},
    {"hideDockIcon", &MusicAppConfig::hideDockIcon},
}};

} // namespace

std::optional<ConfigPreferenceSwitch> ConfigPreferenceSwitch::named(const QString& name)
{
    for (const SwitchField& field : switchFields) {
        // The comparison is exact, including case.
        if (name == QLatin1String(field.name))
            return ConfigPreferenceSwitch(name, field.field);
    }
    return std::nullopt;
}

QStringList ConfigPreferenceSwitch::names()
{
    QStringList names;
    for (const SwitchField& field : switchFields)
        names.append(QString::fromLatin1(field.name));
    return names;
}
