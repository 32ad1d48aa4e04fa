#pragma once

#include <QStringView>

#include <optional>

// The loudness tags other programs write: ReplayGain's gains (dB to its −18 LUFS reference) and peaks
// (linear, 1 = full scale), and Opus's R128 gains (Q7.8 fixed-point dB to −23 LUFS), which are turned
// into ReplayGain's reference and win over ReplayGain tags in the same file, as Opus asks. Read only:
// the tag writers keep these entries as they are.
struct ReplayGainTags {
    std::optional<double> trackGain{};
    std::optional<double> trackPeak{};
    std::optional<double> albumGain{};
    std::optional<double> albumPeak{};

    bool operator==(const ReplayGainTags&) const = default;
    bool isEmpty() const { return *this == ReplayGainTags{}; }

    // Takes one tag entry, by its key in any case: REPLAYGAIN_TRACK_GAIN ("-6.54 dB"), _TRACK_PEAK,
    // _ALBUM_GAIN, _ALBUM_PEAK, R128_TRACK_GAIN, R128_ALBUM_GAIN ("-512"). False for any other key; a
    // value that is not a number leaves the field as it was. A file's first ReplayGain gain stands; an
    // R128 gain replaces it.
    bool take(QStringView key, QStringView value);
};
