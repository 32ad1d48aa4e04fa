#pragma once

#include "core/model/AudioTrack.h"

#include "app/models/CountedListModel.h"
#include <QHash>
#include <QList>
#include <QSet>

// A list of tracks for QML (the displayed tracks, the play queue). Replacing the list resets the model;
// a change to one track (a play count, a favourite) changes its row only.
class TrackListModel : public CountedListModel {
    Q_OBJECT

public:
    enum Role {
        TrackIDRole = Qt::UserRole + 1,
        TitleRole,
        ArtistRole,
        AlbumRole,
        AlbumArtistRole,
        GenreRole,
        YearRole,
        TrackNumberRole,
        DurationRole,
        DurationTextRole,
        CodecRole,
        QualityBadgeRole,
        SpecBadgeRole,
        IsHiResRole,
        IsLosslessRole,
        IsFavoriteRole,
        PlayCountRole,
        RatingRole,
        ArtworkKeyRole,
        FilePathRole,
        FileNameRole,
        HasLyricsRole,
        IsSelectedRole,
        NumberRole, // the track number, or the row's position + 1 for a track without one
    };
    Q_ENUM(Role)

    using CountedListModel::CountedListModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const override { return static_cast<int>(m_tracks.size()); }
    const QList<AudioTrack>& tracks() const { return m_tracks; }
    void setTracks(const QList<AudioTrack>& tracks);
    // Rewrites the row holding a track with the same id, if any; nothing else moves.
    void updateTrack(const AudioTrack& track);
    // When this list is `library` itself (All Tracks shows the library's own list), sets the track at
    // `index` once for both, so that neither list is copied whole, and answers true; otherwise false and
    // nothing changes.
    bool updateTrackSharedWith(QList<AudioTrack>& library, qsizetype index, const AudioTrack& track);
    // Marks the rows whose ids are in `ids` as selected; only rows whose mark changes are announced.
    void setSelectedIDs(const QSet<QUuid>& ids);
    // The row of the track with `id`, or -1.
    Q_INVOKABLE int rowOf(const QString& trackID) const;

private:
    const QHash<QUuid, int>& rowByID() const;

    QList<AudioTrack> m_tracks;
    QSet<QUuid> m_selectedIDs;
    mutable QHash<QUuid, int> m_rowByID; // built when first needed after a reset
    mutable bool m_rowByIDIsCurrent = false;
};
