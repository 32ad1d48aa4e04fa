/*
 * Supplies the menu's texts and passes a chosen item on, either to the view model (playback,
 * settings page, import, rescan) or to one of the callbacks in m_surfaces (showing, hiding,
 * minimizing, closing, quitting). The constructor fills the title map once; the play/pause title
 * alone is worked out again, when the player or the language signals a change. The callbacks may
 * still be empty when an item is chosen, so they are run through call().
 */
#include "app/surfaces/ZorvMusicMainMenu.h"

#include "app/controller/MusicStudioViewModel.h"

#include <utility>

ZorvMusicMainMenu::ZorvMusicMainMenu(MusicStudioViewModel& viewModel, Surfaces surfaces, QObject* parent)
    : QObject(parent)
    , m_viewModel(viewModel)
    , m_surfaces(std::move(surfaces))
{
    // The keys are plain ASCII, which QLatin1String reads exactly. The titles arrive as QString
    // because they hold Turkish letters.
    const auto add = [this](const char* key, const QString& title) { m_titles.insert(QLatin1String(key), title); };
    // t() takes the English and the Turkish text and gives one of them. The chosen string is
    // stored, not the pair, so a later language change leaves the map as it is.
    add("settings", m_viewModel.language().t(QStringLiteral("Settings…"), QStringLiteral("Ayarlar…")));
    add("hide", m_viewModel.language().t(QStringLiteral("Hide ZorvMusic"), QStringLiteral("ZorvMusic'i Gizle")));
    add("quit", m_viewModel.language().t(QStringLiteral("Quit ZorvMusic"), QStringLiteral("ZorvMusic'ten Çık")));
    add("editMenu", m_viewModel.language().t(QStringLiteral("Edit"), QStringLiteral("Düzen")));
    add("undo", m_viewModel.language().t(QStringLiteral("Undo"), QStringLiteral("Geri Al")));
    add("redo", m_viewModel.language().t(QStringLiteral("Redo"), QStringLiteral("Yinele")));
    add("cut", m_viewModel.language().t(QStringLiteral("Cut"), QStringLiteral("Kes")));
    add("copy", m_viewModel.language().t(QStringLiteral("Copy"), QStringLiteral("Kopyala")));
    add("paste", m_viewModel.language().t(QStringLiteral("Paste"), QStringLiteral("Yapıştır")));
    add("selectAll", m_viewModel.language().t(QStringLiteral("Select All"), QStringLiteral("Tümünü Seç")));
    add("nextTrack", m_viewModel.language().t(QStringLiteral("Next Track"), QStringLiteral("Sonraki Parça")));
    add("previousTrack", m_viewModel.language().t(QStringLiteral("Previous Track"), QStringLiteral("Önceki Parça")));
    add("openAudioFiles", m_viewModel.language().t(QStringLiteral("Open Audio Files…"), QStringLiteral("Ses Dosyası Aç…")));
    add("rescanLibrary", m_viewModel.language().t(QStringLiteral("Rescan Music Library"), QStringLiteral("Kütüphaneyi Yeniden Tara")));
    add("openStudio", m_viewModel.language().t(QStringLiteral("Open ZorvMusic Studio"), QStringLiteral("ZorvMusic Stüdyoyu Aç")));
    add("miniBar", m_viewModel.language().t(QStringLiteral("Desktop Mini Bar"), QStringLiteral("Masaüstü Mini Bar")));
    add("windowMenu", m_viewModel.language().t(QStringLiteral("Window"), QStringLiteral("Pencere")));
    add("minimize", m_viewModel.language().t(QStringLiteral("Minimize"), QStringLiteral("Küçült")));
    add("closeWindow", m_viewModel.language().t(QStringLiteral("Close Window"), QStringLiteral("Pencereyi Kapat")));
    // The application menu carries the product's name in every language.
    m_titles.insert(QStringLiteral("applicationMenu"), QStringLiteral("ZorvMusic"));
    add("playbackMenu", m_viewModel.language().t(QStringLiteral("Playback"), QStringLiteral("Oynatma")));

    // Run once by hand so the title is filled before the first signal; nobody can be connected to
    // the menu yet, so this first notice reaches no one.
    updatePlayPauseTitle();
    connect(&m_viewModel.player(), &StudioPlayer::playbackStateChanged, this, &ZorvMusicMainMenu::updatePlayPauseTitle);
    connect(&m_viewModel, &MusicStudioViewModel::languageChanged, this, &ZorvMusicMainMenu::updatePlayPauseTitle);
}

void ZorvMusicMainMenu::updatePlayPauseTitle()
{
    const QString title = m_viewModel.player().isPlaying() ? m_viewModel.language().t(QStringLiteral("Pause"), QStringLiteral("Duraklat"))
                                                  : m_viewModel.language().t(QStringLiteral("Play"), QStringLiteral("Oynat"));
    // Two signals lead here, and either may leave the text as it was. Comparing first spares the
    // view a notice without a change.
    if (title == m_playPauseTitle)
        return;
    // Stored before the signal goes out, since a binding reads the property again as soon as it is
    // notified.
    m_playPauseTitle = title;
    Q_EMIT playPauseTitleChanged();
}

// Calling an empty std::function throws, so an item whose surface has not been given does nothing
// instead.
void ZorvMusicMainMenu::call(const std::function<void()>& action)
{
    if (action)
        action();
}

void ZorvMusicMainMenu::openSettings()
{
    // The destination is chosen before the studio is shown, so the window comes up on the settings
    // page rather than switching to it in view.
    m_viewModel.browser().setSelectedDestination(MusicSidebarDestination::of(MusicSidebarDestination::Kind::settings));
    call(m_surfaces.showStudio);
}

// The title is not touched here; it follows when the player reports its new state.
void ZorvMusicMainMenu::togglePlayPause() { m_viewModel.player().togglePlayPause(); }
void ZorvMusicMainMenu::nextTrack() { m_viewModel.player().playNext(true); }
void ZorvMusicMainMenu::previousTrack() { m_viewModel.player().playPrevious(); }

void ZorvMusicMainMenu::openAudioFiles()
{
    // The studio is asked for first, so that the import begins with its window already called up.
    call(m_surfaces.showStudio);
    m_viewModel.importAudioFilesViaPanel();
}

void ZorvMusicMainMenu::rescanLibrary() { m_viewModel.library().rescan(false); }
void ZorvMusicMainMenu::openStudio() { call(m_surfaces.showStudio); }
void ZorvMusicMainMenu::enterMiniBar() { call(m_surfaces.enterMiniBar); }
void ZorvMusicMainMenu::hideStudio() { call(m_surfaces.hideStudio); }
void ZorvMusicMainMenu::minimizeStudio() { call(m_surfaces.minimizeStudio); }
void ZorvMusicMainMenu::closeStudioWindow() { call(m_surfaces.closeStudio); }
void ZorvMusicMainMenu::quit() { call(m_surfaces.quit); }
