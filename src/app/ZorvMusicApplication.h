#pragma once

#include "app/controller/MusicStudioViewModel.h"
#include "core/library/MusicLibraryStore.h"

#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QString>
#include <QUrl>

#include <optional>

// The studio window with everything behind it: the library store, the controller and the QML engine
// showing the main view. The program and its tests build the window through this one class.
//
// Needs a QGuiApplication; main thread only. Only one instance may load a view at a time, because QML
// singletons are registered for the whole process.
class ZorvMusicApplication {
public:
    static QUrl mainViewUrl();

    // Reads the library from `libraryDirectory`, or from the user's data folder when none is given.
    // Reading starts at once, on a worker thread.
    explicit ZorvMusicApplication(std::optional<QString> libraryDirectory = std::nullopt);
    ~ZorvMusicApplication();
    ZorvMusicApplication(const ZorvMusicApplication&) = delete;
    ZorvMusicApplication& operator=(const ZorvMusicApplication&) = delete;

    // Loads `view`, whose root must be a Window, and so shows it. Returns false, with the reason in
    // `failure`, when the view cannot be loaded.
    bool load(QString* failure = nullptr, const QUrl& view = mainViewUrl());

    MusicStudioViewModel& studio() { return m_studio; }
    // The loaded window, or null before a successful load().
    QQuickWindow* window() const { return m_window; }

private:
    MusicLibraryStore m_store;
    MusicStudioViewModel m_studio;
    QQmlApplicationEngine m_engine; // after m_studio: the view's bindings go before the controller does
    QPointer<QQuickWindow> m_window;
};
