// Output device actions of the studio controller. Device work runs on the workers.
#include "app/controller/MusicStudioViewModel.h"

#include "core/devices/AudioDACInspectorService.h"
#include "core/playback/MusicPlaybackEngine.h"

// The inspector switches the system output on a worker, and the second lambda then saves the
// choice and publishes the new listing. A failed switch changes neither the settings nor the
// listing and only raises an error toast.
void MusicStudioViewModel::selectOutputDAC(const AudioDACDevice& device)
{
    struct Switch {
        bool ok = false;
        std::vector<AudioDACDevice> listing;
    };
    // The worker gets this pointer and a copy of the id rather than the controller, so it reads no
    // controller state while running.
    const AudioDACInspectorService* inspector = &m_dacInspector;
    runInBackground<Switch>(
        [inspector, id = device.id] {
            Switch result;
            result.ok = inspector->setDefaultOutputDevice(id);
            // The listing is read after the switch so that it reflects the new default. On failure
            // it stays empty, and the handler returns before using it.
            if (result.ok)
                result.listing = inspector->listOutputDevices();
            return result;
        },
        [this, device](Switch result) {
            if (!result.ok) {
                m_toasts.show(t(QStringLiteral("Could not switch system audio output."), QStringLiteral("Sistem ses çıkışı değiştirilemedi.")),
                              true);
                return;
            }
            // The switch goes by id, but the uid is what gets saved as the preference.
            m_settings.change([&](MusicAppConfig& config) { config.preferredOutputDeviceUID = device.uid; }, StudioSettings::Save::now);
            setOutputDevices(std::move(result.listing));
            const QString rate = device.formattedNominalRate();
            m_toasts.show(t(QStringLiteral("Output switched to %1 (%2)"), QStringLiteral("Çıkış değiştirildi: %1 (%2)"))
                              .arg(device.name, rate));
        });
}

void MusicStudioViewModel::matchDACSampleRateToCurrentTrack()
{
    // Without both a track and an active device there is no rate to match, and the call ends
    // silently.
    if (!m_currentTrack || !m_activeOutputDevice)
        return;
    const double rate = m_currentTrack->playedSampleRate();
    const QString rateText = SignalPathEvaluation::formatKHz(rate);
    const AudioDACDevice device = *m_activeOutputDevice;
    // An unadvertised rate is turned down here, before any worker or hardware is involved.
    if (!device.supportsSampleRate(rate)) {
        m_toasts.show(t(QStringLiteral("%1 does not advertise %2 hardware mode."), QStringLiteral("%1 donanımı %2 hızını desteklemiyor."))
                          .arg(device.name, rateText),
                      true);
        return;
    }
    struct Lock {
        bool ok = false;
        std::vector<AudioDACDevice> listing;
    };
    const AudioDACInspectorService* inspector = &m_dacInspector;
    runInBackground<Lock>(
        [inspector, rate, id = device.id] {
            Lock result;
            result.ok = inspector->setNominalSampleRate(rate, id);
            // Read even after a refusal, unlike in selectOutputDAC, so the studio shows the device
            // as the attempt left it.
            result.listing = inspector->listOutputDevices();
            return result;
        },
        [this, rateText](Lock result) {
            setOutputDevices(std::move(result.listing));
            if (result.ok)
                m_toasts.show(t(QStringLiteral("DAC locked to %1 for Bit-Perfect playback!"),
                                QStringLiteral("Bit-Perfect oynatma için DAC %1 hızına kilitlendi!"))
                                  .arg(rateText));
            else
                m_toasts.show(t(QStringLiteral("DAC refused sample rate change."), QStringLiteral("DAC örnekleme hızı değişimini reddetti.")),
                              true);
        });
}
