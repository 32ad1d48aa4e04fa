#pragma once

#include "app/controller/LiveStatusPublisher.h"
#include "app/controller/StudioBrowser.h"
#include "app/controller/StudioDuplicates.h"
#include "app/controller/StudioEqualizer.h"
#include "app/controller/StudioLanguage.h"
#include "app/controller/StudioLibrary.h"
#include "app/controller/StudioLyrics.h"
#include "app/controller/StudioOutput.h"
#include "app/controller/StudioPlayer.h"
#include "app/controller/StudioPlaylistFiles.h"
#include "app/controller/StudioSettings.h"
#include "app/controller/StudioTags.h"
#include "app/controller/StudioToasts.h"
#include "core/config/MusicAppConfig.h"
#include "core/model/MusicURLCommand.h"
#include "kit/text/ZorvLanguage.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class ArtworkDiskCache;
class AudioDACInspectorService;
class MusicFileChooser;
class AudioOutput;
class MusicLibraryScanner;
class MusicLibraryStore;
class NowPlayingCenter;
class TaskClock;
class ZorvAppLogger;
class ZorvFileRevealer;
struct ZorvSuiteCommandEnvelope;
class ZorvSuiteTelemetryBus;

// The studio's one controller: the state every surface shows (the lists) and every action they take.
// QML sees it as the singleton ZorvMusic.Studio; long lists are list models. Concerns of their own are
// typed sub-objects it creates and wires, each with its own tests: the language (Studio.language), the
// stored settings (Studio.settings), the passing messages (Studio.toasts), the library and its lists
// (Studio.library), what the window browses and shows of it (Studio.browser), the playing track's
// lyrics (Studio.lyrics), the tag editor's writes (Studio.tags), the player and its queue (Studio.player), the equaliser (Studio.equalizer), the
// output devices and signal path (Studio.output), the duplicate finder (Studio.duplicates), and
// playlist files in and out (Studio.playlistFiles).
//
// Lives on the main thread and is only used from there. Slow work (reading lyrics, opening files, tag
// writes) runs on the controller's own worker pool with copies of what it needs and hands one result
// back with a queued call; a result that arrives after the controller is gone, or after a newer request
// of its kind, is dropped. Deferred work (debounced saves, the search, the toasts) runs through one task
// clock, so tests can drive time.
//
// The operations are split by concern over several files: MusicStudioViewModel.cpp (wiring, the
// surfaces), MusicStudioCommands.cpp (URL and suite commands, live status).
class MusicStudioViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString windowTitle READ windowTitle CONSTANT)
    Q_PROPERTY(QString versionTag READ versionTag CONSTANT)
    Q_PROPERTY(StudioLibrary* library READ libraryObject CONSTANT)
    Q_PROPERTY(StudioBrowser* browser READ browserObject CONSTANT)

    // The language and its texts; notifies with every switch of language, so that a binding on one of
    // its texts follows the switch.
    Q_PROPERTY(StudioLanguage* language READ languageObject NOTIFY languageChanged)
    Q_PROPERTY(StudioSettings* settings READ settingsObject CONSTANT)

    Q_PROPERTY(StudioLyrics* lyrics READ lyricsObject CONSTANT)

    Q_PROPERTY(StudioPlayer* player READ playerObject CONSTANT)
    Q_PROPERTY(StudioOutput* output READ outputObject CONSTANT)

    Q_PROPERTY(StudioTags* tags READ tagsObject CONSTANT)
    Q_PROPERTY(bool isGeneratingDemo READ isGeneratingDemo NOTIFY isGeneratingDemoChanged)
    Q_PROPERTY(StudioDuplicates* duplicates READ duplicatesObject CONSTANT)
    Q_PROPERTY(StudioPlaylistFiles* playlistFiles READ playlistFilesObject CONSTANT)
    Q_PROPERTY(StudioEqualizer* equalizer READ equalizerObject CONSTANT)
    Q_PROPERTY(StudioToasts* toasts READ toastsObject CONSTANT)
    // Whether the desktop shows tray icons; without one, the tray options have no effect.
    Q_PROPERTY(bool isSystemTrayAvailable READ isSystemTrayAvailable NOTIFY isSystemTrayAvailableChanged)

public:
    // What the controller is given besides its three services; every member has a default for the
    // application, and tests replace them.
    struct Environment {
        std::unique_ptr<AudioOutput> output;        // none: the sound server when it answers, else silence
        TaskClock* clock = nullptr;                 // none: the real clock
        ZorvSuiteTelemetryBus* telemetry = nullptr; // none: the suite's shared bus
        NowPlayingCenter* nowPlaying = nullptr;     // none: the engine shows nothing to the desktop
        ArtworkDiskCache* artworkCache = nullptr;   // none: the shared cache
        ZorvFileRevealer* fileRevealer = nullptr;   // none: the desktop's file manager on the session bus
    };

    // Loads the configuration at once and starts reading the library on a worker; the services must
    // outlive the controller.
    MusicStudioViewModel(MusicLibraryStore& store, MusicLibraryScanner& scanner, AudioDACInspectorService& dacInspector,
                         Environment environment, QObject* parent = nullptr);
    MusicStudioViewModel(MusicLibraryStore& store, MusicLibraryScanner& scanner, AudioDACInspectorService& dacInspector);
    // Waits for the work still running on the controller's workers.
    ~MusicStudioViewModel() override;

    // ---- state (see the properties) ----
    QString windowTitle() const { return QStringLiteral("ZorvMusic"); }
    // "v1.0.0": the version the header's badge shows.
    QString versionTag() const;
    StudioLibrary& library() { return *m_library; }
    const StudioLibrary& library() const { return *m_library; }
    StudioLibrary* libraryObject() { return m_library.get(); }
    StudioBrowser& browser() { return *m_browser; }
    const StudioBrowser& browser() const { return *m_browser; }
    StudioBrowser* browserObject() { return m_browser.get(); }
    StudioLanguage& language() { return m_language; }
    const StudioLanguage& language() const { return m_language; }
    StudioLanguage* languageObject() { return &m_language; }
    StudioSettings& settings() { return m_settings; }
    const StudioSettings& settings() const { return m_settings; }
    StudioSettings* settingsObject() { return &m_settings; }

    StudioLyrics& lyrics() { return *m_lyrics; }
    StudioLyrics* lyricsObject() { return m_lyrics.get(); }

    StudioPlayer& player() { return *m_player; }
    const StudioPlayer& player() const { return *m_player; }
    StudioPlayer* playerObject() { return m_player.get(); }
    StudioOutput& output() { return *m_output; }
    const StudioOutput& output() const { return *m_output; }
    StudioOutput* outputObject() { return m_output.get(); }

    StudioTags& tags() { return *m_tags; }
    StudioTags* tagsObject() { return m_tags.get(); }
    bool isGeneratingDemo() const { return m_isGeneratingDemo; }
    StudioDuplicates& duplicates() { return *m_duplicates; }
    const StudioDuplicates& duplicates() const { return *m_duplicates; }
    StudioDuplicates* duplicatesObject() { return m_duplicates.get(); }
    StudioPlaylistFiles& playlistFiles() { return *m_playlistFiles; }
    StudioPlaylistFiles* playlistFilesObject() { return m_playlistFiles.get(); }
    StudioEqualizer& equalizer() { return *m_equalizer; }
    const StudioEqualizer& equalizer() const { return *m_equalizer; }
    StudioEqualizer* equalizerObject() { return m_equalizer.get(); }
    StudioToasts& toasts() { return m_toasts; }
    const StudioToasts& toasts() const { return m_toasts; }
    StudioToasts* toastsObject() { return &m_toasts; }

    bool isStudioWindowVisible() const { return m_isStudioWindowVisible; }
    bool isMiniBarVisible() const { return m_isMiniBarVisible; }
    bool isPopoverVisible() const { return m_isPopoverVisible; }
    bool isSystemTrayAvailable() const { return m_isSystemTrayAvailable; }
    void setSystemTrayAvailable(bool available);

    // Installed by the application.
    std::function<void(bool)> onHideDockIconChanged;
    std::function<void()> onOpenStudioRequested;
    std::function<void()> onToggleMiniBarRequested;

    // ---- state ----
    // A time as the views show it ("3:07", "1:02:03").
    Q_INVOKABLE QString formatDuration(double seconds) const;
    Q_INVOKABLE void setStudioWindowVisible(bool visible);
    Q_INVOKABLE void setMiniBarVisible(bool visible);
    Q_INVOKABLE void setPopoverVisible(bool visible);
    // Once, when the application quits: what was pending is saved now.
    void prepareForTermination();

    // ---- files chosen in the desktop's dialogs ----
    // The chooser the "…ViaPanel" operations ask; none: they do nothing. Must outlive the controller.
    void setFileChooser(MusicFileChooser* chooser) { m_fileChooser = chooser; }
    MusicFileChooser* fileChooser() const { return m_fileChooser; }

    // ---- library actions ----
    Q_INVOKABLE void importAudioFilesViaPanel();
    Q_INVOKABLE void addWatchedFolderViaPanel();
    Q_INVOKABLE void generateAndPlaySampleHiResTrack();
    // "Show in Folder": the track's file selected in the desktop's file manager, or else its folder
    // opened. `trackID` as the track lists give it.
    Q_INVOKABLE void showInFolder(const QString& trackID);

    // ---- the version screen, popover and mini bar (MusicStudioSettingsActions.cpp) ----
    // The release the version screen shows when the build ships no release log, as a JSON object.
    Q_PROPERTY(QVariantList fallbackReleases READ fallbackReleases CONSTANT)
    static QVariantList fallbackReleases();
    // "<n> tracks in library" in the language of `languageCode`.
    Q_INVOKABLE QString libraryTrackCountCaption(const QString& languageCode) const;

    // ---- commands from outside, live status ----
    void handleURLCommand(const MusicURLCommand& command);
    // Parses and handles a "zorvmusic:" URL; false when it is not one.
    Q_INVOKABLE bool openURL(const QUrl& url);
    void handleSuiteCommand(const ZorvSuiteCommandEnvelope& envelope);
    void publishLiveTile(bool force);
    // Opens audio files from outside the library (URLs, the file manager): each becomes a library
    // track, and the first plays when asked.
    void openExternalAudioURLs(const QList<QUrl>& urls, bool playFirst);

    // ---- the studio window's controls (MusicStudioWindowActions.cpp) ----
    // "Mini Bar" in the header and the transport bar: what the application installed for it.
    Q_INVOKABLE void toggleMiniBar();
    Q_INVOKABLE void toggleFavoriteTrack(const QString& trackID);
    Q_INVOKABLE void toggleFavoriteOfCurrentTrack();
    Q_INVOKABLE void createPlaylistNamed(const QString& name);
    // Things dropped on the window: audio files are opened and the first plays; folders are watched.
    Q_INVOKABLE void openDroppedURLs(const QList<QUrl>& urls);

Q_SIGNALS:
    void isSystemTrayAvailableChanged();
    void languageChanged();
    void isGeneratingDemoChanged();

private:
    // Once the library is read: the files opened before it are opened now.
    void finishLoadingLibrary();
    // The player's current track follows its library entry when it is `track`.
    void followInPlayer(const std::optional<AudioTrack>& track);
    void applySurfaceVisibility();
    void setFlag(bool& flag, bool value, void (MusicStudioViewModel::*changed)());
    QString t(const QString& en, const QString& tr) const { return m_language.t(en, tr); }

    // Runs `job` on a worker and hands its result to `done` on the main thread, unless the controller
    // is gone by then.
    template <typename Result>
    void runInBackground(std::function<Result()> job, std::function<void(Result)> done);

    MusicLibraryStore& m_store;
    MusicLibraryScanner& m_scanner;
    std::unique_ptr<TaskClock> m_ownClock;
    TaskClock& m_clock;
    ZorvAppLogger& m_logger;
    StudioSettings m_settings;
    StudioToasts m_toasts;
    LiveStatusPublisher m_liveStatus;

    StudioLanguage m_language;
    std::unique_ptr<StudioLibrary> m_library;
    std::unique_ptr<StudioEqualizer> m_equalizer; // made once the engine is, which it feeds
    std::unique_ptr<StudioDuplicates> m_duplicates;
    std::unique_ptr<StudioPlaylistFiles> m_playlistFiles;
    bool m_isGeneratingDemo = false;
    ArtworkDiskCache& m_artworkCache;
    ZorvFileRevealer* m_fileRevealer; // the given one, else m_ownFileRevealer
    std::unique_ptr<ZorvFileRevealer> m_ownFileRevealer; // made on first use: no bus is opened before it
    MusicFileChooser* m_fileChooser = nullptr;
    bool m_isStudioWindowVisible = true;
    bool m_isMiniBarVisible = false;
    bool m_isPopoverVisible = false;
    bool m_isSystemTrayAvailable = true;
    struct ExternalOpen {
        QList<QUrl> urls;
        bool playFirst = false;
    };
    QList<ExternalOpen> m_opensAwaitingLibrary;

    std::unique_ptr<StudioPlayer> m_player;
    std::unique_ptr<StudioOutput> m_output; // after the player, whose track and volume it reads
    std::unique_ptr<StudioBrowser> m_browser; // after the player, whose queue it shows
    std::unique_ptr<StudioLyrics> m_lyrics;   // after the player, whose track it reads lyrics for
    std::unique_ptr<StudioTags> m_tags;       // after the player, whose track follows its writes
    // The last members: destroyed first, so no worker outlives the state above.
    QThreadPool m_workers;
};

template <typename Result>
void MusicStudioViewModel::runInBackground(std::function<Result()> job, std::function<void(Result)> done)
{
    const QPointer<MusicStudioViewModel> guard(this);
    m_workers.start([this, guard, job = std::move(job), done = std::move(done)]() mutable {
        Result result = job();
        // `this` only names the receiving thread: the destructor waits for the workers, and the guard
        // drops the result when the controller is gone by the time the queued call runs.
        QMetaObject::invokeMethod(
            this,
            [guard, done = std::move(done), result = std::move(result)]() mutable {
                if (guard)
                    done(std::move(result));
            },
            Qt::QueuedConnection);
    });
}
