#pragma once

#include "core/devices/DeviceReservationKeeper.h"

#include <QObject>
#include <QString>

#include <memory>

class AudioOutput;

// The way to a direct output the player is taking or holds: its card reserved over the session bus
// (when the PCM is one card's and a bus is there), held through short stops and given back after a
// while stopped and at quit, as the command line's player does.
//
// Main thread only. take() and playbackStarting() block while a holder of the card is asked to let
// go of it (bounded by D-Bus's timeout).
class DirectOutputRoute : public QObject {
    Q_OBJECT

public:
    explicit DirectOutputRoute(QObject* parent = nullptr);
    ~DirectOutputRoute() override;

    // Reserves the PCM's card and checks that nobody else has it open; on success the output that
    // plays to it. Otherwise none, the route is empty again and *problem says why in one sentence
    // without its full stop ("“hw:1,0” is in use by another program").
    std::unique_ptr<AudioOutput> take(const QString& pcmName, QString* problem);
    // Gives the card back and empties the route.
    void leave();
    // The PCM taken; empty while the sound server plays.
    const QString& pcmName() const { return m_pcmName; }
    bool isTaken() const { return !m_pcmName.isEmpty(); }

    // Playback is about to start: the card is reserved again if it was given back. False with the
    // reason (as take()'s) when it cannot be had.
    bool playbackStarting(QString* problem);
    void playbackPaused();
    void playbackStopped();

private:
    QString m_pcmName;
    std::unique_ptr<DeviceReservationKeeper> m_keeper; // none: the PCM is no one card's, or no bus
};
