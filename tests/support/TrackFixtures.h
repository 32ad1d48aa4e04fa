#pragma once

#include "core/model/AudioTrack.h"
#include "core/model/UserPlaylist.h"

#include <QStringList>

#include <initializer_list>

// Tracks and playlists for tests: every field set, deterministic per index.
AudioTrack sampleTrack(int index, AudioCodecKind codec = AudioCodecKind::flac);
UserPlaylist samplePlaylist(int index, const QStringList& trackPaths);

// A track with only the quality-relevant fields set, through the full constructor.
AudioTrack qualityTrack(AudioCodecKind codec, double sampleRate, int bitDepth, std::optional<int> bitrateKbps = {});

// The titles of `tracks`, in order, for comparing lists of tracks by what a reader sees.
QStringList titlesOf(const QList<AudioTrack>& tracks);
// Texts written as UTF-8 literals, as a list.
QStringList utf8List(std::initializer_list<const char*> texts);
