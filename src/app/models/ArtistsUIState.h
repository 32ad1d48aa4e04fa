#pragma once

#include "app/models/TrackListModel.h"

#include <QObject>
#include <QPointer>

class MusicStudioViewModel;
Q_MOC_INCLUDE("app/controller/MusicStudioViewModel.h")

// The artists workspace's own state: the artist the user picked, by name, and from it the active
// artist (the first of the studio's artists with that name; the first artist when none is picked or
// none has it; none without artists) with its tracks. Made by the workspace, so that the choice is
// forgotten when the workspace is left (ZorvMusic.ArtistsUIState { studio: Studio }); main thread only.
class ArtistsUIState : public QObject {
    Q_OBJECT
    Q_PROPERTY(MusicStudioViewModel* studio READ studio WRITE setStudio NOTIFY studioChanged)
    Q_PROPERTY(QString selectedArtistName READ selectedArtistName WRITE setSelectedArtistName NOTIFY selectedArtistNameChanged)
    // The active artist's row in the studio's artists, or -1.
    Q_PROPERTY(int activeRow READ activeRow NOTIFY activeArtistChanged)
    Q_PROPERTY(bool hasActiveArtist READ hasActiveArtist NOTIFY activeArtistChanged)
    Q_PROPERTY(QString activeName READ activeName NOTIFY activeArtistChanged)
    Q_PROPERTY(int activeAlbumCount READ activeAlbumCount NOTIFY activeArtistChanged)
    Q_PROPERTY(int activeTrackCount READ activeTrackCount NOTIFY activeArtistChanged)
    // The active artist's tracks in library order.
    Q_PROPERTY(TrackListModel* tracks READ tracks CONSTANT)

public:
    using QObject::QObject;

    MusicStudioViewModel* studio() const { return m_studio; }
    void setStudio(MusicStudioViewModel* studio);
    const QString& selectedArtistName() const { return m_selectedArtistName; }
    void setSelectedArtistName(const QString& name);
    // Picks the artist in `row` of the studio's artists.
    Q_INVOKABLE void selectRow(int row);

    int activeRow() const { return m_activeRow; }
    bool hasActiveArtist() const { return m_activeRow >= 0; }
    const QString& activeName() const { return m_activeName; }
    int activeAlbumCount() const { return m_activeAlbumCount; }
    int activeTrackCount() const { return static_cast<int>(m_tracks.tracks().size()); }
    TrackListModel* tracks() { return &m_tracks; }

Q_SIGNALS:
    void studioChanged();
    void selectedArtistNameChanged();
    void activeArtistChanged();

private:
    void refresh();

    QPointer<MusicStudioViewModel> m_studio;
    QString m_selectedArtistName;
    int m_activeRow = -1;
    QString m_activeName;
    int m_activeAlbumCount = 0;
    TrackListModel m_tracks;
};
