// Output device and equaliser actions of the studio controller. Device work runs on the workers.
#include "app/controller/MusicStudioViewModel.h"

#include "core/devices/AudioDACInspectorService.h"
#include "core/playback/MusicPlaybackEngine.h"

#include <QVariantMap>

void MusicStudioViewModel::selectOutputDAC(const AudioDACDevice& device)
{
    struct Switch {
        bool ok = false;
        std::vector<AudioDACDevice> listing;
    };
    const AudioDACInspectorService* inspector = &m_dacInspector;
    runInBackground<Switch>(
        [inspector, id = device.id] {
            Switch result;
            result.ok = inspector->setDefaultOutputDevice(id);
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
            m_settings.change([&](MusicAppConfig& config) { config.preferredOutputDeviceUID = device.uid; }, StudioSettings::Save::now);
            setOutputDevices(std::move(result.listing));
            const QString rate = device.formattedNominalRate();
            m_toasts.show(t(QStringLiteral("Output switched to %1 (%2)"), QStringLiteral("Çıkış değiştirildi: %1 (%2)"))
                              .arg(device.name, rate));
        });
}

void MusicStudioViewModel::matchDACSampleRateToCurrentTrack()
{
    if (!m_currentTrack || !m_activeOutputDevice)
        return;
    const double rate = m_currentTrack->playedSampleRate();
    const QString rateText = SignalPathEvaluation::formatKHz(rate);
    const AudioDACDevice device = *m_activeOutputDevice;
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

void MusicStudioViewModel::changeEQ(const std::function<void(EQConfiguration&)>& change, bool saveNow)
{
    const bool wasEnabled = m_settings.config().eqConfig.isEnabled;
    m_settings.change([&](MusicAppConfig& config) { change(config.eqConfig); },
                      saveNow ? StudioSettings::Save::now : StudioSettings::Save::afterPause);
    m_engine->setEQConfiguration(m_settings.config().eqConfig);
    if (m_settings.config().eqConfig.isEnabled != wasEnabled)
        refreshSignalPath();
}

void MusicStudioViewModel::setEQEnabled(bool enabled)
{
    if (m_settings.config().eqConfig.isEnabled == enabled)
        return;
    changeEQ([enabled](EQConfiguration& eq) { eq.isEnabled = enabled; }, true);
}

void MusicStudioViewModel::applyEQPreset(const QString& preset)
{
    const std::optional<EQPreset> chosen = EQPreset::fromRawValue(preset);
    if (!chosen)
        return;
    changeEQ(
        [chosen = *chosen](EQConfiguration& eq) {
            eq.preset = chosen;
            if (chosen != EQPreset::custom)
                eq.bandsDB = std::vector<float>(chosen.gainsDB().cbegin(), chosen.gainsDB().cend());
            if (chosen != EQPreset::flat)
                eq.isEnabled = true;
        },
        true);
}

void MusicStudioViewModel::setEQBand(int index, float gainDB)
{
    changeEQ(
        [index, gainDB](EQConfiguration& eq) {
            eq.setBand(index, gainDB);
            eq.isEnabled = true;
        },
        false);
}

void MusicStudioViewModel::setEQPreamp(float preampDB)
{
    changeEQ([preampDB](EQConfiguration& eq) { eq.preampDB = EQConfiguration::clampedGain(preampDB); }, false);
}

void MusicStudioViewModel::setVisualizerStyle(const QString& style)
{
    const std::optional<SpectrumVisualizerStyle> chosen = SpectrumVisualizerStyle::fromRawValue(style);
    if (!chosen || (m_settings.config().visualizerStyle == *chosen && m_spectrumState.style() == *chosen))
        return;
    m_settings.change([&](MusicAppConfig& config) { config.visualizerStyle = *chosen; }, StudioSettings::Save::now);
    m_spectrumState.setStyle(*chosen);
}

void MusicStudioViewModel::cycleVisualizerStyle()
{
    const SpectrumVisualizerStyle next = m_settings.config().visualizerStyle.next();
    setVisualizerStyle(next.rawValue());
    const QString name = next.localizedName(m_language.current());
    m_toasts.show(t(QStringLiteral("Visualizer: %1"), QStringLiteral("Gösterge Stili: %1")).arg(name));
}

QVariantList MusicStudioViewModel::visualizerStyleChoices(const QString& languageCode) const
{
    const ZorvLanguage language = m_language.named(languageCode);
    QVariantList choices;
    for (const SpectrumVisualizerStyle style : SpectrumVisualizerStyle::allCases())
        choices.append(QVariantMap {{QStringLiteral("rawValue"), style.rawValue()},
                                    {QStringLiteral("name"), style.localizedName(language)},
                                    {QStringLiteral("symbolName"), style.symbolName()}});
    return choices;
}
