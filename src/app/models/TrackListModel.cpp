/*
 * Serves tracks to views by role and keeps three pieces of state in step: the track list, the set
 * of selected ids and a map from id to row. setTracks replaces the list and marks the map stale;
 * the next lookup by updateTrack, setSelectedIDs or rowOf rebuilds it. Changes to a single track
 * keep the ids in place, so the map stays valid and only that row is announced.
 */
#include "app/models/TrackListModel.h"

#include "kit/format/ZorvByteFormatter.h"

#include <QFileInfo>

QVariant TrackListModel::data(const QModelIndex& index, int role) const
{
    if (!isRow(index))
        return {};
    const AudioTrack& track = m_tracks[index.row()];
    // A missing value becomes an invalid QVariant, which QML sees as undefined rather than as 0.
    const auto optionalInt = [](const std::optional<int>& value) { return value ? QVariant(*value) : QVariant(); };
    switch (role) {
    case TrackIDRole: return track.id.toString(QUuid::WithoutBraces).toUpper();
    case Qt::DisplayRole:
    case TitleRole: return track.title;
    case ArtistRole: return track.displayArtist();
    case AlbumRole: return track.displayAlbum();
    case AlbumArtistRole: return track.albumArtist;
    case GenreRole: return track.genre;
    case YearRole: return optionalInt(track.year);
    case TrackNumberRole: return optionalInt(track.trackNumber);
    case DurationRole: return track.duration;
    case DurationTextRole: return ZorvByteFormatter::formatDuration(track.duration);
    case CodecRole: return track.codec.displayLabel();
    case QualityBadgeRole: return track.shortQualityPill();
    case SpecBadgeRole: return track.compactSpecBadge();
    case IsHiResRole: return track.isHiRes();
    case IsLosslessRole: return track.isLossless();
    case IsFavoriteRole: return track.isFavorite;
    case PlayCountRole: return track.playCount;
    case RatingRole: return track.rating;
    case ArtworkKeyRole: return track.artworkCacheKey.value_or(QString());
    case FilePathRole: return track.url.toLocalFile();
    case FileNameRole: return QFileInfo(track.url.toLocalFile()).fileName();
    case HasLyricsRole: return track.lyricsPath.has_value();
    // Selection is kept by id outside the tracks, so it survives setTracks and marks a track again
    // wherever it reappears.
    case IsSelectedRole: return m_selectedIDs.contains(track.id);
    // A track without a number in row 4 shows 5; one with number 12 shows 12 in whatever row.
    case NumberRole: return track.trackNumber.value_or(index.row() + 1);
    default: return {};
    }
}

QHash<int, QByteArray> TrackListModel::roleNames() const
{
    return {
        {TrackIDRole, "trackID"},
        {TitleRole, "title"},
        {ArtistRole, "artist"},
        {AlbumRole, "album"},
        {AlbumArtistRole, "albumArtist"},
        {GenreRole, "genre"},
        {YearRole, "year"},
        {TrackNumberRole, "trackNumber"},
        {DurationRole, "duration"},
        {DurationTextRole, "durationText"},
        {CodecRole, "codec"},
        {QualityBadgeRole, "qualityBadge"},
        {SpecBadgeRole, "specBadge"},
        {IsHiResRole, "isHiRes"},
        {IsLosslessRole, "isLossless"},
        {IsFavoriteRole, "isFavorite"},
        {PlayCountRole, "playCount"},
        {RatingRole, "rating"},
        {ArtworkKeyRole, "artworkKey"},
        {FilePathRole, "filePath"},
        {FileNameRole, "fileName"},
        {HasLyricsRole, "hasLyrics"},
        {IsSelectedRole, "isSelected"},
        {NumberRole, "number"},
    };
}

void TrackListModel::setTracks(const QList<AudioTrack>& tracks)
{
    resetWith([&] {
        m_tracks = tracks;
        m_rowByID.clear();
        // Must go stale together with the list, or lookups would give rows of the old one.
        m_rowByIDIsCurrent = false;
    });
}

void TrackListModel::updateTrack(const AudioTrack& track)
{
    const int row = rowByID().value(track.id, -1);
    if (row < 0 || m_tracks.at(row) == track)
        return;
    // Writing through [] first copies the whole list if another QList shares its storage, the cost
    // updateTrackSharedWith avoids.
    m_tracks[row] = track;
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed);
}

bool TrackListModel::updateTrackSharedWith(QList<AudioTrack>& library, qsizetype index, const AudioTrack& track)
{
    // Equal data pointers mean both QLists share one buffer; equal contents in separate buffers do
    // not count. The caller must pass a track with the id already at `index`, as the id map is not
    // rebuilt.
    if (m_tracks.constData() != library.constData() || m_tracks.size() != library.size() || index < 0
        || index >= m_tracks.size())
        return false;
    if (m_tracks.at(index) == track)
        return true;
    // Let go of the rows, so that the library changes them in place rather than copying them first; the
    // rows and their ids stay where they were.
    m_tracks = QList<AudioTrack>();
    library[index] = track;
    m_tracks = library;
    const QModelIndex changed = this->index(static_cast<int>(index));
    Q_EMIT dataChanged(changed, changed);
    return true;
}

void TrackListModel::setSelectedIDs(const QSet<QUuid>& ids)
{
    if (ids == m_selectedIDs)
        return;
    // Both the rows that lose the mark and those that gain it; few, as selections are made by hand.
    QSet<QUuid> changedIDs = ids;
    // Union minus intersection leaves the ids found in one set only: going from {A, B} to {B, C}
    // gives A and C, while B keeps its mark unannounced.
    changedIDs.unite(m_selectedIDs).subtract(QSet<QUuid>(ids).intersect(m_selectedIDs));
    m_selectedIDs = ids;
    for (const QUuid& id : std::as_const(changedIDs)) {
        const int row = rowByID().value(id, -1);
        if (row < 0)
            continue;
        const QModelIndex changed = index(row);
        Q_EMIT dataChanged(changed, changed, {IsSelectedRole});
    }
}

int TrackListModel::rowOf(const QString& trackID) const
{
    // Text that is no valid UUID parses to the null id, which gives -1 unless a track has that id.
    return rowByID().value(QUuid::fromString(trackID), -1);
}

const QHash<QUuid, int>& TrackListModel::rowByID() const
{
    // A const lookup may fill the map here, hence the mutable members; later lookups need no scan.
    if (!m_rowByIDIsCurrent) {
        m_rowByID.reserve(m_tracks.size());
        for (int row = 0; row < count(); ++row)
            m_rowByID.insert(m_tracks[row].id, row);
        m_rowByIDIsCurrent = true;
    }
    return m_rowByID;
}
