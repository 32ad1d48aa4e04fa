/*
 * Every equaliser edit goes through the private change(), which alters the stored configuration
 * and then hands the whole of it to the engine. No copy is kept here: the getters read the
 * settings, and the settings' eqConfigChanged signal refreshes the preset and band lists and the
 * bindings. The visualizer style takes its own path, to the settings and then to the spectrum
 * state. A language switch only redraws the lists and the label.
 */
#include "app/controller/StudioEqualizer.h"

#include "app/controller/PlaybackSpectrumState.h"
#include "app/controller/StudioLanguage.h"
#include "app/controller/StudioSettings.h"
#include "app/controller/StudioToasts.h"
#include "kit/text/ZorvText.h"

StudioEqualizer::StudioEqualizer(StudioSettings& settings, StudioLanguage& language, StudioToasts& toasts,
                                 PlaybackSpectrumState& spectrum, EngineSink engine, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_language(language)
    , m_toasts(toasts)
    , m_spectrum(spectrum)
    , m_engine(std::move(engine))
{
    // The spectrum state starts with the stored style; afterwards setVisualizerStyle() keeps the
    // two in step.
    m_spectrum.setStyle(m_settings.config().visualizerStyle);
    connect(&m_settings, &StudioSettings::eqConfigChanged, this, [this] {
        showLists();
        Q_EMIT changed();
        Q_EMIT switchLabelChanged();
    });
    connect(&m_language, &StudioLanguage::changed, this, [this] {
        showLists();
        Q_EMIT switchLabelChanged();
    });
    showLists();
}

const EQConfiguration& StudioEqualizer::configuration() const
{
    return m_settings.config().eqConfig;
}

QString StudioEqualizer::preampText() const
{
    return EQBandListModel::valueText(configuration().preampDB);
}

QString StudioEqualizer::switchLabel() const
{
    return switchLabel(m_language.current());
}

QString StudioEqualizer::switchLabel(ZorvLanguage language) const
{
    return zorvText(QStringLiteral("10-Band EQ (%1)"), QStringLiteral("10-Bant EQ (%1)"), {}, language)
        .arg(configuration().preset.localizedName(language));
}

void StudioEqualizer::change(const std::function<void(EQConfiguration&)>& change, bool saveNow)
{
    // Inside the lambda `change` is the parameter, not this method. It is captured by reference,
    // so the settings have to run it before they return.
    m_settings.change([&](MusicAppConfig& config) { change(config.eqConfig); },
                      saveNow ? StudioSettings::Save::now : StudioSettings::Save::afterPause);
    // Comes after the settings change, because configuration() reads the stored value back.
    m_engine(configuration());
}

void StudioEqualizer::setEnabled(bool enabled)
{
    if (configuration().isEnabled == enabled)
        return;
    change([enabled](EQConfiguration& eq) { eq.isEnabled = enabled; }, true);
}

void StudioEqualizer::applyPreset(const QString& preset)
{
    const std::optional<EQPreset> chosen = EQPreset::fromRawValue(preset);
    if (!chosen)
        return;
    change(
        [chosen = *chosen](EQConfiguration& eq) {
            eq.preset = chosen;
            // Custom has no gains of its own to load, so the bands stay where they are.
            if (chosen != EQPreset::custom)
                eq.bandsDB = std::vector<float>(chosen.gainsDB().cbegin(), chosen.gainsDB().cend());
            // Choosing a preset turns the equaliser on, except Flat, which leaves the switch as it
            // was.
            if (chosen != EQPreset::flat)
                eq.isEnabled = true;
        },
        true);
}

void StudioEqualizer::setBand(int index, float gainDB)
{
    change(
        [index, gainDB](EQConfiguration& eq) {
            eq.setBand(index, gainDB);
            eq.isEnabled = true;
        },
        false);
}

void StudioEqualizer::setPreamp(float preampDB)
{
    // Clamped before it is stored, so settings and engine get the same value. Unlike a band, this
    // leaves the on/off switch alone.
    change([preampDB](EQConfiguration& eq) { eq.preampDB = EQConfiguration::clampedGain(preampDB); }, false);
}

void StudioEqualizer::resetToFlat()
{
    applyPreset(EQPreset(EQPreset::flat).rawValue());
    setPreamp(0);
}

void StudioEqualizer::setVisualizerStyle(const QString& style)
{
    const std::optional<SpectrumVisualizerStyle> chosen = SpectrumVisualizerStyle::fromRawValue(style);
    // Both places must already hold the style before the call is skipped; if only one does, both
    // are written again.
    if (!chosen || (m_settings.config().visualizerStyle == *chosen && m_spectrum.style() == *chosen))
        return;
    m_settings.change([&](MusicAppConfig& config) { config.visualizerStyle = *chosen; }, StudioSettings::Save::now);
    m_spectrum.setStyle(*chosen);
}

void StudioEqualizer::cycleVisualizerStyle()
{
    const SpectrumVisualizerStyle next = m_settings.config().visualizerStyle.next();
    setVisualizerStyle(next.rawValue());
    const QString name = next.localizedName(m_language.current());
    m_toasts.show(m_language.t(QStringLiteral("Visualizer: %1"), QStringLiteral("Gösterge Stili: %1")).arg(name));
}

QVariantList StudioEqualizer::visualizerStyleChoices(const QString& code) const
{
    // Named once, so one list never mixes languages.
    const ZorvLanguage language = m_language.named(code);
    QVariantList choices;
    for (const SpectrumVisualizerStyle style : SpectrumVisualizerStyle::allCases())
        choices.append(QVariantMap {{QStringLiteral("rawValue"), style.rawValue()},
                                    {QStringLiteral("name"), style.localizedName(language)},
                                    {QStringLiteral("symbolName"), style.symbolName()}});
    return choices;
}

void StudioEqualizer::showLists()
{
    m_presets.show(m_language.current(), configuration().preset);
    m_bandList.setGains(configuration().bandsDB);
}
