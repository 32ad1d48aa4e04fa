#pragma once

#include "core/audio/output/AudioOutput.h"

#include <QString>

// Expects open() to throw AudioOutputError with a description that starts with `descriptionStart`,
// and the output to stay closed and refuse start().
void expectOpenFails(AudioOutput& output, AudioRenderSource& source, const AudioStreamFormat& format,
                     const QString& descriptionStart);
