// What the device studio and the duplicate finder show, kept in step with the controller's state, and
// their controls that take a row of those lists.
#include "app/controller/MusicStudioViewModel.h"

#include "core/duplicates/DuplicateTrackGroup.h"
#include "kit/format/ZorvByteFormatter.h"

#include <utility>

void MusicStudioViewModel::wireStudioViews()
{
    connect(this, &MusicStudioViewModel::duplicateSummaryChanged, this, [this] {
        m_duplicateGroups.setGroups(m_duplicateSummary ? m_duplicateSummary->groups : QList<DuplicateTrackGroup>());
    });
}

// There is no summary until a scan has finished, so this and the other duplicate figures read as
// zero until then.
int MusicStudioViewModel::duplicateExactGroupCount() const
{
    return m_duplicateSummary ? static_cast<int>(m_duplicateSummary->exactGroupCount()) : 0;
}

int MusicStudioViewModel::duplicateFuzzyGroupCount() const
{
    return m_duplicateSummary ? static_cast<int>(m_duplicateSummary->fuzzyGroupCount()) : 0;
}

int MusicStudioViewModel::duplicateRedundantCount() const
{
    return m_duplicateSummary ? static_cast<int>(m_duplicateSummary->totalRedundantTrackCount()) : 0;
}

QString MusicStudioViewModel::duplicateReclaimableText() const
{
    return ZorvByteFormatter::format(m_duplicateSummary ? m_duplicateSummary->totalReclaimableBytes() : 0);
}

// Works on the group held by the optional, so the scan that follows may replace the rows without
// affecting it.
void MusicStudioViewModel::trashDuplicateGroup(int row)
{
    if (const std::optional<DuplicateTrackGroup> group = m_duplicateGroups.group(row))
        trashRedundantDuplicates(*group);
}
