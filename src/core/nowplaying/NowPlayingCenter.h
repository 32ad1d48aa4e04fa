#pragma once

#include "core/nowplaying/NowPlayingInfo.h"

#include <functional>
#include <optional>

// The commands the desktop can send to the player (media keys, a sound applet, playerctl).
enum class RemoteCommand {
    play,
    pause,
    togglePlayPause,
    nextTrack,
    previousTrack,
    changePlaybackPosition,
};

// Where the engine publishes what is playing and from where remote commands come. Main thread only.
class NowPlayingCenter {
public:
    virtual ~NowPlayingCenter() = default;

    // None clears what is shown.
    virtual void publish(const std::optional<NowPlayingInfo>& info) = 0;
    // The position jumped (a seek): followers should read it again.
    virtual void notifySeeked(double positionSeconds) = 0;

    // Called on the main thread for each command; `positionSeconds` only for changePlaybackPosition.
    using CommandHandler = std::function<void(RemoteCommand command, double positionSeconds)>;
    void setCommandHandler(CommandHandler handler) { m_commandHandler = std::move(handler); }
    // The live position, read when a follower asks (the published one is only that of the last event).
    void setPositionProvider(std::function<double()> provider) { m_positionProvider = std::move(provider); }

protected:
    void send(RemoteCommand command, double positionSeconds = 0) const
    {
        if (m_commandHandler)
            m_commandHandler(command, positionSeconds);
    }
    std::optional<double> livePosition() const { return m_positionProvider ? std::optional(m_positionProvider()) : std::nullopt; }

private:
    CommandHandler m_commandHandler;
    std::function<double()> m_positionProvider;
};
