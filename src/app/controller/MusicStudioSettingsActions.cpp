// The version screen's fallback release and the small texts the popover and the mini bar show.
#include "app/controller/MusicStudioViewModel.h"
#include "kit/design/ZorvReleaseHistoryModel.h"
#include "kit/text/ZorvText.h"
#include "kit/version/ZorvMusicFallbackRelease.h"

// Wraps the single built-in release in a list, in the form the release history model uses for its
// entries.
QVariantList MusicStudioViewModel::fallbackReleases()
{
    return {ZorvReleaseHistoryModel::toVariant(zorvMusicFallbackRelease())};
}

QString MusicStudioViewModel::libraryTrackCountCaption(const QString& languageCode) const
{
    return zorvText(QStringLiteral("%1 tracks in library"), QStringLiteral("%1 parça"), {}, m_language.named(languageCode))
        .arg(m_library->trackCount());
}
