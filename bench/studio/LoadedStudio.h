#pragma once

#include "app/controller/MusicStudioViewModel.h"
#include "core/artwork/ArtworkDiskCache.h"
#include "core/devices/AudioDACInspectorService.h"
#include "core/library/MusicLibraryScanner.h"
#include "core/library/MusicLibraryStore.h"
#include "kit/suite/ZorvSuiteTelemetryBus.h"

#include <QTemporaryDir>

#include <memory>

// A controller that has read `library` from its store in a temporary folder, on the silent output, with
// everything it needs; constructing it waits until the library is loaded.
class LoadedStudio {
public:
    explicit LoadedStudio(const MusicLibrarySnapshot& library);

    MusicStudioViewModel& studio() { return *m_studio; }

private:
    QTemporaryDir m_home;
    MusicLibraryStore m_store {m_home.path()};
    ArtworkDiskCache m_artwork {m_home.filePath(QStringLiteral("artwork"))};
    MusicLibraryScanner m_scanner {m_artwork};
    AudioDACInspectorService m_inspector;
    ZorvSuiteTelemetryBus m_bus {m_home.filePath(QStringLiteral("suite")), ZorvSuiteNotificationCenter()};
    std::unique_ptr<MusicStudioViewModel> m_studio; // last: it goes before the services it uses
};
