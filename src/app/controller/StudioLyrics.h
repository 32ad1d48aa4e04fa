#pragma once

#include "app/controller/WorkerPool.h"
#include "core/model/AudioTrack.h"

#include <QObject>
#include <QString>

#include <functional>

class MusicFileChooser;
class StudioLanguage;
class StudioLibrary;
class StudioPlayer;
class StudioToasts;

// The synced lyrics of the playing track: read when a track starts (its own .lrc, else one beside the
// file), saved beside the file from the editor or attached from elsewhere, and a click on a line seeking
// to it. The lines the views follow at the engine's rate are the player's lyrics state; this keeps the
// library's record of where a track's lyrics are.
//
// Main thread only; what it is given must outlive it. Files are read on its own worker; a result that
// arrives after a newer track started is dropped.
class StudioLyrics : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasActiveLyrics READ hasActiveLyrics NOTIFY hasActiveLyricsChanged)
    // The current track's file name without its extension ("song" for ".../song.flac").
    Q_PROPERTY(QString currentFileBaseName READ currentFileBaseName NOTIFY currentFileBaseNameChanged)

public:
    // `fileChooser` answers the chooser that "…ViaPanel" asks; none: it does nothing.
    StudioLyrics(StudioPlayer& player, StudioLibrary& library, StudioLanguage& language, StudioToasts& toasts,
                 std::function<MusicFileChooser*()> fileChooser, QObject* parent = nullptr);

    bool hasActiveLyrics() const { return m_hasActiveLyrics; }
    QString currentFileBaseName() const;

    // Reads the lyrics of `track`, which has just started.
    void load(const AudioTrack& track);
    // A reading still running is not applied (the application quits).
    void dropPendingLoad() { ++m_loadGeneration; }

    Q_INVOKABLE void saveForCurrentTrack(const QString& text);
    Q_INVOKABLE void attachLRCFileViaPanel();
    // Playback moves to where the active lyrics' line `index` starts.
    Q_INVOKABLE void seekToLine(int index);
    // "mm:ss.cc", as lyrics write times.
    Q_INVOKABLE QString formatTimestamp(double seconds) const;

Q_SIGNALS:
    void hasActiveLyricsChanged();
    void currentFileBaseNameChanged();

private:
    // The current track's lyrics from `text`, remembered as read from `lyricsPath`.
    void adopt(const QString& text, const QString& lyricsPath);
    void setHasActiveLyrics(bool has);
    QString t(const QString& en, const QString& tr) const;

    StudioPlayer& m_player;
    StudioLibrary& m_library;
    StudioLanguage& m_language;
    StudioToasts& m_toasts;
    std::function<MusicFileChooser*()> m_fileChooser;
    bool m_hasActiveLyrics = false;
    quint64 m_loadGeneration = 0; // a newer load makes older results stale
    // Last: destroyed first, so no worker outlives the state above.
    WorkerPool m_workers;
};
