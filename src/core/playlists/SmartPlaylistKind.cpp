/*
 * Answers questions about a smart playlist kind from one constant table, using the enum value as
 * the row index. Conversions from raw text and the list of cases are left to shared enum helpers.
 */
#include "core/playlists/SmartPlaylistKind.h"

#include "kit/enum/ZorvEnumCases.h"
#include "kit/text/ZorvNamedCase.h"

namespace {

// Rows must stay in the order of the Value enum, because nothing checks the match: swapping two
// rows would give each kind the other's raw value, symbol and titles.
constexpr std::array<ZorvNamedCase, SmartPlaylistKind::caseCount> facts = {{
    {"hiResLossless", "waveform.badge.magnifyingglass", "Hi-Res Lossless", "Hi-Res Kayıpsız"},
    {"flacAlacVault", "opticaldisc.fill", "FLAC / ALAC Vault", "FLAC / ALAC Kasası"},
    {"recentlyAdded", "clock.arrow.circlepath", "Recently Added", "Son Eklenenler"},
    {"mostPlayed", "flame.fill", "Most Played", "En Çok Dinlenenler"},
    {"favorites", "heart.fill", "Favorites", "Favoriler"},
    {"missingMetadata", "tag.slash.fill", "Missing Metadata", "Eksik Etiketler"},
}};

} // namespace

QString SmartPlaylistKind::rawValue() const
{
    return facts[m_value].raw();
}

std::optional<SmartPlaylistKind> SmartPlaylistKind::fromRawValue(QStringView raw)
{
    return zorvEnumFromRawValue<SmartPlaylistKind>(raw);
}

const std::array<SmartPlaylistKind, SmartPlaylistKind::caseCount>& SmartPlaylistKind::allCases()
{
    return zorvEnumCases<SmartPlaylistKind>();
}

QString SmartPlaylistKind::symbolName() const
{
    return facts[m_value].symbol();
}

QString SmartPlaylistKind::localizedTitle(ZorvLanguage language) const
{
    return facts[m_value].localizedName(language);
}
