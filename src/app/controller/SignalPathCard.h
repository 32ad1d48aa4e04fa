#pragma once

#include "app/controller/DirectOutputPath.h"
#include "core/config/EQConfiguration.h"
#include "core/devices/AudioDACDevice.h"
#include "core/devices/SignalPathEvaluation.h"
#include "core/devices/SoundServerKind.h"
#include "core/model/AudioTrack.h"
#include "kit/text/ZorvLanguage.h"

#include <QString>

#include <array>
#include <optional>

// One box of the signal path's stage row: the file, the equaliser and the player's volume, the output.
struct SignalPathStage {
    QString stepLabel;
    QString title;
    QString subtitle;
    bool isActive = false;

    bool operator==(const SignalPathStage&) const = default;
};

// What the device studio's signal-path card shows, worked out from the controller's state: the
// verdict's badge, the rate-match button, the volume's own offer and the three stages. A plain value; two are equal when all
// fields are, so the controller can tell the views only about real changes.
struct SignalPathCard {
    // What the card is drawn from.
    struct Inputs {
        std::optional<AudioTrack> track;
        std::optional<AudioDACDevice> activeDevice;
        SignalPathEvaluation evaluation;
        EQConfiguration eq;
        bool gaplessEnabled = true;
        SoundServerKind soundServer = SoundServerKind::pulseAudio;
        ZorvLanguage language = ZorvLanguage::en;
        std::optional<DirectOutputPath> direct; // none: the sound server plays
    };

    QString badgeText;
    bool offersRateMatch = false;
    QString rateMatchText; // empty when the button is not offered
    // The player's volume scales the samples: "Set volume to 100%" is offered beside the stages, with
    // a line saying the system's volume control is where a bit-perfect stream is turned down.
    bool offersUnityVolume = false;
    QString unityVolumeText; // both empty when not offered
    QString volumeNoteText;
    // A direct path: that nothing stands between the player and the device, or the resampler when the
    // device lacks the rate, and a reopened seam. Empty while the sound server plays.
    QString directPathText;
    std::array<SignalPathStage, 3> stages;

    bool operator==(const SignalPathCard&) const = default;

    static SignalPathCard make(const Inputs& inputs);

    // The output can be locked to the track's rate: both are known, the output runs 10 Hz or more away
    // from the track's rate, and it lists that rate.
    static bool canMatchRate(const std::optional<AudioTrack>& track, const std::optional<AudioDACDevice>& device);
};
