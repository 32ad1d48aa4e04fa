/*
 * Converts a destination to its text key and back, using one table of names for both directions.
 * Kinds with a payload write it after a colon, and the others are the bare name. Reading is
 * strict: an unknown name or an unusable payload gives no destination.
 */
#include "app/controller/MusicSidebarDestination.h"

#include <array>
#include <utility>

namespace {

using Kind = MusicSidebarDestination::Kind;

// A new kind needs an entry here, or its key comes out without a name and cannot be read back.
// Changing a text makes keys written earlier unreadable.
constexpr std::array<std::pair<Kind, const char*>, 13> kindNames = {{
    {Kind::smartPlaylist, "smartPlaylist"},
    {Kind::userPlaylist, "userPlaylist"},
    {Kind::allTracks, "allTracks"},
    {Kind::albums, "albums"},
    {Kind::artists, "artists"},
    {Kind::hiResLossless, "hiResLossless"},
    {Kind::favorites, "favorites"},
    {Kind::queue, "queue"},
    {Kind::lyrics, "lyrics"},
    {Kind::batchTagEditor, "batchTagEditor"},
    {Kind::duplicateFinder, "duplicateFinder"},
    {Kind::dacAndEQ, "dacAndEQ"},
    {Kind::settings, "settings"},
}};

QString nameOf(Kind kind)
{
    for (const auto& [candidate, name] : kindNames)
        if (candidate == kind)
            return QString::fromLatin1(name);
    return {};
}

} // namespace

QString MusicSidebarDestination::key() const
{
    // A smart playlist destination without its payload gives "smartPlaylist:", with nothing after
    // the colon.
    switch (kind) {
    case Kind::smartPlaylist:
        return nameOf(kind) + u':' + (smartPlaylist ? smartPlaylist->rawValue() : QString());
    case Kind::userPlaylist:
        return nameOf(kind) + u':' + playlistID.toString(QUuid::WithoutBraces).toUpper();
    default:
        return nameOf(kind);
    }
}

std::optional<MusicSidebarDestination> MusicSidebarDestination::fromKey(const QString& key)
{
    // Only the first colon splits, so any later one stays in the payload.
    const qsizetype colon = key.indexOf(u':');
    const QString name = colon < 0 ? key : key.left(colon);
    const QString payload = colon < 0 ? QString() : key.mid(colon + 1);
    for (const auto& [kind, kindName] : kindNames) {
        if (name != QLatin1String(kindName))
            continue;
        if (kind == Kind::smartPlaylist) {
            const std::optional<SmartPlaylistKind> playlist = SmartPlaylistKind::fromRawValue(payload);
            return playlist ? std::optional(smart(*playlist)) : std::nullopt;
        }
        if (kind == Kind::userPlaylist) {
            // Text that is not a UUID parses to the null id, so it is refused together with a null
            // id written out in full.
            const QUuid id = QUuid::fromString(payload);
            return id.isNull() ? std::nullopt : std::optional(userPlaylist(id));
        }
        // Fixed workspaces take no payload: "albums" is accepted, "albums:" and "albums:x" are
        // not.
        return colon < 0 ? std::optional(of(kind)) : std::nullopt;
    }
    return std::nullopt;
}
