// Commands from outside the studio (URLs, the suite, opened files) and the live status it publishes.
#include "app/controller/MusicStudioViewModel.h"

#include "core/library/MusicLibraryScanner.h"
#include "kit/log/ZorvAppLogger.h"
#include "kit/suite/ZorvSuiteCommandEnvelope.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <cmath>

void MusicStudioViewModel::handleURLCommand(const MusicURLCommand& command)
{
    m_logger.info(QStringLiteral("Handling URL command: ") + command.description(), QStringLiteral("url"));
    const auto openStudio = [this] {
        if (onOpenStudioRequested)
            onOpenStudioRequested();
    };
    using Kind = MusicURLCommand::Kind;
    switch (command.kind) {
    case Kind::play: m_player->play(); break;
    case Kind::pause: m_player->pause(); break;
    case Kind::toggle: m_player->togglePlayPause(); break;
    case Kind::next: m_player->playNext(true); break;
    case Kind::prev: m_player->playPrevious(); break;
    case Kind::studio: openStudio(); break;
    case Kind::eq:
    case Kind::dac:
        m_browser->setSelectedDestination(MusicSidebarDestination::of(MusicSidebarDestination::Kind::dacAndEQ));
        openStudio();
        break;
    case Kind::open: {
        openExternalAudioURLs({QUrl::fromLocalFile(MusicLibraryScanner::expandHome(command.path))}, true);
        openStudio();
        break;
    }
    }
}

bool MusicStudioViewModel::openURL(const QUrl& url)
{
    const std::optional<MusicURLCommand> command = MusicURLCommand::parse(url);
    if (command)
        handleURLCommand(*command);
    // True means the URL was understood as a command, not that the command succeeded.
    return command.has_value();
}

void MusicStudioViewModel::handleSuiteCommand(const ZorvSuiteCommandEnvelope& envelope)
{
    m_logger.info(QStringLiteral("Received suite command %1 from %2").arg(envelope.kind.rawValue(), envelope.sourceApp.rawValue()),
                  QStringLiteral("ipc"));
    switch (envelope.kind) {
    case ZorvSuiteCommandKind::musicTogglePlayPause: m_player->togglePlayPause(); break;
    case ZorvSuiteCommandKind::musicNextTrack: m_player->playNext(true); break;
    case ZorvSuiteCommandKind::musicPreviousTrack: m_player->playPrevious(); break;
    case ZorvSuiteCommandKind::musicSetVolume:
        if (const std::optional<double> volume = envelope.decimalPayload())
            m_player->setVolume(static_cast<float>(*volume));
        break;
    }
}

void MusicStudioViewModel::publishLiveTile(bool force)
{
    m_liveStatus.publish(
        {
            .track = m_player->currentTrack(),
            .currentTime = m_player->currentTime(),
            .duration = m_player->duration(),
            .isPlaying = m_player->isPlaying(),
            // The float's own digits, not its binary tail (0.35, not 0.3499999940395355).
            .volume = std::round(static_cast<double>(m_settings.config().volume) * 1e6) / 1e6,
            .libraryTrackCount = m_library->tracks().size(),
            .outputName = m_output->activeDevice() ? std::optional(m_output->activeDevice()->name) : std::nullopt,
        },
        force);
}

void MusicStudioViewModel::openExternalAudioURLs(const QList<QUrl>& urls, bool playFirst)
{
    // Files opened at launch arrive before the stored library: they wait for it, or the library would
    // replace the tracks they added and the play they started would count for nothing.
    if (!m_library->isLoaded()) {
        m_opensAwaitingLibrary.append({urls, playFirst});
        return;
    }
    QStringList paths;
    for (const QUrl& url : urls) {
        const QString path = QDir::cleanPath(url.toLocalFile());
        const QString extension = QFileInfo(path).suffix().toLower();
        // A CUE sheet opens as its tracks.
        if (url.isLocalFile() && (AudioCodecKind::supportedExtensions().contains(extension) || extension == u"cue"))
            paths.append(path);
    }
    if (paths.isEmpty())
        return;

    struct Resolved {
        QList<AudioTrack> tracks;
        QList<AudioTrack> inspected;
    };
    QHash<QString, AudioTrack> known;
    for (const QString& path : std::as_const(paths))
        if (const std::optional<qsizetype> index = m_library->index().indexOfPath(path))
            known.insert(path, m_library->tracks().at(*index));
    const MusicLibraryScanner* scanner = &m_scanner;
    runInBackground<Resolved>(
        [scanner, paths, known] {
            Resolved resolved;
            for (const QString& path : paths) {
                if (const auto found = known.constFind(path); found != known.cend()) {
                    resolved.tracks.append(*found);
                } else if (path.endsWith(QStringLiteral(".cue"), Qt::CaseInsensitive)) {
                    // The library's entries of tracks it knows already are taken when the files are in.
                    const QList<AudioTrack> tracks = scanner->inspectFileTracks(path);
                    resolved.tracks += tracks;
                    resolved.inspected += tracks;
                } else if (std::optional<AudioTrack> track = scanner->inspectTrack(path, std::nullopt)) {
                    resolved.tracks.append(*track);
                    resolved.inspected.append(*track);
                }
            }
            return resolved;
        },
        [this, playFirst](Resolved resolved) {
            if (resolved.tracks.isEmpty())
                return;
            QList<AudioTrack> added;
            QSet<QString> addedPaths;
            for (const AudioTrack& track : std::as_const(resolved.inspected)) {
                const QString path = LibraryIndex::pathOf(track);
                if (!m_library->index().indexOfPath(path) && !addedPaths.contains(path)) {
                    addedPaths.insert(path);
                    added.append(track);
                }
            }
            m_library->addTracksAtTop(added);
            // A file may have reached the library while it was read (a rescan found it): play the
            // library's entry, which carries its play count.
            for (AudioTrack& track : resolved.tracks)
                if (const std::optional<qsizetype> index = m_library->index().indexOfPath(LibraryIndex::pathOf(track)))
                    track = m_library->tracks()[*index];
            // One opened track plays in the library's order; several (a sheet's among them) are the queue.
            if (playFirst)
                m_player->playTrack(resolved.tracks.first(), resolved.tracks.size() == 1 ? m_library->tracks() : resolved.tracks);
        });
}
