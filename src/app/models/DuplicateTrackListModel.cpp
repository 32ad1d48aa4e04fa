/*
 * Lists the copies of one duplicate group. Tracks and the kept ID are taken from the group at
 * construction and have no setter, so different content needs a new model; DuplicateGroupListModel
 * creates and discards these along with its groups.
 */
#include "app/models/DuplicateTrackListModel.h"

#include "kit/format/ZorvByteFormatter.h"

DuplicateTrackListModel::DuplicateTrackListModel(const DuplicateTrackGroup& group, QObject* parent)
    : CountedListModel(parent), m_tracks(group.tracks), m_keptID(group.recommendedKeepTrackID)
{
}

QVariant DuplicateTrackListModel::data(const QModelIndex& index, int role) const
{
    if (!isRow(index))
        return {};
    const AudioTrack& track = m_tracks[index.row()];
    switch (role) {
    case TrackIDRole: return track.id.toString(QUuid::WithoutBraces).toUpper();
    case Qt::DisplayRole:
    case TitleRole: return track.title;
    case PathRole: return track.url.toLocalFile();
    // Derived on each request by comparing IDs, so the mark does not depend on the kept copy's
    // position in the list. If the group's recommended ID matches no track, no row is marked.
    case IsKeptRole: return track.id == m_keptID;
    case IsHiResRole: return track.isHiRes();
    case IsLosslessRole: return track.isLossless();
    case QualityPillRole: return track.shortQualityPill();
    case SizeTextRole: return ZorvByteFormatter::format(track.fileSizeBytes);
    default: return {};
    }
}

QHash<int, QByteArray> DuplicateTrackListModel::roleNames() const
{
    return {{TrackIDRole, "trackID"},         {TitleRole, "title"},          {PathRole, "path"},
            {IsKeptRole, "isKept"},           {IsHiResRole, "isHiRes"},      {IsLosslessRole, "isLossless"},
            {QualityPillRole, "qualityPill"}, {SizeTextRole, "sizeText"}};
}
