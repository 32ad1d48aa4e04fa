#pragma once

#include "app/controller/WorkerPool.h"
#include "core/model/AudioTrack.h"
#include "core/model/UserPlaylist.h"

#include <QList>
#include <QObject>

#include <functional>

class MusicFileChooser;
class MusicLibraryScanner;
class StudioLanguage;
class StudioToasts;

// Playlist files: an M3U or M3U8 playlist chosen by the listener comes in as a playlist of the library
// (its files not in the library yet are inspected and added), and the tracks the track table shows go out
// as an M3U8 file. The files are read and written on a worker.
//
// Main thread only; what it is given must outlive it.
class StudioPlaylistFiles : public QObject {
    Q_OBJECT

public:
    // What the playlist files need of the rest of the studio.
    struct Studio {
        std::function<MusicFileChooser*()> chooser; // none: the "…ViaPanel" operations do nothing
        std::function<QList<AudioTrack>()> libraryTracks;
        std::function<QList<AudioTrack>()> shownTracks;
        // Adds the imported files not in the library yet and the playlist, and shows the playlist.
        std::function<void(QList<AudioTrack> newTracks, UserPlaylist playlist)> addImported;
    };

    StudioPlaylistFiles(Studio studio, const MusicLibraryScanner& scanner, StudioLanguage& language,
                        StudioToasts& toasts, QObject* parent = nullptr);

    // Asks for an M3U or M3U8 file and imports it; a file that cannot be read is reported in a toast.
    Q_INVOKABLE void importM3UViaPanel();
    // Asks where to write the shown tracks (the whole library when none are shown) as M3U8.
    Q_INVOKABLE void exportShownTracksViaPanel();

private:
    Studio m_studio;
    const MusicLibraryScanner& m_scanner;
    StudioLanguage& m_language;
    StudioToasts& m_toasts;
    WorkerPool m_workers; // last: destroyed first, so no worker outlives the state above
};
