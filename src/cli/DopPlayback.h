#pragma once

#include "cli/CliCommand.h"

// `play --dop`: DSD files sent as DSD over PCM straight to an ALSA device, with the player's events as
// JSON lines: files of one rate and channel count follow each other without a gap ("gapless"), and a
// rate change reopens the device ("reopened"). The card is reserved first. A file that is not DSD
// (checked before anything plays), a card that cannot be had, or a device that lacks DoP's rate is a
// CliFailure: DSD over PCM has no fallback, since nothing but the DAC may touch its words.
void playAsDop(const QStringList& files, const QString& pcmName, CliStreams streams);
