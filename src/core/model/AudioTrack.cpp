/*
 * Builds track records with their numbers kept in range, and derives from them the badges, library
 * key, hash and quality score. A default-constructed record skips the constructor's clamping, so
 * methods still check for blank texts and for depths or bitrates below 1. The hi-res flag, the
 * short badge and the score share one rule, isHiResFormat. Both badges test for DSD first, because
 * it is lossless too and its megahertz rate would pass that rule.
 */
#include "core/model/AudioTrack.h"

#include "kit/files/ZorvFilePath.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>

namespace {

// std::max(value, 0.0) would not do here: every comparison with NaN is false, so it would hand the
// NaN through.
double nonNegative(double value)
{
    return value >= 0 ? value : 0.0; // also maps NaN to 0
}

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// Either depth or rate is enough: 24-bit at 44.1 kHz qualifies, 16-bit at 48 kHz does not. DSD
// qualifies by its rate, whatever its depth.
bool isHiResFormat(const AudioTrack& track)
{
    return track.codec.isLossless() && (track.bitDepth >= 24 || track.sampleRate > 48000);
}

} // namespace

// Out-of-range numbers are corrected silently: a rating of 7 becomes 5, a channel count of 0
// becomes 1. The bitrate is taken unchecked, which is why its readers test for at least 1.
// authenticity and cue start empty and are set afterwards.
AudioTrack::AudioTrack(QUuid id, QUrl url, QString title, QString artist, QString album, QString albumArtist,
                       QString genre, std::optional<int> year, std::optional<int> trackNumber,
                       std::optional<int> discNumber, double duration, double sampleRate, int bitDepth,
                       int channelCount, std::optional<int> bitrateKbps, std::int64_t fileSizeBytes,
                       AudioCodecKind codec, QDateTime dateAdded, int playCount, bool isFavorite, int rating,
                       bool hasEmbeddedArtwork, std::optional<QString> artworkCacheKey,
                       std::optional<QString> lyricsPath, std::optional<QDateTime> fileModifiedAt)
    : id(id)
    , url(std::move(url))
    , title(std::move(title))
    , artist(std::move(artist))
    , album(std::move(album))
    , albumArtist(std::move(albumArtist))
    , genre(std::move(genre))
    , year(year)
    , trackNumber(trackNumber)
    , discNumber(discNumber)
    , duration(nonNegative(duration))
    , sampleRate(nonNegative(sampleRate))
    , bitDepth(std::max(bitDepth, 0))
    , channelCount(std::max(channelCount, 1))
    , bitrateKbps(bitrateKbps)
    , fileSizeBytes(std::max<std::int64_t>(fileSizeBytes, 0))
    , codec(codec)
    , dateAdded(std::move(dateAdded))
    , playCount(std::max(playCount, 0))
    , isFavorite(isFavorite)
    , rating(std::clamp(rating, 0, 5))
    , hasEmbeddedArtwork(hasEmbeddedArtwork)
    , artworkCacheKey(std::move(artworkCacheKey))
    , lyricsPath(std::move(lyricsPath))
    , fileModifiedAt(std::move(fileModifiedAt))
{
}

QString AudioTrack::displayArtist() const
{
    return isBlank(artist) ? QStringLiteral("Unknown Artist") : artist;
}

QString AudioTrack::displayAlbum() const
{
    return isBlank(album) ? QStringLiteral("Unknown Album") : album;
}

bool AudioTrack::isLossless() const
{
    return codec.isLossless();
}

bool AudioTrack::isHiRes() const
{
    return isHiResFormat(*this);
}

bool AudioTrack::hasSameFileStateAs(const AudioTrack& other) const
{
    // A time known on one side only counts as a change. With no time on either side, the size
    // alone decides.
    if (fileSizeBytes != other.fileSizeBytes || fileModifiedAt.has_value() != other.fileModifiedAt.has_value())
        return false;
    return !fileModifiedAt || std::abs(fileModifiedAt->msecsTo(*other.fileModifiedAt)) < 1000;
}

QString AudioTrack::libraryKey() const
{
    if (!cue)
        return ZorvFilePath::fromUrl(url).toStoredText();
    // Tracks of one CUE image share its URL, so only the number in the fragment tells their keys
    // apart; a missing number is written as 0. The encoded URL is pure ASCII, so fromLatin1 loses
    // nothing.
    QUrl keyed = url;
    keyed.setFragment(QStringLiteral("track=%1").arg(trackNumber.value_or(0)));
    return QString::fromLatin1(keyed.toEncoded());
}

bool AudioTrack::hasMissingMetadata() const
{
    return isBlank(artist) || isBlank(album) || isBlank(genre) || !year.has_value();
}

QString AudioTrack::sampleRateKHzText() const
{
    const double kHz = sampleRate / 1000;
    // QString::asprintf formats with the C locale: the separator is always a point.
    if (std::abs(kHz - std::round(kHz)) < 0.05)
        return QString::asprintf("%.0f kHz", kHz);
    return QString::asprintf("%.1f kHz", kHz);
}

QString AudioTrack::compactSpecBadge() const
{
    static const QString separator = QStringLiteral(" \u00B7 ");
    // Four significant digits turn 2,822,400 Hz into "2.822 MHz", giving "DSD64 · 2.822 MHz /
    // 1-bit".
    if (codec.isDSD())
        return AudioCodecKind::dsdRateClass(sampleRate) + separator + QString::asprintf("%.4g MHz", sampleRate / 1e6)
               + QStringLiteral(" / 1-bit");
    if (isLossless()) {
        const QString bits = bitDepth < 1 ? QStringLiteral("16-bit") : QStringLiteral("%1-bit").arg(bitDepth);
        return codec.displayLabel() + separator + sampleRateKHzText() + QStringLiteral(" / ") + bits;
    }
    if (bitrateKbps && *bitrateKbps >= 1)
        return codec.displayLabel() + separator + QString::number(*bitrateKbps) + QStringLiteral(" kbps");
    return codec.displayLabel() + separator + sampleRateKHzText();
}

QString AudioTrack::shortQualityPill() const
{
    // Must come before the hi-res test, or DSD64 would read "HI-RES 2822.4 kHz/16b".
    if (codec.isDSD())
        return AudioCodecKind::dsdRateClass(sampleRate);
    if (isHiResFormat(*this))
        return QStringLiteral("HI-RES %1/%2b").arg(sampleRateKHzText()).arg(std::max(bitDepth, 16));
    if (isLossless())
        return codec.displayLabel() + u' ' + sampleRateKHzText();
    if (!bitrateKbps || *bitrateKbps < 1)
        return codec.displayLabel();
    return codec.displayLabel() + u' ' + QString::number(*bitrateKbps) + u'k';
}

// The first step sets the tier and the rest ranks within it. Before bitrate and the small bonuses,
// a 96 kHz/24-bit FLAC gets 70000 + 10000 + 3840 + 2880 = 86720, and a 44.1 kHz/16-bit one 20000 +
// 10000 + 1764 + 1920 = 33684.
double AudioTrack::qualityScore() const
{
    double score = isHiResFormat(*this) ? 70000 : isLossless() ? 20000 : 0;
    score += 100.0 * codec.qualityRank();
    // DSD counts as the PCM it plays as (a 32nd of its bit rate, 24-bit), not by its megahertz.
    score += (codec.isDSD() ? sampleRate / dsdToPCMRateRatio : sampleRate) / 1000 * 40;
    score += (codec.isDSD() ? 24 : bitDepth) * 120.0;
    if (bitrateKbps)
        score += 2.0 * *bitrateKbps;
    if (hasEmbeddedArtwork)
        score += 50;
    if (!hasMissingMetadata())
        score += 40;
    // One point per megabyte, capped at 100. With artwork and full tags the bonuses reach at most
    // 190, less than the 960 points between 16 and 24 bits.
    score += std::min(static_cast<double>(fileSizeBytes) / 1'000'000, 100.0);
    return score;
}

namespace {

template <typename T>
size_t hashOptional(const std::optional<T>& value, size_t seed)
{
    // An empty optional has nothing to hash, so a fixed constant alters the seed instead.
    return value ? qHash(*value, seed) : seed ^ 0x9e3779b9u;
}

} // namespace

// Each step feeds its result into the next, so the order of fields shapes the hash. Mutable fields
// such as playCount and rating take part: changing one in a track used as a hash key makes that
// entry unfindable.
size_t qHash(const AudioTrack& track, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, track.id);
    seed = combine(seed, track.url);
    seed = combine(seed, track.title);
    seed = combine(seed, track.artist);
    seed = combine(seed, track.album);
    seed = combine(seed, track.albumArtist);
    seed = combine(seed, track.genre);
    seed = hashOptional(track.year, seed);
    seed = hashOptional(track.trackNumber, seed);
    seed = hashOptional(track.discNumber, seed);
    seed = combine(seed, track.duration);
    seed = combine(seed, track.sampleRate);
    seed = combine(seed, track.bitDepth);
    seed = combine(seed, track.channelCount);
    seed = hashOptional(track.bitrateKbps, seed);
    seed = combine(seed, track.fileSizeBytes);
    seed = combine(seed, static_cast<int>(track.codec));
    seed = combine(seed, track.dateAdded);
    seed = combine(seed, track.playCount);
    seed = combine(seed, track.isFavorite);
    seed = combine(seed, track.rating);
    seed = combine(seed, track.hasEmbeddedArtwork);
    seed = hashOptional(track.artworkCacheKey, seed);
    seed = hashOptional(track.lyricsPath, seed);
    seed = hashOptional(track.fileModifiedAt, seed);
    // Four fields stand for the whole report. Tracks whose reports differ elsewhere, say in
    // reason, get the same hash and are told apart by operator==, which compares everything.
    if (track.authenticity) {
        seed = combine(seed, static_cast<int>(track.authenticity->verdict));
        seed = combine(seed, track.authenticity->confidence);
        seed = combine(seed, track.authenticity->bandwidthHz);
        seed = combine(seed, track.authenticity->fileSizeBytes);
    }
    if (track.cue) {
        seed = combine(seed, track.cue->startFrame);
        seed = hashOptional(track.cue->endFrame, seed);
        seed = hashOptional(track.cue->sheetPath, seed);
        seed = hashOptional(track.cue->sheetModifiedAt, seed);
    }
    return seed;
}
