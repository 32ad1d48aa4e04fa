/*
 * Translates sort columns to and from their names, works out the order after a header click and
 * sorts a track list in place. apply() chooses a key for the column and hands it to sortByText()
 * or sortByNumber(). Both sort stably and swap the operands for falling order instead of reversing
 * the result, so ties keep their order either way.
 */
#include "app/controller/TrackTableSort.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace {

// Both name lookups walk this table. Column::none has no entry, so an unknown name gives none, and
// none gives an empty name.
constexpr std::array<std::pair<TrackTableSort::Column, const char*>, 5> columnNames {{
    {TrackTableSort::Column::number, "number"},
    {TrackTableSort::Column::title, "title"},
    {TrackTableSort::Column::album, "album"},
    {TrackTableSort::Column::quality, "quality"},
    {TrackTableSort::Column::duration, "duration"},
}};

// Texts compare as people read them: case aside, digits as numbers, in the user's locale.
template <typename Text>
void sortByText(QList<AudioTrack>& tracks, bool ascending, Text text)
{
    // Without a locale of its own (C, POSIX) the collator would compare code points, capitals first.
    const QLocale system;
    QCollator collator(system.language() == QLocale::C ? QLocale(QLocale::English) : system);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    // Each sort key is made once, not at every comparison, and carries its track's index so that
    // the tracks themselves move only once, after the sort.
    std::vector<std::pair<QCollatorSortKey, qsizetype>> keys;
    keys.reserve(tracks.size());
    for (qsizetype i = 0; i < tracks.size(); ++i)
        keys.emplace_back(collator.sortKey(text(tracks[i])), i);
    std::stable_sort(keys.begin(), keys.end(), [ascending](const auto& a, const auto& b) {
        return ascending ? a.first.compare(b.first) < 0 : b.first.compare(a.first) < 0;
    });
    QList<AudioTrack> sorted;
    sorted.reserve(tracks.size());
    // Each index occurs once in the keys, so no track is moved from twice.
    for (const auto& key : keys)
        sorted.append(std::move(tracks[key.second]));
    tracks = std::move(sorted);
}

template <typename Number>
void sortByNumber(QList<AudioTrack>& tracks, bool ascending, Number number)
{
    std::stable_sort(tracks.begin(), tracks.end(), [&](const AudioTrack& a, const AudioTrack& b) {
        // Equal numbers must give false in both directions, as std::stable_sort requires; negating
        // the rising result would break that.
        return ascending ? number(a) < number(b) : number(b) < number(a);
    });
}

} // namespace

TrackTableSort::Column TrackTableSort::columnFromName(const QString& name)
{
    for (const auto& [column, columnName] : columnNames)
        if (name == QLatin1String(columnName))
            return column;
    return Column::none;
}

QString TrackTableSort::nameOf(Column column)
{
    for (const auto& [known, columnName] : columnNames)
        if (known == column)
            return QString::fromLatin1(columnName);
    return {};
}

TrackTableSort TrackTableSort::afterClickOn(Column clicked) const
{
    if (clicked == Column::none)
        return {};
    // Clicking title three times from an unsorted table gives rising, falling, rising; moving to
    // another column starts at rising again.
    return {clicked, clicked == column ? !ascending : true};
}

void TrackTableSort::apply(QList<AudioTrack>& tracks) const
{
    switch (column) {
    case Column::none: return;
    case Column::number:
        // Tracks without a number come after the numbered ones, either way round.
        return sortByNumber(tracks, ascending, [this](const AudioTrack& track) {
            // Numbers 3, missing, 1 sort to 1, 3, missing when rising and to 3, 1, missing when
            // falling.
            const int missing = ascending ? std::numeric_limits<int>::max() : -1;
            return track.trackNumber.value_or(missing);
        });
    case Column::title: return sortByText(tracks, ascending, [](const AudioTrack& track) { return track.title; });
    case Column::album: return sortByText(tracks, ascending, [](const AudioTrack& track) { return track.displayAlbum(); });
    case Column::quality: return sortByNumber(tracks, ascending, [](const AudioTrack& track) { return track.qualityScore(); });
    case Column::duration: return sortByNumber(tracks, ascending, [](const AudioTrack& track) { return track.duration; });
    }
}
