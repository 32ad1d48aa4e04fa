#pragma once

#include "app/models/TrackListModel.h"
#include "core/model/AlbumGroup.h"

#include <QObject>
#include <QPointer>

class MusicStudioViewModel;
Q_MOC_INCLUDE("app/controller/MusicStudioViewModel.h")

// What the album detail page shows of the studio's open album: its header and its tracks in album
// order, following the studio when another album opens and when the library changes. Made by the page
// (ZorvMusic.AlbumDetailPage { studio: Studio }); main thread only.
class AlbumDetailPage : public QObject {
    Q_OBJECT
    Q_PROPERTY(MusicStudioViewModel* studio READ studio WRITE setStudio NOTIFY studioChanged)
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY albumChanged)
    Q_PROPERTY(QString albumID READ albumID NOTIFY albumChanged)
    Q_PROPERTY(QString title READ title NOTIFY albumChanged)
    // The artist, and " · " and the year when the album has one.
    Q_PROPERTY(QString artistLine READ artistLine NOTIFY albumChanged)
    Q_PROPERTY(QString artworkKey READ artworkKey NOTIFY albumChanged)
    Q_PROPERTY(int trackCount READ trackCount NOTIFY albumChanged)
    Q_PROPERTY(double totalDuration READ totalDuration NOTIFY albumChanged)
    Q_PROPERTY(TrackListModel* tracks READ tracks CONSTANT)

public:
    using QObject::QObject;

    MusicStudioViewModel* studio() const { return m_studio; }
    void setStudio(MusicStudioViewModel* studio);

    bool isOpen() const { return m_album.has_value(); }
    QString albumID() const { return m_album ? m_album->id() : QString(); }
    QString title() const { return m_album ? m_album->title : QString(); }
    QString artistLine() const;
    QString artworkKey() const { return m_album ? m_album->artworkCacheKey.value_or(QString()) : QString(); }
    int trackCount() const { return m_album ? static_cast<int>(m_album->tracks.size()) : 0; }
    double totalDuration() const { return m_album ? m_album->totalDuration() : 0; }
    TrackListModel* tracks() { return &m_tracks; }

Q_SIGNALS:
    void studioChanged();
    void albumChanged();

private:
    void refresh();

    QPointer<MusicStudioViewModel> m_studio;
    std::optional<AlbumGroup> m_album;
    TrackListModel m_tracks;
};
