/*
 * Decides what the track table says when it has no rows. The checks run from the most general
 * reason to the most particular and the first that fits wins, so their order is part of the
 * result: loading, search, empty library, favorites, queue, any other list.
 */
#include "app/controller/TrackTableEmptyState.h"

#include "kit/text/ZorvText.h"

QString TrackTableEmptyState::name() const
{
    switch (kind) {
    case Kind::none: return {};
    case Kind::loading: return QStringLiteral("loading");
    case Kind::noMusic: return QStringLiteral("noMusic");
    case Kind::noMatch: return QStringLiteral("noMatch");
    case Kind::noFavorites: return QStringLiteral("noFavorites");
    case Kind::emptyList: return QStringLiteral("emptyList");
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // can warn when a new kind is not handled.
    return {};
}

TrackTableEmptyState TrackTableEmptyState::of(bool libraryLoaded, qsizetype libraryTrackCount,
                                              const MusicSidebarDestination& destination, const QString& searchQuery,
                                              qsizetype shownCount, ZorvLanguage language)
{
    const auto t = [&](const QString& english, const QString& turkish) { return zorvText(english, turkish, {}, language); };
    if (shownCount > 0)
        return {};
    // Nothing is known about the library before it has been read: no invitation yet.
    if (!libraryLoaded)
        return {Kind::loading, t(QStringLiteral("Loading your library…"), QStringLiteral("Kütüphaneniz yükleniyor…")), {}};
    // Trimmed, so a query of spaces alone counts as no search, and " jazz " is quoted as “jazz”.
    const QString query = searchQuery.trimmed();
    if (!query.isEmpty())
        return {Kind::noMatch, t(QStringLiteral("No tracks match “%1”"), QStringLiteral("“%1” ile eşleşen parça yok")).arg(query),
                t(QStringLiteral("Try other words, or clear the search to see every track."),
                  QStringLiteral("Başka sözcükler deneyin ya da tüm parçaları görmek için aramayı temizleyin."))};
    // The queue is exempt from the empty-library case and gets its own message even when the
    // library has no tracks.
    const bool queue = destination.kind == MusicSidebarDestination::Kind::queue;
    // Carries no texts, only the kind.
    if (libraryTrackCount == 0 && !queue)
        return {Kind::noMusic, {}, {}};
    // Favorites can be reached as a destination of their own or as a smart playlist; both get the
    // same hint.
    const bool favorites = destination.kind == MusicSidebarDestination::Kind::favorites
                           || (destination.kind == MusicSidebarDestination::Kind::smartPlaylist
                               && destination.smartPlaylist == SmartPlaylistKind::favorites);
    if (favorites)
        return {Kind::noFavorites, t(QStringLiteral("No favorites yet"), QStringLiteral("Henüz favori yok")),
                t(QStringLiteral("Click the heart beside a track to add it here."),
                  QStringLiteral("Buraya eklemek için bir parçanın yanındaki kalbe tıklayın."))};
    if (queue)
        return {Kind::emptyList, t(QStringLiteral("The queue is empty"), QStringLiteral("Çalma kuyruğu boş")),
                t(QStringLiteral("Play a track, or choose Play Next or Add to Queue on one."),
                  QStringLiteral("Bir parça çalın ya da bir parçada Sırada Oynat veya Kuyruğa Ekle'yi seçin."))};
    // Any other list without tracks: a title and no advice.
    return {Kind::emptyList, t(QStringLiteral("No tracks here yet"), QStringLiteral("Burada henüz parça yok")), {}};
}
