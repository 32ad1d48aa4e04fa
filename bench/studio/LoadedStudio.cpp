/*
 * Saves the library to disk, then builds a controller that reads it back, and returns once it is
 * loaded.
 */
#include "studio/LoadedStudio.h"

#include "core/audio/output/AudioOutputFactory.h"

#include <QCoreApplication>

LoadedStudio::LoadedStudio(const MusicLibrarySnapshot& library)
{
    // A separate store on the same path as m_store, so the controller's read finds this file.
    MusicLibraryStore(m_home.path()).saveLibrary(library);
    MusicStudioViewModel::Environment environment;
    environment.output = createAudioOutput(QStringLiteral("null"));
    environment.telemetry = &m_bus;
    environment.artworkCache = &m_artwork;
    m_studio = std::make_unique<MusicStudioViewModel>(m_store, m_scanner, m_inspector, std::move(environment));
    // Returning earlier would let callers measure a library still loading.
    while (!m_studio->library().isLoaded())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}
