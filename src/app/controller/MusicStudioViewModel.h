#pragma once

#include "core/model/MusicLibrarySnapshot.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

class MusicLibraryStore;

// The studio window's controller, seen by QML as the singleton ZorvMusic.Studio.
//
// Lives on the main thread and is only used from there. Reading the library starts on construction on a
// worker thread of its own pool; the result comes back with one queued call, after which
// isLibraryLoaded turns true. The store must outlive the view model and must not be used by anyone
// else until the library is loaded.
class MusicStudioViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString windowTitle READ windowTitle CONSTANT)
    Q_PROPERTY(bool isLibraryLoaded READ isLibraryLoaded NOTIFY isLibraryLoadedChanged)
    Q_PROPERTY(int trackCount READ trackCount NOTIFY trackCountChanged)
    Q_PROPERTY(int playlistCount READ playlistCount NOTIFY playlistCountChanged)
    Q_PROPERTY(QString libraryCountsText READ libraryCountsText NOTIFY libraryCountsTextChanged)
    // What the user should know about the library right now: that it is still loading, or why it could
    // not be read. Empty once a readable library has arrived.
    Q_PROPERTY(QString libraryStatusText READ libraryStatusText NOTIFY libraryStatusTextChanged)

public:
    explicit MusicStudioViewModel(MusicLibraryStore& store, QObject* parent = nullptr);
    // Waits for a library read that is still running.
    ~MusicStudioViewModel() override;

    QString windowTitle() const;
    bool isLibraryLoaded() const { return m_isLibraryLoaded; }
    int trackCount() const { return m_trackCount; }
    int playlistCount() const { return m_playlistCount; }
    const QString& libraryCountsText() const { return m_libraryCountsText; }
    const QString& libraryStatusText() const { return m_libraryStatusText; }

    // The library as it was read; empty until isLibraryLoaded.
    const MusicLibrarySnapshot& library() const { return m_library; }

Q_SIGNALS:
    void isLibraryLoadedChanged();
    void trackCountChanged();
    void playlistCountChanged();
    void libraryCountsTextChanged();
    void libraryStatusTextChanged();

private:
    struct LibraryRead {
        MusicLibrarySnapshot snapshot;
        QString failure; // empty when the library was read (or there was none yet)
    };
    // Runs on the worker thread; touches nothing but the store.
    static LibraryRead readLibrary(MusicLibraryStore& store);

    void startLoadingLibrary();
    void finishLoadingLibrary(LibraryRead read);
    void updateCounts();
    void setLibraryStatusText(const QString& text);

    MusicLibraryStore& m_store;
    MusicLibrarySnapshot m_library;
    bool m_isLibraryLoaded = false;
    int m_trackCount = 0;
    int m_playlistCount = 0;
    QString m_libraryCountsText;
    QString m_libraryStatusText;
    QThreadPool m_workers; // last member: destroyed first, so no worker outlives the state above
};
