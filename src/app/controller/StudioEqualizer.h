#pragma once

#include "app/models/EQBandListModel.h"
#include "app/models/EQPresetListModel.h"
#include "core/config/EQConfiguration.h"
#include "kit/text/ZorvLanguage.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <functional>

class PlaybackSpectrumState;
class StudioLanguage;
class StudioSettings;
class StudioToasts;

// The equaliser and the visualizer style as the listener sets them: the stored settings, the presets
// and bands the device studio lists, and what the style menus offer. Each new equaliser setting reaches
// the engine through the sink it is given; switches and presets are saved at once, sliders after a pause.
//
// Main thread only; what it is given must outlive it.
class StudioEqualizer : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY changed)
    Q_PROPERTY(QString preset READ presetName NOTIFY changed)
    Q_PROPERTY(QList<qreal> bands READ bands NOTIFY changed)
    Q_PROPERTY(double preampDB READ preampDB NOTIFY changed)
    Q_PROPERTY(QString preampText READ preampText NOTIFY changed)
    // "10-Band EQ (<preset>)" in the studio's language.
    Q_PROPERTY(QString switchLabel READ switchLabel NOTIFY switchLabelChanged)
    Q_PROPERTY(EQPresetListModel* presets READ presets CONSTANT)
    Q_PROPERTY(EQBandListModel* bandList READ bandList CONSTANT)

public:
    // Where every new equaliser setting goes: the playback engine.
    using EngineSink = std::function<void(const EQConfiguration&)>;

    StudioEqualizer(StudioSettings& settings, StudioLanguage& language, StudioToasts& toasts,
                    PlaybackSpectrumState& spectrum, EngineSink engine, QObject* parent = nullptr);

    const EQConfiguration& configuration() const;
    bool enabled() const { return configuration().isEnabled; }
    QString presetName() const { return configuration().preset.rawValue(); }
    QList<qreal> bands() const { return {configuration().bandsDB.cbegin(), configuration().bandsDB.cend()}; }
    double preampDB() const { return configuration().preampDB; }
    QString preampText() const;
    QString switchLabel() const;
    QString switchLabel(ZorvLanguage language) const;
    EQPresetListModel* presets() { return &m_presets; }
    EQBandListModel* bandList() { return &m_bandList; }

    Q_INVOKABLE void setEnabled(bool enabled);
    Q_INVOKABLE void applyPreset(const QString& preset);
    // Moving a band turns the equaliser on.
    Q_INVOKABLE void setBand(int index, float gainDB);
    Q_INVOKABLE void setPreamp(float preampDB);
    // "Reset Flat": the Flat preset and the pre-amplification at 0 dB.
    Q_INVOKABLE void resetToFlat();

    Q_INVOKABLE void setVisualizerStyle(const QString& style);
    // The next style, announced in a toast.
    Q_INVOKABLE void cycleVisualizerStyle();
    // Every visualizer style in order as {rawValue, name, symbolName}, named in the language of `code`
    // (the studio's when the code names none): what style menus list.
    Q_INVOKABLE QVariantList visualizerStyleChoices(const QString& code) const;

Q_SIGNALS:
    void changed();
    void switchLabelChanged();

private:
    void change(const std::function<void(EQConfiguration&)>& change, bool saveNow);
    void showLists();

    StudioSettings& m_settings;
    StudioLanguage& m_language;
    StudioToasts& m_toasts;
    PlaybackSpectrumState& m_spectrum;
    EngineSink m_engine;
    EQPresetListModel m_presets;
    EQBandListModel m_bandList;
};
