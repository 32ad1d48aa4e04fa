#pragma once

#include "core/model/AudioTrack.h"
#include "core/model/UserPlaylist.h"

// Tracks and playlists for tests: every field set, deterministic per index.
AudioTrack sampleTrack(int index, AudioCodecKind codec = AudioCodecKind::flac);
UserPlaylist samplePlaylist(int index, const QStringList& trackPaths);

// A track with only the quality-relevant fields set, through the full constructor.
AudioTrack qualityTrack(AudioCodecKind codec, double sampleRate, int bitDepth, std::optional<int> bitrateKbps = {});
