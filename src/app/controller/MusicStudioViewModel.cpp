#include "app/controller/MusicStudioViewModel.h"

#include "app/controller/LibraryCountsText.h"
#include "core/library/MusicLibraryStore.h"
#include "kit/text/ZorvText.h"

#include <QPointer>

#include <exception>

MusicStudioViewModel::MusicStudioViewModel(MusicLibraryStore& store, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_libraryCountsText(::libraryCountsText(0, 0))
    , m_libraryStatusText(zorvText(QStringLiteral("Loading your library…"), QStringLiteral("Kitaplığınız yükleniyor…")))
{
    m_workers.setObjectName(QStringLiteral("com.zorvantis.zorvmusic.studio.workers"));
    startLoadingLibrary();
}

MusicStudioViewModel::~MusicStudioViewModel()
{
    m_workers.waitForDone();
}

QString MusicStudioViewModel::windowTitle() const
{
    return QStringLiteral("ZorvMusic");
}

MusicStudioViewModel::LibraryRead MusicStudioViewModel::readLibrary(MusicLibraryStore& store)
{
    LibraryRead read;
    try {
        read.snapshot = store.loadLibrary(&read.failure);
    } catch (const std::exception& error) {
        read = {{}, QString::fromLocal8Bit(error.what())};
    } catch (...) {
        read = {{}, QStringLiteral("The library could not be read for an unknown reason.")};
    }
    return read;
}

void MusicStudioViewModel::startLoadingLibrary()
{
    MusicLibraryStore* store = &m_store;
    const QPointer<MusicStudioViewModel> guard(this);
    m_workers.start([this, store, guard] {
        LibraryRead read = readLibrary(*store);
        // `this` only names the receiving thread here: the destructor waits for this worker, and the
        // guard drops the result if the view model is gone by the time the queued call runs.
        QMetaObject::invokeMethod(
            this,
            [guard, read = std::move(read)]() mutable {
                if (guard)
                    guard->finishLoadingLibrary(std::move(read));
            },
            Qt::QueuedConnection);
    });
}

void MusicStudioViewModel::finishLoadingLibrary(LibraryRead read)
{
    m_library = std::move(read.snapshot);
    updateCounts();
    if (read.failure.isEmpty()) {
        setLibraryStatusText({});
    } else {
        qWarning("%s", qUtf8Printable(read.failure));
        setLibraryStatusText(zorvText(QStringLiteral("Your library file could not be read and has been left as it "
                                                     "is. %1"),
                                      QStringLiteral("Kitaplık dosyanız okunamadı ve olduğu gibi bırakıldı. %1"))
                                 .arg(read.failure));
    }
    if (!m_isLibraryLoaded) {
        m_isLibraryLoaded = true;
        Q_EMIT isLibraryLoadedChanged();
    }
}

void MusicStudioViewModel::updateCounts()
{
    const int tracks = static_cast<int>(m_library.tracks.size());
    const int playlists = static_cast<int>(m_library.playlists.size());
    if (tracks != m_trackCount) {
        m_trackCount = tracks;
        Q_EMIT trackCountChanged();
    }
    if (playlists != m_playlistCount) {
        m_playlistCount = playlists;
        Q_EMIT playlistCountChanged();
    }
    const QString countsText = ::libraryCountsText(m_trackCount, m_playlistCount);
    if (countsText != m_libraryCountsText) {
        m_libraryCountsText = countsText;
        Q_EMIT libraryCountsTextChanged();
    }
}

void MusicStudioViewModel::setLibraryStatusText(const QString& text)
{
    if (text == m_libraryStatusText)
        return;
    m_libraryStatusText = text;
    Q_EMIT libraryStatusTextChanged();
}
