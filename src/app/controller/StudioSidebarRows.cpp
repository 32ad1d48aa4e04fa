/*
 * Builds the sidebar's rows and the track table's heading from the library counts, the user's
 * playlists and the language. studioSidebarRows appends four sections in display order, using
 * small helpers that fill a Row for a heading or a destination. Each destination row carries its
 * destination's key, while trackWorkspaceTitle goes the other way and turns a destination into a
 * heading. Both are rebuilt from their arguments on each call and keep no state.
 */
#include "app/controller/StudioSidebarRows.h"

#include "app/controller/MusicSidebarDestination.h"
#include "core/playlists/SmartPlaylistKind.h"
#include "kit/text/ZorvText.h"

namespace {

using Row = SidebarListModel::Row;
using RowKind = SidebarListModel::RowKind;
using Kind = MusicSidebarDestination::Kind;

// Binds the language once, so that each label below needs only its English and Turkish texts.
struct Texts {
    ZorvLanguage language;
    QString operator()(const QString& en, const QString& tr) const { return zorvText(en, tr, {}, language); }
};

Row section(const QString& title, bool hasAddButton = false)
{
    // Row is filled by position: kind, title, symbol, key, badge, add button. A heading leaves
    // symbol, key and badge empty, so it leads nowhere.
    return {RowKind::section, title, {}, {}, {}, hasAddButton};
}

Row destination(const QString& title, const char* symbol, const MusicSidebarDestination& to, const QString& badge = {})
{
    // Title, symbol and badge are all passed as QString, so swapping two of them here would still
    // compile and only show up in the sidebar.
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
    // Reached only by a kind that has no case above; a newly added kind gets this general list
    // icon until it has its own.
    return "music.note.list";
}

} // namespace

QString trackWorkspaceTitle(const MusicSidebarDestination& destination, const QList<UserPlaylist>& playlists,
                            ZorvLanguage language)
{
    const Texts t {language};
    switch (destination.kind) {
    case Kind::smartPlaylist:
        // The kind alone does not say which smart playlist is meant, so a destination without one
        // falls back to the library title.
        return destination.smartPlaylist ? destination.smartPlaylist->localizedTitle(language) : t(QStringLiteral("Library"), QStringLiteral("Kütüphane"));
    case Kind::userPlaylist:
        // The destination holds only the playlist's id, so the name is looked up on each call and
        // a renamed playlist shows its new name. An id not in the list, such as that of a deleted
        // playlist, gets the general title below.
        for (const UserPlaylist& playlist : playlists)
            if (playlist.id == destination.playlistID)
                return playlist.name;
        return QStringLiteral("Playlist");
    case Kind::allTracks: return t(QStringLiteral("All Tracks"), QStringLiteral("Tüm Parçalar"));
    // Headings are worded apart from the sidebar labels: this one has no slash, and the queue is
    // "Up Next Queue" here but "Play Queue" there. A change to one does not reach the other.
    case Kind::hiResLossless: return t(QStringLiteral("Hi-Res Lossless"), QStringLiteral("Hi-Res Kayıpsız"));
    case Kind::favorites: return t(QStringLiteral("Favorites"), QStringLiteral("Favoriler"));
    case Kind::queue: return t(QStringLiteral("Up Next Queue"), QStringLiteral("Çalma Kuyruğu"));
    // Kinds without a heading of their own, such as albums or settings, end here.
    default: return t(QStringLiteral("Library"), QStringLiteral("Kütüphane"));
    }
}

QList<Row> studioSidebarRows(const StudioSidebarCounts& counts, const QList<UserPlaylist>& playlists, ZorvLanguage language)
{
    const Texts t {language};
    const auto badge = SidebarListModel::badgeFor;
    QList<Row> rows;

    // The order of these calls is the order of the rows. Favorites has no badge because
    // StudioSidebarCounts holds no count for it.
    rows << section(t(QStringLiteral("LIBRARY"), QStringLiteral("KÜTÜPHANE")))
         << destination(t(QStringLiteral("All Tracks"), QStringLiteral("Tüm Parçalar")), "music.note.list", MusicSidebarDestination::of(Kind::allTracks),
                        badge(counts.tracks))
         << destination(t(QStringLiteral("Albums"), QStringLiteral("Albümler")), "square.grid.2x2.fill", MusicSidebarDestination::of(Kind::albums),
                        badge(counts.albums))
         << destination(t(QStringLiteral("Artists"), QStringLiteral("Sanatçılar")), "music.mic", MusicSidebarDestination::of(Kind::artists),
                        badge(counts.artists))
         << destination(t(QStringLiteral("Hi-Res / Lossless"), QStringLiteral("Hi-Res / Kayıpsız")), "sparkles",
                        MusicSidebarDestination::of(Kind::hiResLossless), badge(counts.hiResTracks))
         << destination(t(QStringLiteral("Favorites"), QStringLiteral("Favoriler")), "heart.fill", MusicSidebarDestination::of(Kind::favorites))
         << destination(t(QStringLiteral("Play Queue"), QStringLiteral("Çalma Kuyruğu")), "list.bullet.indent", MusicSidebarDestination::of(Kind::queue),
                        badge(counts.queuedTracks));

    rows << section(t(QStringLiteral("SMART PLAYLISTS"), QStringLiteral("AKILLI LİSTELER")));
    // Rows follow the order of allCases(), so a kind added there appears without a change here.
    // They carry no badge.
    for (const SmartPlaylistKind kind : SmartPlaylistKind::allCases())
        rows << destination(kind.localizedTitle(language), sidebarSymbol(kind), MusicSidebarDestination::smart(kind));

    // The only section with an add button.
    rows << section(t(QStringLiteral("PLAYLISTS"), QStringLiteral("ÇALMA LİSTELERİ")), true);
    // The note stands in for the missing rows, so the section is not a bare heading. It has no
    // key, and the loop below then adds nothing.
    if (playlists.isEmpty())
        rows << Row {RowKind::note, t(QStringLiteral("No custom playlists yet"), QStringLiteral("Henüz özel liste yok")), {}, {}, {}, false};
    // The badge counts the playlist's stored paths, not tracks matched against the library.
    for (const UserPlaylist& playlist : playlists)
        rows << destination(playlist.name, "music.note.house", MusicSidebarDestination::userPlaylist(playlist.id),
                            badge(playlist.trackPaths.size()));

    rows << section(t(QStringLiteral("AUDIOPHILE STUDIO"), QStringLiteral("ODYOFİL STÜDYO")))
         << destination(t(QStringLiteral("Synced Lyrics (.lrc)"), QStringLiteral("Senkron Şarkı Sözleri")), "quote.bubble.fill",
                        MusicSidebarDestination::of(Kind::lyrics))
         << destination(t(QStringLiteral("Batch Tag Editor"), QStringLiteral("Toplu Etiket Editörü")), "tag.fill",
                        MusicSidebarDestination::of(Kind::batchTagEditor))
         << destination(t(QStringLiteral("Duplicate Finder"), QStringLiteral("Kopya Parça Bulucu")), "doc.on.doc.fill",
                        MusicSidebarDestination::of(Kind::duplicateFinder))
         << destination(t(QStringLiteral("DAC & 10-Band EQ"), QStringLiteral("DAC & 10-Bant EQ")), "slider.vertical.3",
                        MusicSidebarDestination::of(Kind::dacAndEQ))
         << destination(t(QStringLiteral("Settings & Logs"), QStringLiteral("Ayarlar & Loglar")), "gearshape.fill",
                        MusicSidebarDestination::of(Kind::settings));
    return rows;
}
