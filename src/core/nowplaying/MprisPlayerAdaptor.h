#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QVariantMap>

class MprisNowPlayingService;

// org.mpris.MediaPlayer2.Player over MprisNowPlayingService. Play, Pause, PlayPause, Next, Previous and
// SetPosition are the player's commands; Stop, Seek and OpenUri are accepted and do nothing, because
// the player offers no stop, relative seeking or opening by URI to the desktop.
class MprisPlayerAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ canControl)
    Q_PROPERTY(bool CanGoPrevious READ canControl)
    Q_PROPERTY(bool CanPlay READ canControl)
    Q_PROPERTY(bool CanPause READ canControl)
    Q_PROPERTY(bool CanSeek READ canControl)
    Q_PROPERTY(bool CanControl READ canControl)

public:
    explicit MprisPlayerAdaptor(MprisNowPlayingService* service);

    QString playbackStatus() const;
    // Playback always runs at normal speed; MPRIS forbids a rate of 0 (paused is a status, not a rate).
    double rate() const { return 1.0; }
    void setRate(double) {}
    QVariantMap metadata() const;
    // The output volume belongs to the application's own control; followers see full scale.
    double volume() const { return 1.0; }
    void setVolume(double) {}
    qlonglong position() const;
    bool canControl() const { return true; }

public Q_SLOTS:
    void Play();
    void Pause();
    void PlayPause();
    void Next();
    void Previous();
    void Stop() {}
    void Seek(qlonglong) {}
    void SetPosition(const QDBusObjectPath& trackID, qlonglong position);
    void OpenUri(const QString&) {}

Q_SIGNALS:
    void Seeked(qlonglong Position);

private:
    MprisNowPlayingService* m_service;
};
