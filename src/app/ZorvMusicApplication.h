#pragma once

#include "app/controller/MusicStudioViewModel.h"
#include "core/artwork/ArtworkDiskCache.h"
#include "core/devices/AudioDACInspectorService.h"
#include "core/library/MusicLibraryScanner.h"
#include "core/library/LibraryWriterLock.h"
#include "core/library/MusicLibraryStore.h"

#include <QQmlEngine>
#include <QQuickWindow>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class DesktopApplicationService;
class StudioLibraryService;
class MprisNowPlayingService;
class QuickDialogFileChooser;
class ZorvMusicMainMenu;
class ZorvSuiteCommandListener;

// The studio window with everything behind it: the library store, scanner, artwork cache and device
// inspector, the controller, the desktop's media controls (MPRIS), the suite command listener, and the
// QML engine showing the main view. The program and its tests build the window through this one class.
//
// Needs a QGuiApplication; main thread only. Only one instance may exist at a time, because it registers
// the views' singletons (Studio, MainMenu) for the whole process.
class ZorvMusicApplication {
public:
    static QUrl mainViewUrl();

    struct Options {
        // The library and configuration folder; none: the user's data folder.
        std::optional<QString> libraryDirectory;
        // Where the sound goes: "auto" (the sound server when it answers), "pulse" or "null".
        QString audioOutput = QStringLiteral("auto");
        // Whether to appear on the session bus (media controls, suite commands).
        bool joinSessionBus = true;
        // Where the output devices' rate lists are read (AudioDACInspectorService); none: /proc/asound.
        std::optional<QString> procAsoundRoot;
    };

    explicit ZorvMusicApplication(Options options);
    ZorvMusicApplication();
    // Terminates, when that has not happened yet.
    ~ZorvMusicApplication();
    ZorvMusicApplication(const ZorvMusicApplication&) = delete;
    ZorvMusicApplication& operator=(const ZorvMusicApplication&) = delete;

    // Loads `view`, whose root must be a Window, and so shows it. Returns false, with the reason in
    // `failure`, when the view cannot be loaded.
    bool load(QString* failure = nullptr, const QUrl& view = mainViewUrl());

    MusicStudioViewModel& studio() { return *m_studio; }
    ZorvMusicMainMenu& mainMenu() { return *m_mainMenu; }
    QQmlEngine& engine() { return m_engine; }
    const QString& libraryDirectory() const { return m_store.baseDirectory(); }

    // Leaves the session bus, stops playback and saves the library and configuration at once. Runs once;
    // later calls do nothing.
    void terminate();
    bool isTerminated() const { return m_terminated; }

    // Files and URLs from the desktop, the command line or a second launch: each zorvmusic: URL runs as
    // a command (those that do not parse are dropped); audio files are opened together, the first
    // plays, and the studio comes forward.
    void open(const QList<QUrl>& urls);
    // The loaded window, or null before a successful load().
    QQuickWindow* window() const { return m_window.get(); }
    // What answers the controller's requests for files and folders.
    QuickDialogFileChooser& fileChooser() { return *m_fileChooser; }

    // The library folder's writer lock, while this studio holds it (from the start until terminate()).
    const LibraryWriterLock* libraryLock() const { return m_libraryLock.get(); }

private:
    MusicLibraryStore m_store;
    std::unique_ptr<LibraryWriterLock> m_libraryLock;
    ArtworkDiskCache m_artworkCache;
    MusicLibraryScanner m_scanner;
    AudioDACInspectorService m_dacInspector;
    std::unique_ptr<MprisNowPlayingService> m_mpris;
    std::unique_ptr<MusicStudioViewModel> m_studio;
    std::unique_ptr<ZorvSuiteCommandListener> m_suiteListener;
    std::unique_ptr<DesktopApplicationService> m_desktopService;
    std::unique_ptr<StudioLibraryService> m_libraryService;
    std::unique_ptr<ZorvMusicMainMenu> m_mainMenu;
    QQmlEngine m_engine; // after m_studio: the views' bindings go before the controller does
    std::unique_ptr<QuickDialogFileChooser> m_fileChooser;
    std::unique_ptr<QQuickWindow> m_window;
    bool m_terminated = false;
};
