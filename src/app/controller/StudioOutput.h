#pragma once

#include "app/controller/DirectOutputPath.h"
#include "app/controller/SignalPathCard.h"
#include "app/controller/SignalPathCheck.h"
#include "app/controller/WorkerPool.h"
#include "app/models/DirectOutputListModel.h"
#include "app/models/OutputDeviceListModel.h"
#include "app/models/SignalPathStageListModel.h"
#include "core/devices/AlsaPlaybackDevice.h"
#include "core/devices/AudioDACDevice.h"
#include "core/devices/SignalPathEvaluation.h"
#include "core/devices/SoundServerKind.h"
#include "core/model/AudioTrack.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class AudioDACInspectorService;
class StudioLanguage;
class StudioSettings;
class StudioToasts;

// The output devices and the signal path: the devices the sound server lists and the one playing, the
// verdict on the path from the file to the output, what the device studio's card shows, and the actions
// on devices (the system's output, its rate locked to the track's). Device work runs on workers of its
// own; a listing that arrives after a newer request is dropped.
//
// Main thread only; what it is given must outlive it.
class StudioOutput : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString activeDeviceName READ activeDeviceName NOTIFY activeDeviceChanged)
    Q_PROPERTY(OutputDeviceListModel* devices READ deviceList CONSTANT)
    // The sound cards' playback devices (and PCMs the user named), which a direct output plays to
    // without the sound server.
    Q_PROPERTY(DirectOutputListModel* directOutputs READ directOutputList CONSTANT)
    Q_PROPERTY(QString signalPathState READ signalPathStateName NOTIFY signalPathChanged)
    // The pill's text: the format and the output, or the volume when it alone keeps the path from
    // being bit-perfect ("Volume 85% · not bit-perfect"), in the studio's language.
    Q_PROPERTY(QString signalPathText READ signalPathText NOTIFY signalPathTextChanged)
    Q_PROPERTY(SignalPathStageListModel* signalPathStages READ signalPathStages CONSTANT)
    Q_PROPERTY(QString signalPathBadgeText READ signalPathBadgeText NOTIFY signalPathCardChanged)
    Q_PROPERTY(bool offersRateMatch READ offersRateMatch NOTIFY signalPathCardChanged)
    Q_PROPERTY(QString rateMatchText READ rateMatchText NOTIFY signalPathCardChanged)
    // The player's volume scales the samples: the card offers "Set volume to 100%" with a line on
    // where to turn a bit-perfect stream down instead.
    Q_PROPERTY(bool offersUnityVolume READ offersUnityVolume NOTIFY offersUnityVolumeChanged)
    Q_PROPERTY(QString unityVolumeText READ unityVolumeText NOTIFY unityVolumeTextChanged)
    Q_PROPERTY(QString volumeNoteText READ volumeNoteText NOTIFY volumeNoteTextChanged)
    // "PulseAudio" or "PipeWire": the sound server the devices were last listed from.
    Q_PROPERTY(QString soundServerName READ soundServerName NOTIFY soundServerChanged)
    // The direct output the player plays to ("alsa:hw:1,0"); empty while the sound server plays.
    Q_PROPERTY(QString directOutputUID READ directOutputUID NOTIFY directOutputChanged)
    // What the card says of a direct path besides its stages: that nothing stands between, the
    // resampler when the device lacks the rate, a reopened seam. Empty while the sound server plays.
    Q_PROPERTY(QString directPathText READ directPathText NOTIFY signalPathCardChanged)
    // The proof of the path ("Verify bit-perfect"): whether a check runs, and the last verdict with when
    // it was taken. verificationState is "" (none yet), "bitPerfect", "altered" or "failed".
    Q_PROPERTY(bool isVerifying READ isVerifying NOTIFY verificationChanged)
    Q_PROPERTY(QString verificationState READ verificationState NOTIFY verificationChanged)
    Q_PROPERTY(QString verificationText READ verificationText NOTIFY verificationChanged)

public:
    // What the path is worked out from besides the devices and the settings: the player's state.
    struct Playback {
        std::function<const std::optional<AudioTrack>&()> currentTrack;
        std::function<float()> volume;
        // What the player's direct output runs at; none while the sound server plays.
        std::function<std::optional<DirectOutputPath>()> directOutput;
    };

    // Lists the devices on a worker at once.
    StudioOutput(AudioDACInspectorService& inspector, StudioSettings& settings, StudioLanguage& language,
                 StudioToasts& toasts, Playback playback, QObject* parent = nullptr);

    const std::vector<AudioDACDevice>& outputDevices() const { return m_devices; }
    // The listed device marked default, else the first, else none.
    const std::optional<AudioDACDevice>& activeDevice() const { return m_activeDevice; }
    QString activeDeviceName() const { return m_activeDevice ? m_activeDevice->name : QString(); }
    OutputDeviceListModel* deviceList() { return &m_deviceList; }
    const std::vector<AlsaPlaybackDevice>& directOutputDevices() const { return m_directOutputList.devices(); }
    DirectOutputListModel* directOutputList() { return &m_directOutputList; }
    const SignalPathEvaluation& signalPath() const { return m_signalPath; }
    QString signalPathStateName() const { return m_signalPath.state.rawValue(); }
    const QString& signalPathText() const { return m_signalPathText; }
    SignalPathStageListModel* signalPathStages() { return &m_signalPathStages; }
    const SignalPathCard& signalPathCard() const { return m_card; }
    QString signalPathBadgeText() const { return m_card.badgeText; }
    bool offersRateMatch() const { return m_card.offersRateMatch; }
    QString rateMatchText() const { return m_card.rateMatchText; }
    bool offersUnityVolume() const { return m_card.offersUnityVolume; }
    QString unityVolumeText() const { return m_card.unityVolumeText; }
    QString volumeNoteText() const { return m_card.volumeNoteText; }
    QString soundServerName() const { return m_soundServer.displayName(); }
    QString directOutputUID() const { return m_direct ? m_direct->uid : QString(); }
    QString directPathText() const { return m_card.directPathText; }
    bool isVerifying() const { return m_check.isRunning(); }
    const QString& verificationState() const { return m_verificationState; }
    QString verificationText() const;
    // The last check's verdict; none before one, or when it could not be made.
    const std::optional<SignalPathVerification>& lastVerification() const { return m_verification; }

    // Lists the devices again, the sound server's and the direct outputs.
    Q_INVOKABLE void refreshDevices();
    // Makes `device` the system's output and remembers it as the preferred one, and plays through the
    // sound server again when a direct output played; a toast tells how it went.
    void select(const AudioDACDevice& device);
    // The device in that row of `devices`; nothing for no such row.
    Q_INVOKABLE void selectDevice(int row);
    // Plays to the direct output in that row of `directOutputs` from now on (kept for the next start);
    // nothing for no such row.
    Q_INVOKABLE void selectDirectOutput(int row);
    // Plays through the sound server again.
    Q_INVOKABLE void selectSoundServer();
    // Plays a stretch of the current track the way the player plays it (its output, volume and
    // equaliser) on a thread of its own and compares what reached the device with the file; the verdict
    // is shown and logged. A toast says why when there is no track or a check is running.
    Q_INVOKABLE void verifyBitPerfect();
    // Locks the playing output to the current track's rate, when it lists that rate.
    Q_INVOKABLE void matchSampleRateToCurrentTrack();
    // The current track, the player's volume or its output changed: the verdict and the card follow.
    void playbackChanged();
    // Once, when the application quits: a listing still on its way is dropped.
    void dropPendingListing() { ++m_listingGeneration; }

Q_SIGNALS:
    void outputDevicesChanged();
    void directOutputDevicesChanged();
    void activeDeviceChanged();
    void signalPathChanged();
    void signalPathTextChanged();
    void signalPathCardChanged();
    void offersUnityVolumeChanged();
    void unityVolumeTextChanged();
    void volumeNoteTextChanged();
    void soundServerChanged();
    void directOutputChanged();
    void verificationChanged();

private:
    void setDevices(std::vector<AudioDACDevice> devices);
    void setSoundServer(SoundServerKind soundServer);
    void refreshSignalPath();
    void updateSignalPathText();
    void updateCard();
    void finishVerification(SignalPathCheck::Outcome outcome);
    // The listed direct output the player plays to, if it is listed.
    const AlsaPlaybackDevice* directDevice() const;

    AudioDACInspectorService& m_inspector;
    StudioSettings& m_settings;
    StudioLanguage& m_language;
    StudioToasts& m_toasts;
    Playback m_playback;
    std::vector<AudioDACDevice> m_devices;
    std::optional<AudioDACDevice> m_activeDevice;
    OutputDeviceListModel m_deviceList;
    DirectOutputListModel m_directOutputList;
    SignalPathEvaluation m_signalPath;
    QString m_signalPathText;
    SignalPathStageListModel m_signalPathStages;
    SignalPathCard m_card;
    SoundServerKind m_soundServer = SoundServerKind::pulseAudio;
    std::optional<DirectOutputPath> m_direct; // the player's, as last told
    quint64 m_listingGeneration = 0; // a newer listing request makes older results stale
    std::optional<SignalPathVerification> m_verification;
    QString m_verificationState;
    QString m_verificationFailure;
    SignalPathCheck m_check; // destroyed before the state above: it waits for a check still running
    WorkerPool m_workers; // last: destroyed first, so no worker outlives the state above
};
