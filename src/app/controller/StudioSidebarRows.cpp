#include "app/controller/StudioSidebarRows.h"

#include "app/controller/MusicSidebarDestination.h"
#include "core/playlists/SmartPlaylistKind.h"
#include "kit/text/ZorvText.h"

namespace {

using Row = SidebarListModel::Row;
using RowKind = SidebarListModel::RowKind;
using Kind = MusicSidebarDestination::Kind;

struct Texts {
    ZorvLanguage language;
    QString operator()(const char* en, const char* tr) const
    {
        return zorvText(QString::fromUtf8(en), QString::fromUtf8(tr), {}, language);
    }
};

Row section(const QString& title, bool hasAddButton = false)
{
    return {RowKind::section, title, {}, {}, {}, hasAddButton};
}

Row destination(const QString& title, const char* symbol, const MusicSidebarDestination& to, const QString& badge = {})
{
    return {RowKind::destination, title, QString::fromLatin1(symbol), to.key(), badge, false};
}

// The smart playlists' icons, which differ from the kinds' own symbols.
const char* sidebarSymbol(SmartPlaylistKind kind)
{
    switch (kind) {
    case SmartPlaylistKind::hiResLossless: return "waveform.badge.magnifyingglass";
    case SmartPlaylistKind::flacAlacVault: return "opticaldisc.fill";
    case SmartPlaylistKind::recentlyAdded: return "clock.arrow.circlepath";
    case SmartPlaylistKind::mostPlayed: return "flame.fill";
    case SmartPlaylistKind::favorites: return "heart.fill";
    case SmartPlaylistKind::missingMetadata: return "tag.slash.fill";
    }
    return "music.note.list";
}

} // namespace

QString trackWorkspaceTitle(const MusicSidebarDestination& destination, const QList<UserPlaylist>& playlists,
                            ZorvLanguage language)
{
    const Texts t {language};
    switch (destination.kind) {
    case Kind::smartPlaylist:
        return destination.smartPlaylist ? destination.smartPlaylist->localizedTitle(language) : t("Library", "Kütüphane");
    case Kind::userPlaylist:
        for (const UserPlaylist& playlist : playlists)
            if (playlist.id == destination.playlistID)
                return playlist.name;
        return QStringLiteral("Playlist");
    case Kind::allTracks: return t("All Tracks", "Tüm Parçalar");
    case Kind::hiResLossless: return t("Hi-Res Lossless", "Hi-Res Kayıpsız");
    case Kind::favorites: return t("Favorites", "Favoriler");
    case Kind::queue: return t("Up Next Queue", "Çalma Kuyruğu");
    default: return t("Library", "Kütüphane");
    }
}

QList<Row> studioSidebarRows(const StudioSidebarCounts& counts, const QList<UserPlaylist>& playlists, ZorvLanguage language)
{
    const Texts t {language};
    const auto badge = SidebarListModel::badgeFor;
    QList<Row> rows;

    rows << section(t("LIBRARY", "KÜTÜPHANE"))
         << destination(t("All Tracks", "Tüm Parçalar"), "music.note.list", MusicSidebarDestination::of(Kind::allTracks),
                        badge(counts.tracks))
         << destination(t("Albums", "Albümler"), "square.grid.2x2.fill", MusicSidebarDestination::of(Kind::albums),
                        badge(counts.albums))
         << destination(t("Artists", "Sanatçılar"), "music.mic", MusicSidebarDestination::of(Kind::artists),
                        badge(counts.artists))
         << destination(t("Hi-Res / Lossless", "Hi-Res / Kayıpsız"), "sparkles",
                        MusicSidebarDestination::of(Kind::hiResLossless), badge(counts.hiResTracks))
         << destination(t("Favorites", "Favoriler"), "heart.fill", MusicSidebarDestination::of(Kind::favorites))
         << destination(t("Play Queue", "Çalma Kuyruğu"), "list.bullet.indent", MusicSidebarDestination::of(Kind::queue),
                        badge(counts.queuedTracks));

    rows << section(t("SMART PLAYLISTS", "AKILLI LİSTELER"));
    for (const SmartPlaylistKind kind : SmartPlaylistKind::allCases())
        rows << destination(kind.localizedTitle(language), sidebarSymbol(kind), MusicSidebarDestination::smart(kind));

    rows << section(t("PLAYLISTS", "ÇALMA LİSTELERİ"), true);
    if (playlists.isEmpty())
        rows << Row {RowKind::note, t("No custom playlists yet", "Henüz özel liste yok"), {}, {}, {}, false};
    for (const UserPlaylist& playlist : playlists)
        rows << destination(playlist.name, "music.note.house", MusicSidebarDestination::userPlaylist(playlist.id),
                            badge(playlist.trackPaths.size()));

    rows << section(t("AUDIOPHILE STUDIO", "ODYOFİL STÜDYO"))
         << destination(t("Synced Lyrics (.lrc)", "Senkron Şarkı Sözleri"), "quote.bubble.fill",
                        MusicSidebarDestination::of(Kind::lyrics))
         << destination(t("Batch Tag Editor", "Toplu Etiket Editörü"), "tag.fill",
                        MusicSidebarDestination::of(Kind::batchTagEditor))
         << destination(t("Duplicate Finder", "Kopya Parça Bulucu"), "doc.on.doc.fill",
                        MusicSidebarDestination::of(Kind::duplicateFinder))
         << destination(t("DAC & 10-Band EQ", "DAC & 10-Bant EQ"), "slider.vertical.3",
                        MusicSidebarDestination::of(Kind::dacAndEQ))
         << destination(t("Settings & Logs", "Ayarlar & Loglar"), "gearshape.fill",
                        MusicSidebarDestination::of(Kind::settings));
    return rows;
}
