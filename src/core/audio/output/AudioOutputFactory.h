#pragma once

#include "core/audio/output/AudioOutput.h"

#include <QString>

#include <memory>

// The prefix of a direct output's kind.
inline constexpr const char* alsaOutputPrefix = "alsa:";

// Creates the output named by `kind`:
//   "pulse"  the sound server; throws AudioOutputError when it cannot be reached;
//   "null"   the silent real-time clock;
//   "alsa:NAME"  the ALSA PCM NAME directly ("alsa:hw:1,0", "alsa:hw:CARD=DAC,DEV=0", any PCM name);
//            nothing is opened until the first stream;
//   "auto"   the sound server when it can be reached, otherwise the silent clock, and then one
//            sentence for the user in *warning saying so and why.
// Any other kind throws AudioOutputError. `warning` may be null; it is emptied when there is
// nothing to say. Called from the controlling thread.

std::unique_ptr<AudioOutput> createAudioOutput(const QString& kind, QString* warning = nullptr);
