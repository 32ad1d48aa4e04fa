#include "core/playlists/SmartPlaylistKind.h"

#include "kit/enum/ZorvEnumCases.h"
#include "kit/text/ZorvText.h"

namespace {

struct KindFacts {
    const char* rawValue;
    const char* symbolName;
    const char* english;
    const char* turkish;
};

constexpr std::array<KindFacts, SmartPlaylistKind::caseCount> facts = {{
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
    return QString::fromLatin1(facts[m_value].rawValue);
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
    return QString::fromLatin1(facts[m_value].symbolName);
}

QString SmartPlaylistKind::localizedTitle(ZorvLanguage language) const
{
    return zorvText(QString::fromUtf8(facts[m_value].english), QString::fromUtf8(facts[m_value].turkish), {}, language);
}
