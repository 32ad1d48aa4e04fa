#pragma once

#include "app/controller/DeferredTask.h"
#include "core/config/MusicAppConfig.h"

#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <functional>

class MusicLibraryStore;
class TaskClock;

// The stored configuration, field by field: each field announces its own changes, so a view bound to
// one is not re-evaluated for another. Every change is saved, at once or after a pause.
//
// Main thread only; the store and the clock must outlive it.
class StudioSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(double volume READ volume NOTIFY volumeChanged)
    Q_PROPERTY(bool shuffleEnabled READ shuffleEnabled NOTIFY shuffleEnabledChanged)
    Q_PROPERTY(QString repeatMode READ repeatModeName NOTIFY repeatModeChanged)
    Q_PROPERTY(QString repeatModeSymbol READ repeatModeSymbol NOTIFY repeatModeChanged)
    Q_PROPERTY(bool gaplessEnabled READ gaplessEnabled NOTIFY gaplessEnabledChanged)
    Q_PROPERTY(QStringList watchedFolders READ watchedFolders NOTIFY watchedFoldersChanged)
    Q_PROPERTY(bool showMiniBarOnMinimize READ showMiniBarOnMinimize NOTIFY showMiniBarOnMinimizeChanged)
    Q_PROPERTY(bool startInMenuBarOnly READ startInMenuBarOnly NOTIFY startInMenuBarOnlyChanged)
    Q_PROPERTY(bool hideDockIcon READ hideDockIcon NOTIFY hideDockIconChanged)
    Q_PROPERTY(QString visualizerStyle READ visualizerStyleName NOTIFY visualizerStyleChanged)
    // The direct output the user plays to ("alsa:hw:1,0"); empty: the sound server.
    Q_PROPERTY(QString directOutputUID READ directOutputUID NOTIFY directOutputUIDChanged)
    // With a direct output that has no volume control of its own, the player scales the samples itself
    // (the path is then no longer bit-perfect); off, the volume stays at 100%.
    Q_PROPERTY(bool softwareVolumeEnabled READ softwareVolumeEnabled NOTIFY softwareVolumeEnabledChanged)
    // On PipeWire, the sound server runs at each track's rate while the player plays through it.
    Q_PROPERTY(bool followsFileRate READ followsFileRate NOTIFY followsFileRateChanged)

public:
    // How long a change waits for the next before it is saved, when it may wait.
    static constexpr double saveDebounceSeconds = 0.35;
    enum class Save { now, afterPause };

    // Reads the stored configuration at once.
    StudioSettings(MusicLibraryStore& store, TaskClock& clock, QObject* parent = nullptr);

    const MusicAppConfig& config() const { return m_config; }
    double volume() const { return m_config.volume; }
    bool shuffleEnabled() const { return m_config.shuffleEnabled; }
    QString repeatModeName() const { return m_config.repeatMode.rawValue(); }
    QString repeatModeSymbol() const { return m_config.repeatMode.symbolName(); }
    bool gaplessEnabled() const { return m_config.gaplessEnabled; }
    QStringList watchedFolders() const { return m_config.watchedFolders; }
    bool showMiniBarOnMinimize() const { return m_config.showMiniBarOnMinimize; }
    bool startInMenuBarOnly() const { return m_config.startInMenuBarOnly; }
    bool hideDockIcon() const { return m_config.hideDockIcon; }
    QString visualizerStyleName() const { return m_config.visualizerStyle.rawValue(); }
    QString directOutputUID() const;
    bool softwareVolumeEnabled() const;
    bool followsFileRate() const;
    // Stored at once, beside the configuration file (output.ini).
    void setDirectOutputUID(const QString& uid);
    Q_INVOKABLE void setSoftwareVolumeEnabled(bool enabled);
    Q_INVOKABLE void setFollowsFileRate(bool follows);

    // Applies `change` to the configuration and announces every field it changed, then saves it: at once,
    // or once no other change has come for saveDebounceSeconds (sliders).
    void change(const std::function<void(MusicAppConfig&)>& change, Save save);
    // A settings switch: the configuration key it sets (ConfigPreferenceSwitch) and its new value; saved at
    // once. False for a name that is no switch.
    Q_INVOKABLE bool setPreference(const QString& name, bool on);
    // Once, when the application quits: a pending save is written now, before this returns.
    void saveNow();

Q_SIGNALS:
    void volumeChanged();
    void shuffleEnabledChanged();
    void repeatModeChanged();
    void gaplessEnabledChanged();
    void watchedFoldersChanged();
    void eqConfigChanged();
    void showMiniBarOnMinimizeChanged();
    void startInMenuBarOnlyChanged();
    void hideDockIconChanged();
    void preferredOutputDeviceChanged();
    void visualizerStyleChanged();
    void directOutputUIDChanged();
    void softwareVolumeEnabledChanged();
    void followsFileRateChanged();

private:
    void scheduleSave(Save save);
    void storeOutputPreference(const char* key, bool on, void (StudioSettings::*changed)());

    MusicLibraryStore& m_store;
    MusicAppConfig m_config;
    // How the sound leaves the machine belongs to this machine's hardware, so it is kept apart from the
    // configuration file, which follows the library.
    QSettings m_outputPreferences;
    DeferredTask m_saveDebounceTask;
};
