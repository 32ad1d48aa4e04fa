#pragma once

#include "core/config/EQConfiguration.h"
#include "core/config/RepeatMode.h"
#include "core/config/SpectrumVisualizerStyle.h"

#include <QStringList>

#include <optional>

// The user's persistent settings, stored as the configuration file.
struct MusicAppConfig {
    QStringList watchedFolders;
    bool gaplessEnabled = true;
    EQConfiguration eqConfig;
    float volume = 0.85f; // 0…1
    bool shuffleEnabled = false;
    RepeatMode repeatMode = RepeatMode::off;
    bool startInMenuBarOnly = false;
    bool hideDockIcon = false;
    std::optional<QString> preferredOutputDeviceUID;
    SpectrumVisualizerStyle visualizerStyle = SpectrumVisualizerStyle::neonBars;
    bool showMiniBarOnMinimize = true;

    // The configuration of a first start, watching the user's music folder.
    MusicAppConfig();
    // Clamps the volume into 0…1; everything else is kept.
    MusicAppConfig(QStringList watchedFolders, bool gaplessEnabled, EQConfiguration eqConfig, float volume,
                   bool shuffleEnabled, RepeatMode repeatMode, bool startInMenuBarOnly, bool hideDockIcon,
                   std::optional<QString> preferredOutputDeviceUID, SpectrumVisualizerStyle visualizerStyle,
                   bool showMiniBarOnMinimize);

    // The user's music folder (the XDG music directory, ~/Music when none is set).
    static QString defaultMusicFolderPath();
    static float clampedVolume(float volume);

    bool operator==(const MusicAppConfig&) const = default;
};
