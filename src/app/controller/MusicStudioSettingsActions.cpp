// The settings page's switches and the small texts the popover and the mini bar show.
#include "app/controller/ConfigPreferenceSwitch.h"
#include "app/controller/MusicStudioViewModel.h"
#include "kit/design/ZorvReleaseHistoryModel.h"
#include "kit/text/ZorvText.h"
#include "kit/version/ZorvMusicFallbackRelease.h"

// Wraps the single built-in release in a list, in the form the release history model uses for its
// entries.
QVariantList MusicStudioViewModel::fallbackReleases()
{
    return {ZorvReleaseHistoryModel::toVariant(zorvMusicFallbackRelease())};
}

// Looks the switch up by name. The result tells whether the name is known, not whether something
// changed: setting a switch to the value it already has returns true without touching the config.
bool MusicStudioViewModel::setPreference(const QString& name, bool on)
{
    const std::optional<ConfigPreferenceSwitch> preference = ConfigPreferenceSwitch::named(name);
    if (!preference)
        return false;
    if (preference->isOn(m_config) != on)
        updateConfig([&](MusicAppConfig& config) { preference->set(config, on); });
    return true;
}

// The label and the preset name inside it both use the language passed in, so they can't end up
// mixed.
QString MusicStudioViewModel::equalizerSwitchLabel(const QString& languageCode) const
{
    const ZorvLanguage language = languageNamed(languageCode);
    return zorvText(QStringLiteral("10-Band EQ (%1)"), QStringLiteral("10-Bant EQ (%1)"), {}, language)
        .arg(m_config.eqConfig.preset.localizedName(language));
}

QString MusicStudioViewModel::libraryTrackCountCaption(const QString& languageCode) const
{
    return zorvText(QStringLiteral("%1 tracks in library"), QStringLiteral("%1 parça"), {}, languageNamed(languageCode))
        .arg(trackCount());
}
