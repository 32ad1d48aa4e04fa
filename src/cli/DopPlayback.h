#pragma once

#include "cli/CliCommand.h"

// `play --dop`: DSD files sent as DSD over PCM straight to an ALSA device, one after the other (the
// device is reopened for each), with the player's events as JSON lines. The card is reserved first. A
// file that is not DSD, a card that cannot be had, or a device that lacks DoP's rate is a CliFailure:
// DSD over PCM has no fallback, since nothing but the DAC may touch its words.
void playAsDop(const QStringList& files, const QString& pcmName, CliStreams streams);
