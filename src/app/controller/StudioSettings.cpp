/*
 * Keeps two sets of settings: the configuration, held in memory and saved through the library
 * store, and the output preferences, read from and written to an INI file on each call.
 * Configuration changes go through change(), which edits the copy in memory, emits a signal for
 * each listed field that differs and then schedules the save. The output setters write to their
 * file first and signal afterwards, and stay silent when the value is the same.
 */
#include "app/controller/StudioSettings.h"

#include "app/controller/ConfigPreferenceSwitch.h"
#include "core/library/MusicLibraryStore.h"

#include <QDir>
#include <QFileInfo>

namespace {

// These keys name the entries on disk; renaming one makes a stored choice read as unset.
constexpr const char* directOutputKey = "output/directOutput";
constexpr const char* softwareVolumeKey = "output/softwareVolume";
constexpr const char* followsFileRateKey = "output/followFileRate";

} // namespace

// output.ini is placed in the directory of the configuration file, whatever that file is called.
StudioSettings::StudioSettings(MusicLibraryStore& store, TaskClock& clock, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_config(store.loadConfig())
    , m_outputPreferences(QFileInfo(store.configFilePath()).dir().filePath(QStringLiteral("output.ini")), QSettings::IniFormat)
    , m_saveDebounceTask(clock)
{
}

// The signals go out after the whole edit, so a slot sees all the new values together. A field
// missing from the list below is saved but changes silently.
void StudioSettings::change(const std::function<void(MusicAppConfig&)>& change, Save save)
{
    const MusicAppConfig before = m_config;
    change(m_config);
    const auto announce = [&](const auto& field, void (StudioSettings::*changed)()) {
        if (before.*field != m_config.*field)
            Q_EMIT(this->*changed)();
    };
    announce(&MusicAppConfig::volume, &StudioSettings::volumeChanged);
    announce(&MusicAppConfig::shuffleEnabled, &StudioSettings::shuffleEnabledChanged);
    announce(&MusicAppConfig::repeatMode, &StudioSettings::repeatModeChanged);
    announce(&MusicAppConfig::gaplessEnabled, &StudioSettings::gaplessEnabledChanged);
    announce(&MusicAppConfig::watchedFolders, &StudioSettings::watchedFoldersChanged);
    announce(&MusicAppConfig::eqConfig, &StudioSettings::eqConfigChanged);
    announce(&MusicAppConfig::showMiniBarOnMinimize, &StudioSettings::showMiniBarOnMinimizeChanged);
    announce(&MusicAppConfig::startInMenuBarOnly, &StudioSettings::startInMenuBarOnlyChanged);
    announce(&MusicAppConfig::hideDockIcon, &StudioSettings::hideDockIconChanged);
    announce(&MusicAppConfig::preferredOutputDeviceUID, &StudioSettings::preferredOutputDeviceChanged);
    announce(&MusicAppConfig::visualizerStyle, &StudioSettings::visualizerStyleChanged);
    // Comes last, so whatever a slot changed in response is part of this save.
    scheduleSave(save);
}

bool StudioSettings::setPreference(const QString& name, bool on)
{
    const std::optional<ConfigPreferenceSwitch> preference = ConfigPreferenceSwitch::named(name);
    if (!preference)
        return false;
    // A known name whose value is already right returns true without a save or a signal.
    if (preference->isOn(m_config) != on)
        change([&](MusicAppConfig& config) { preference->set(config, on); }, Save::now);
    return true;
}

void StudioSettings::saveNow()
{
    // Cancelled first, so the delayed save does not write once more after this one.
    m_saveDebounceTask.cancel();
    m_store.saveConfig(m_config);
}

void StudioSettings::scheduleSave(Save save)
{
    // Each change restarts the wait: changes at 0, 0.2 and 0.4 s give one save at 0.75 s.
    // Cancelling for an immediate save loses nothing, as m_config already holds the earlier
    // changes.
    m_saveDebounceTask.cancel();
    if (save == Save::now) {
        m_store.saveConfigAsync(m_config);
        return;
    }
    // Reads m_config when the wait ends, so the latest values are saved.
    m_saveDebounceTask.schedule(saveDebounceSeconds, [this] { m_store.saveConfigAsync(m_config); });
}

QString StudioSettings::directOutputUID() const
{
    return m_outputPreferences.value(QLatin1String(directOutputKey)).toString();
}

bool StudioSettings::softwareVolumeEnabled() const
{
    return m_outputPreferences.value(QLatin1String(softwareVolumeKey), false).toBool();
}

void StudioSettings::setDirectOutputUID(const QString& uid)
{
    if (uid == directOutputUID())
        return;
    // The sound server is stored as a missing key, which directOutputUID() reads back as an empty
    // string.
    if (uid.isEmpty())
        m_outputPreferences.remove(QLatin1String(directOutputKey));
    else
        m_outputPreferences.setValue(QLatin1String(directOutputKey), uid);
    m_outputPreferences.sync();
    Q_EMIT directOutputUIDChanged();
}

bool StudioSettings::followsFileRate() const
{
    return m_outputPreferences.value(QLatin1String(followsFileRateKey), false).toBool();
}

void StudioSettings::setSoftwareVolumeEnabled(bool enabled)
{
    storeOutputPreference(softwareVolumeKey, enabled, &StudioSettings::softwareVolumeEnabledChanged);
}

void StudioSettings::setFollowsFileRate(bool follows)
{
    storeOutputPreference(followsFileRateKey, follows, &StudioSettings::followsFileRateChanged);
}

// A missing key counts as off, as in the getters, so switching off something never stored writes
// nothing. A preference that is on by default would not fit here.
void StudioSettings::storeOutputPreference(const char* key, bool on, void (StudioSettings::*changed)())
{
    if (m_outputPreferences.value(QLatin1String(key), false).toBool() == on)
        return;
    m_outputPreferences.setValue(QLatin1String(key), on);
    // Writes the file now instead of leaving it to QSettings' own later write.
    m_outputPreferences.sync();
    Q_EMIT(this->*changed)();
}
