#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <utility>

class MusicStudioViewModel;

// What the studio window's menu bar shows and does. The titles are taken once, in the language of the
// moment the menu is made, as a menu bar is built once; only the play/pause title follows the playback
// state and the language later. Each menu item calls one operation here.
//
// Main thread only; the controller must outlive the menu.
class ZorvMusicMainMenu final : public QObject {
    Q_OBJECT
    // Title by item key ("settings", "quit", "play", "window" …); see the source for the keys.
    Q_PROPERTY(QVariantMap titles READ titles CONSTANT)
    Q_PROPERTY(QString playPauseTitle READ playPauseTitle NOTIFY playPauseTitleChanged)

public:
    // The surfaces' side of the menu, given by the application.
    struct Surfaces {
        std::function<void()> showStudio;
        std::function<void()> enterMiniBar;
        std::function<void()> hideStudio;
        std::function<void()> minimizeStudio;
        std::function<void()> closeStudio;
        std::function<void()> quit;
    };

    ZorvMusicMainMenu(MusicStudioViewModel& viewModel, Surfaces surfaces, QObject* parent = nullptr);
    // The surfaces exist after the menu: the application gives them once they do.
    void setSurfaces(Surfaces surfaces) { m_surfaces = std::move(surfaces); }

    const QVariantMap& titles() const { return m_titles; }
    const QString& playPauseTitle() const { return m_playPauseTitle; }

    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void togglePlayPause();
    Q_INVOKABLE void nextTrack();
    Q_INVOKABLE void previousTrack();
    Q_INVOKABLE void openAudioFiles();
    Q_INVOKABLE void rescanLibrary();
    Q_INVOKABLE void openStudio();
    Q_INVOKABLE void enterMiniBar();
    Q_INVOKABLE void hideStudio();
    Q_INVOKABLE void minimizeStudio();
    Q_INVOKABLE void closeStudioWindow();
    Q_INVOKABLE void quit();

Q_SIGNALS:
    void playPauseTitleChanged();

private:
    void updatePlayPauseTitle();
    static void call(const std::function<void()>& action);

    MusicStudioViewModel& m_viewModel;
    Surfaces m_surfaces;
    QVariantMap m_titles;
    QString m_playPauseTitle;
};
