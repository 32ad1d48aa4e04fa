/*
 * Builds the player's settings, either from given values or with defaults. Only the volume and the
 * music folder need work here: the first is forced into 0 to 1, the second falls back to a folder
 * under the user's home.
 */
#include "core/config/MusicAppConfig.h"

#include <QDir>
#include <QStandardPaths>

#include <algorithm>

MusicAppConfig::MusicAppConfig(QStringList watchedFolders, bool gaplessEnabled, EQConfiguration eqConfig,
                               float volume, bool shuffleEnabled, RepeatMode repeatMode, bool startInMenuBarOnly,
                               bool hideDockIcon, std::optional<QString> preferredOutputDeviceUID,
                               SpectrumVisualizerStyle visualizerStyle, bool showMiniBarOnMinimize)
    : watchedFolders(std::move(watchedFolders))
    , gaplessEnabled(gaplessEnabled)
    , eqConfig(std::move(eqConfig))
    , volume(clampedVolume(volume))
    , shuffleEnabled(shuffleEnabled)
    , repeatMode(repeatMode)
    , startInMenuBarOnly(startInMenuBarOnly)
    , hideDockIcon(hideDockIcon)
    , preferredOutputDeviceUID(std::move(preferredOutputDeviceUID))
    , visualizerStyle(visualizerStyle)
    , showMiniBarOnMinimize(showMiniBarOnMinimize)
{
}

MusicAppConfig::MusicAppConfig()
    : watchedFolders{defaultMusicFolderPath()}
{
}

QString MusicAppConfig::defaultMusicFolderPath()
{
    // Only a path is worked out; the folder is neither created nor checked for existence.
    QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    if (music.isEmpty())
        music = QDir::home().filePath(QStringLiteral("Music"));
    return music;
}

float MusicAppConfig::clampedVolume(float volume)
{
    // Testing against 0 first is what catches NaN, since std::min(NaN, 1.0f) would return NaN. So
    // 1.7 gives 1 and -0.2 gives 0.
    return volume >= 0 ? std::min(volume, 1.0f) : 0.0f; // NaN counts as silence
}
