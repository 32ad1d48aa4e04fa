#pragma once

#include <QObject>
#include <QString>

// What the volume bar shows and does, apart from drawing it: a drag shows its own value at once and
// hands the engine every step, the end of a drag (or a click on the speaker) commits the value, and the
// speaker click mutes or brings back the last audible volume.
class VolumeBarInteraction : public QObject {
    Q_OBJECT
    // The controller's volume, 0…1; followed while no drag runs.
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(bool isDragging READ isDragging NOTIFY displayChanged)
    Q_PROPERTY(double displayedVolume READ displayedVolume NOTIFY displayChanged)
    Q_PROPERTY(QString speakerSymbol READ speakerSymbol NOTIFY displayChanged)
    Q_PROPERTY(bool isMuted READ isMuted NOTIFY displayChanged)
    Q_PROPERTY(bool showsKnob READ showsKnob NOTIFY displayChanged)
    Q_PROPERTY(int percentage READ percentage NOTIFY displayChanged)

public:
    static constexpr double mutedAtOrBelow = 0.01;
    static constexpr double knobAbove = 0.02;
    static constexpr double minimumRestoredVolume = 0.25;
    static constexpr double minimumFillWidth = 6;

    explicit VolumeBarInteraction(QObject* parent = nullptr);

    double volume() const { return m_volume; }
    void setVolume(double volume);
    bool isDragging() const { return m_isDragging; }
    double displayedVolume() const;
    QString speakerSymbol() const;
    bool isMuted() const { return displayedVolume() <= mutedAtOrBelow; }
    bool showsKnob() const { return displayedVolume() > knobAbove; }
    int percentage() const;
    double lastNonZeroVolume() const { return m_lastNonZeroVolume; }

    // The filled part of a bar `width` wide, and where the knob of height-class `knobSize` starts.
    Q_INVOKABLE double fillWidth(double width) const;
    Q_INVOKABLE double knobX(double width, double knobSize) const;

    // A pointer at `x` on a bar `width` wide, while dragging and at the end of the drag.
    Q_INVOKABLE void dragTo(double x, double width);
    Q_INVOKABLE void endDragAt(double x, double width);
    Q_INVOKABLE void toggleMute();

Q_SIGNALS:
    void volumeChanged();
    void displayChanged();
    // Every step of a drag (for the engine at once) and the value to keep.
    void dragVolumeRequested(double volume);
    void commitVolumeRequested(double volume);

private:
    void setDrag(double volume, bool dragging);

    double m_volume = 0.85;
    double m_dragVolume = 0.85;
    double m_lastNonZeroVolume = 0.85;
    bool m_isDragging = false;
};
