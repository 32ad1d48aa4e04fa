// Library actions of the studio controller: files opened and folders chosen in the desktop's dialogs, the
// demo track, showing a file in its folder.
#include "app/controller/MusicStudioViewModel.h"

#include "app/controller/MusicFileChooser.h"
#include "core/demo/DemoTrackSynthesizer.h"
#include "core/library/MusicLibraryScanner.h"
#include "core/library/MusicLibraryStore.h"
#include "kit/files/ZorvFileSystem.h"
#include "kit/log/ZorvAppLogger.h"
#include "kit/log/ZorvFileRevealer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

namespace {

// Turns the supported extensions into one translated filter entry. With flac and mp3 supported,
// the English text is "Audio files (*.cue *.flac *.mp3)".
QString audioFilesFilter(const MusicStudioViewModel& studio)
{
    QStringList patterns;
    for (const QString& extension : AudioCodecKind::supportedExtensions())
        patterns.append(QStringLiteral("*.") + extension);
    patterns.append(QStringLiteral("*.cue")); // a sheet opens as its tracks
    // Sorting makes the text independent of the order in which the extensions are supplied, and
    // moves the cue pattern from the end to its alphabetical place.
    patterns.sort();
    return studio.language().t(QStringLiteral("Audio files (%1)"), QStringLiteral("Ses dosyaları (%1)")).arg(patterns.join(u' '));
}

QString errorText(const std::exception& error)
{
    return QString::fromUtf8(error.what());
}

} // namespace

void MusicStudioViewModel::importAudioFilesViaPanel()
{
    // The chooser is optional; without one the action does nothing.
    if (!m_fileChooser)
        return;
    // The dialog answers through a callback, possibly after the controller is gone. QPointer
    // becomes null when its object is destroyed, so the lambda has to test guard before it touches
    // any member through this.
    const QPointer<MusicStudioViewModel> guard(this);
    m_fileChooser->openFiles({t(QStringLiteral("Open Audio Files"), QStringLiteral("Ses Dosyalarını Aç")),
                              {audioFilesFilter(*this)}, true, {}},
                             [this, guard](QList<QUrl> chosen) {
                                 // An empty choice opens nothing. The true is the value that
                                 // finishLoadingLibrary unpacks as playFirst when an open has had
                                 // to wait for the library.
                                 if (guard && !chosen.isEmpty())
                                     openExternalAudioURLs(chosen, true);
                             });
}

void MusicStudioViewModel::addWatchedFolderViaPanel()
{
    if (!m_fileChooser)
        return;
    const QPointer<MusicStudioViewModel> guard(this);
    m_fileChooser->chooseFolders(
        {t(QStringLiteral("Choose music folders to scan"), QStringLiteral("Taranacak müzik klasörlerini seçin")), {}, true, {}},
        [this, guard](QList<QUrl> chosen) {
            // Only the controller's lifetime is checked here; an empty choice is passed on to the
            // library as it is.
            if (guard)
                m_library->addWatchedFolders(chosen);
        });
}

void MusicStudioViewModel::generateAndPlaySampleHiResTrack()
{
    // One demo at a time: a second request is ignored until the result handler of the first has
    // cleared the flag.
    if (m_isGeneratingDemo)
        return;
    setFlag(m_isGeneratingDemo, true, &MusicStudioViewModel::isGeneratingDemoChanged);
    // Has three outcomes: a failure text when something threw, a track when all went well, or
    // neither when the file was written but inspecting it gave no track.
    struct Demo {
        std::optional<AudioTrack> track;
        QString failure;
    };
    const QString folder = m_store.demoTracksDirectoryPath();
    const MusicLibraryScanner* scanner = &m_scanner;
    runInBackground<Demo>(
        [folder, scanner] {
            Demo demo;
            // A standard exception is turned into text on the worker, so that the handler can show
            // it in a toast and still reset the flag.
            try {
                demo.track = scanner->inspectTrack(DemoTrackSynthesizer::generateSampleHiResWAV(folder), std::nullopt);
            } catch (const std::exception& error) {
                demo.failure = errorText(error);
            }
            return demo;
        },
        [this, folder](Demo demo) {
            // Cleared before any of the early returns below, otherwise a failed run would block
            // every later request.
            setFlag(m_isGeneratingDemo, false, &MusicStudioViewModel::isGeneratingDemoChanged);
            if (!demo.failure.isEmpty()) {
                m_toasts.show(t(QStringLiteral("Could not synthesize demo track: %1"), QStringLiteral("Demo parça üretilemedi: %1"))
                                  .arg(demo.failure),
                              true);
                return;
            }
            // The folder is added once, however many demos are made. This comes before the track
            // check, so the folder is watched even when the new file gave no track.
            if (!m_settings.config().watchedFolders.contains(folder))
                m_settings.change([&](MusicAppConfig& config) { config.watchedFolders.append(folder); }, StudioSettings::Save::now);
            if (!demo.track)
                return;
            // The library takes the track first, because the list passed to playTrack as the
            // queue's context is read from it on the next line.
            m_library->addTracksAtTop({*demo.track});
            m_player->playTrack(*demo.track, m_library->tracks());
            m_toasts.show(t(QStringLiteral("Generated 96 kHz / 24-bit Lossless WAV + Synced Lyrics!"),
                            QStringLiteral("96 kHz / 24-bit Kayıpsız WAV + Senkron Şarkı Sözü oluşturuldu!")));
        });
}

void MusicStudioViewModel::showInFolder(const QString& trackID)
{
    // Text that is not a UUID parses to the null id, and an id the library does not know ends the
    // call quietly.
    const std::optional<AudioTrack> track = m_library->track(QUuid::fromString(trackID));
    if (!track)
        return;
    // When the environment supplied no revealer, one is made on first use and kept for later
    // calls. The unique_ptr owns it, while m_fileRevealer is the plain pointer used in both cases.
    if (!m_fileRevealer) {
        m_ownFileRevealer = std::make_unique<ZorvFileRevealer>(ZorvFileRevealer::onSessionBus());
        m_fileRevealer = m_ownFileRevealer.get();
    }
    // Asking the bus whether a file manager is there can take a while: not on this thread.
    const ZorvFileRevealer* revealer = m_fileRevealer;
    const ZorvFilePath file = ZorvFilePath::fromUrl(track->url);
    runInBackground<ZorvFileRevealer::Outcome>(
        [revealer, file] { return revealer->reveal(file); },
        [this, path = file.displayText()](ZorvFileRevealer::Outcome outcome) {
            // Only an outright failure is reported; the other outcomes need no message.
            if (outcome != ZorvFileRevealer::Outcome::failed)
                return;
            // The log gets the whole path, the toast just the file name.
            m_logger.warn(QStringLiteral("Could not show %1 in its folder").arg(path), QStringLiteral("library"));
            m_toasts.show(t(QStringLiteral("Could not show %1 in its folder."), QStringLiteral("%1 klasöründe gösterilemedi."))
                              .arg(QFileInfo(path).fileName()),
                          true);
        });
}
