/*
 * Checks what a track works out from its own fields: quality texts, the hi-res decision, a score
 * for ranking copies, fallback names and missing metadata, along with the constructor's limits,
 * equality and hashing. Most tests take a fixture track, change public fields directly and ask
 * again, which relies on the results following the fields as they are now. Only the constructor is
 * shown to bring values into range.
 */
#include "core/model/AudioTrack.h"

#include "support/TrackFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// One row of the quality table: the first four fields build the track, the rest are the answers
// expected from it. A bitrate that is absent and one of 0 lead to the same texts.
struct QualityCase {
    AudioCodecKind codec;
    double sampleRate;
    int bitDepth;
    std::optional<int> bitrate;
    bool hiRes;
    const char* rateText;
    const char* longBadge;
    const char* shortBadge;
};

TEST(AudioTrack, qualityTextsAndHiResRule)
{
    // The rows mark out the hi-res rule. A lossless track qualifies by 24 bits even at 44.1 kHz,
    // or by a rate of 88.2 kHz even at 16 bits; 48 kHz with 20 bits is not enough, and a lossy
    // track fails even at 192 kHz. Rates are rounded to one decimal and lose a trailing zero:
    // 22050 gives 22.1, 47980 gives 48 and 11025 gives 11. An unknown bit depth of 0 is shown as
    // 16-bit in lossless badges.
    const QualityCase cases[] = {
        {AudioCodecKind::flac, 96000, 24, {}, true, "96 kHz", "FLAC · 96 kHz / 24-bit", "HI-RES 96 kHz/24b"},
        {AudioCodecKind::wav, 48000, 24, {}, true, "48 kHz", "WAV · 48 kHz / 24-bit", "HI-RES 48 kHz/24b"},
        {AudioCodecKind::flac, 48000, 16, {}, false, "48 kHz", "FLAC · 48 kHz / 16-bit", "FLAC 48 kHz"},
        {AudioCodecKind::flac, 48000, 20, {}, false, "48 kHz", "FLAC · 48 kHz / 20-bit", "FLAC 48 kHz"},
        {AudioCodecKind::aiff, 88200, 16, {}, true, "88.2 kHz", "AIFF · 88.2 kHz / 16-bit", "HI-RES 88.2 kHz/16b"},
        {AudioCodecKind::alac, 44100, 24, {}, true, "44.1 kHz", "ALAC · 44.1 kHz / 24-bit", "HI-RES 44.1 kHz/24b"},
        {AudioCodecKind::wav, 44100, 16, {}, false, "44.1 kHz", "WAV · 44.1 kHz / 16-bit", "WAV 44.1 kHz"},
        {AudioCodecKind::flac, 96000, 0, {}, true, "96 kHz", "FLAC · 96 kHz / 16-bit", "HI-RES 96 kHz/16b"},
        {AudioCodecKind::caf, 0, 0, {}, false, "0 kHz", "CAF · 0 kHz / 16-bit", "CAF 0 kHz"},
        {AudioCodecKind::mp3, 192000, 24, 320, false, "192 kHz", "MP3 · 320 kbps", "MP3 320k"},
        {AudioCodecKind::aac, 44100, 0, {}, false, "44.1 kHz", "AAC · 44.1 kHz", "AAC"},
        {AudioCodecKind::aac, 44100, 0, 256, false, "44.1 kHz", "AAC · 256 kbps", "AAC 256k"},
        {AudioCodecKind::m4a, 44100, 0, 0, false, "44.1 kHz", "M4A · 44.1 kHz", "M4A"},
        {AudioCodecKind::other, 22050, 0, {}, false, "22.1 kHz", "AUDIO · 22.1 kHz", "AUDIO"},
        {AudioCodecKind::mp3, 47980, 0, {}, false, "48 kHz", "MP3 · 48 kHz", "MP3"},
        {AudioCodecKind::mp3, 11025, 0, {}, false, "11 kHz", "MP3 · 11 kHz", "MP3"},
        {AudioCodecKind::opus, 48000, 16, 128, false, "48 kHz", "OPUS · 128 kbps", "OPUS 128k"},
        {AudioCodecKind::vorbis, 44100, 16, 192, false, "44.1 kHz", "OGG · 192 kbps", "OGG 192k"},
        {AudioCodecKind::speex, 16000, 16, 24, false, "16 kHz", "SPEEX · 24 kbps", "SPEEX 24k"},
        {AudioCodecKind::wavpack, 192000, 32, 4000, true, "192 kHz", "WAVPACK · 192 kHz / 32-bit", "HI-RES 192 kHz/32b"},
        {AudioCodecKind::wavpackLossy, 96000, 16, 384, false, "96 kHz", "WAVPACK LOSSY · 384 kbps", "WAVPACK LOSSY 384k"},
        {AudioCodecKind::ape, 44100, 16, 900, false, "44.1 kHz", "APE · 44.1 kHz / 16-bit", "APE 44.1 kHz"},
        {AudioCodecKind::tta, 48000, 24, 2000, true, "48 kHz", "TTA · 48 kHz / 24-bit", "HI-RES 48 kHz/24b"},
        // DSD by its rate class, never by thousands of kilohertz; all of it is hi-res.
        {AudioCodecKind::dsd, 2822400, 1, 5645, true, "2822.4 kHz", "DSD64 · 2.822 MHz / 1-bit", "DSD64"},
        {AudioCodecKind::dsd, 5644800, 1, {}, true, "5644.8 kHz", "DSD128 · 5.645 MHz / 1-bit", "DSD128"},
        {AudioCodecKind::dsd, 11289600, 1, {}, true, "11289.6 kHz", "DSD256 · 11.29 MHz / 1-bit", "DSD256"},
        {AudioCodecKind::dsd, 3072000, 1, {}, true, "3072 kHz", "DSD64 · 3.072 MHz / 1-bit", "DSD64"},
    };
    for (const QualityCase& c : cases) {
        const AudioTrack track = qualityTrack(c.codec, c.sampleRate, c.bitDepth, c.bitrate);
        // Names the row in each failure below, as the expectations carry no text of their own.
        SCOPED_TRACE(c.longBadge);
        EXPECT_EQ(track.isHiRes(), c.hiRes);
        EXPECT_EQ(track.isLossless(), c.codec.isLossless());
        EXPECT_EQ(track.sampleRateKHzText().toStdString(), c.rateText);
        EXPECT_EQ(track.compactSpecBadge().toStdString(), c.longBadge);
        EXPECT_EQ(track.shortQualityPill().toStdString(), c.shortBadge);
    }
}

TEST(AudioTrack, qualityScoreAddsEveryTerm)
{
    AudioTrack hiRes = qualityTrack(AudioCodecKind::flac, 96000, 24);
    hiRes.fileSizeBytes = 200'000'000;
    hiRes.hasEmbeddedArtwork = true;
    // Adds up as 70000 for hi-res lossless, 10000 for rank 100, 96 * 40 = 3840, 24 * 120 = 2880
    // and 40 for complete metadata, which makes 86760. The remaining 150 covers artwork and file
    // size together. At one point per megabyte the size alone would give 200, so that term has a
    // ceiling.
    EXPECT_DOUBLE_EQ(hiRes.qualityScore(), 86910);
    hiRes.bitrateKbps = 4600;
    // The bitrate counts double: 4600 * 2 = 9200.
    EXPECT_DOUBLE_EQ(hiRes.qualityScore(), 86910 + 9200);

    AudioTrack cd = qualityTrack(AudioCodecKind::wav, 44100, 16);
    cd.fileSizeBytes = 42'500'000;
    cd.year.reset(); // missing metadata loses its 40
    // Lossless without hi-res starts from 20000 instead of 70000. Rank 92 gives 9200, and the 42.5
    // megabytes count in full.
    EXPECT_DOUBLE_EQ(cd.qualityScore(), 20000 + 9200 + 44.1 * 40 + 16 * 120 + 42.5);

    AudioTrack lossy = qualityTrack(AudioCodecKind::mp3, 44100, 0, 320);
    lossy.fileSizeBytes = 8'000'000;
    // A lossy track has no starting bonus: rank 45 gives 4500, the bitrate 320 * 2 = 640, and the
    // bit depth of 0 adds nothing.
    EXPECT_DOUBLE_EQ(lossy.qualityScore(), 4500 + 44.1 * 40 + 640 + 40 + 8);

    // DSD counts as the PCM it plays as: DSD64 like 88.2 kHz / 24-bit, not by its 2.8 MHz.
    AudioTrack dsd = qualityTrack(AudioCodecKind::dsd, 2822400, 1);
    // Takes the size term out, so only format and metadata are left in the sum.
    dsd.fileSizeBytes = 0;
    EXPECT_DOUBLE_EQ(dsd.qualityScore(), 70000 + 9600 + 88.2 * 40 + 24 * 120 + 40);
    AudioTrack cdFlac = qualityTrack(AudioCodecKind::flac, 44100, 16), hiResFlac = qualityTrack(AudioCodecKind::flac, 96000, 24);
    cdFlac.fileSizeBytes = hiResFlac.fileSizeBytes = 0;
    // With the sizes at 0 the three scores are 33724 for the CD-quality FLAC, 86048 for the DSD
    // and 86760 for the hi-res FLAC. The DSD stays below the last one by its lower rank and its
    // 88.2 kHz.
    EXPECT_LT(cdFlac.qualityScore(), dsd.qualityScore()) << "a DSD copy is kept over a CD-quality one";
    EXPECT_LT(dsd.qualityScore(), hiResFlac.qualityScore()) << "and ranks below a 96 kHz / 24-bit FLAC";

    AudioTrack unknown = qualityTrack(AudioCodecKind::other, 0, 0);
    unknown.fileSizeBytes = 0;
    // Rank 20 gives 2000 and the complete metadata 40. A rate, depth and size of 0 add nothing;
    // the 16 bits that badges assume for an unknown depth don't enter the score.
    EXPECT_DOUBLE_EQ(unknown.qualityScore(), 2000 + 40);
}

TEST(AudioTrack, displayNamesKeepTheStoredTextUnlessBlank)
{
    // Trimming only decides whether a text is blank. "  Nina \n" is shown with its spaces and line
    // break, while the last row is blank although it contains a no-break space and a line
    // separator, so more than ASCII spaces must count.
    const struct {
        QString stored;
        QString artist;
        QString album;
    } cases[] = {
        {QStringLiteral("Nina"), QStringLiteral("Nina"), QStringLiteral("Nina")},
        {QStringLiteral("  Nina \n"), QStringLiteral("  Nina \n"), QStringLiteral("  Nina \n")},
        {QString(), QStringLiteral("Unknown Artist"), QStringLiteral("Unknown Album")},
        {QStringLiteral(" \t\r\n\u00A0\u2028"), QStringLiteral("Unknown Artist"), QStringLiteral("Unknown Album")},
    };
    for (const auto& c : cases) {
        AudioTrack track = sampleTrack(1);
        track.artist = c.stored;
        track.album = c.stored;
        EXPECT_EQ(track.displayArtist(), c.artist);
        EXPECT_EQ(track.displayAlbum(), c.album);
    }
}

TEST(AudioTrack, missingMetadataLooksAtArtistAlbumGenreAndYear)
{
    // Takes a pointer to a text field and returns a change that fills that field with two spaces.
    // The pointer is captured by value because the returned lambda outlives this call. Spaces
    // instead of an empty text show that whitespace alone counts as missing.
    const auto blank = [](QString AudioTrack::*field) {
        return [field](AudioTrack& track) { track.*field = QStringLiteral("  "); };
    };
    const struct {
        const char* change;
        std::function<void(AudioTrack&)> apply;
        bool missing;
    } cases[] = {
        {"nothing", [](AudioTrack&) {}, false},
        {"blank artist", blank(&AudioTrack::artist), true},
        {"blank album", blank(&AudioTrack::album), true},
        {"blank genre", blank(&AudioTrack::genre), true},
        {"no year", [](AudioTrack& track) { track.year.reset(); }, true},
        {"blank title", blank(&AudioTrack::title), false},
        {"blank album artist", blank(&AudioTrack::albumArtist), false},
    };
    for (const auto& c : cases) {
        // A new track for each row keeps earlier changes from adding up. The row without a change
        // proves that the fixture is complete to begin with.
        AudioTrack track = sampleTrack(2);
        c.apply(track);
        EXPECT_EQ(track.hasMissingMetadata(), c.missing) << c.change;
    }
}

TEST(AudioTrack, constructorKeepsValuesInRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The arguments go by position: duration -3, sample rate NaN, bit depth -8, 0 channels, no
    // bitrate, size -100, and further on play count -1 and rating 9. Each of these numbers lies
    // outside its range.
    const AudioTrack track(QUuid::createUuid(), QUrl(QStringLiteral("file:///a.flac")), {}, {}, {}, {}, {}, {}, {}, {},
                           -3, nan, -8, 0, {}, -100, AudioCodecKind::flac, QDateTime::currentDateTimeUtc(), -1, false,
                           9, false, {}, {}, {});
    EXPECT_EQ(track.duration, 0);
    // NaN compares false with everything, so a plain test for less than zero would let it through.
    // It must still end up as 0.
    EXPECT_EQ(track.sampleRate, 0);
    EXPECT_EQ(track.bitDepth, 0);
    // The lower limit is 1 here, not 0 as for the other numbers.
    EXPECT_EQ(track.channelCount, 1);
    EXPECT_EQ(track.fileSizeBytes, 0);
    EXPECT_EQ(track.playCount, 0);
    EXPECT_EQ(track.rating, 5);

    // Covers the other end of the rating, where -4 becomes 0, and shows that values already in
    // range, such as 12.5 seconds and 3 plays, are left as they are.
    const AudioTrack low(QUuid::createUuid(), QUrl(QStringLiteral("file:///a.flac")), {}, {}, {}, {}, {}, {}, {}, {},
                         12.5, 44100, 16, -2, {}, 5, AudioCodecKind::flac, {}, 3, false, -4, false, {}, {}, {});
    EXPECT_EQ(low.duration, 12.5);
    EXPECT_EQ(low.channelCount, 1);
    EXPECT_EQ(low.rating, 0);
    EXPECT_EQ(low.playCount, 3);
}

TEST(AudioTrack, equalityAndHashCoverEveryField)
{
    const AudioTrack original = sampleTrack(3);
    AudioTrack copy = original;
    EXPECT_EQ(copy, original);
    // Equal tracks must have equal hashes, or hash containers would fail to find them.
    EXPECT_EQ(qHash(copy), qHash(original));

    // Each change touches one field, so a field left out of the comparison or the hash is caught
    // by its own step. The resets only work because the fixture track has a year and a
    // modification time. The 0.001 seconds show that durations are compared without a tolerance.
    const std::function<void(AudioTrack&)> changes[] = {
        [](AudioTrack& t) { t.playCount += 1; },
        [](AudioTrack& t) { t.url = QUrl(QStringLiteral("file:///other.flac")); },
        [](AudioTrack& t) { t.year.reset(); },
        [](AudioTrack& t) { t.lyricsPath = QStringLiteral("/x.lrc"); },
        [](AudioTrack& t) { t.fileModifiedAt.reset(); },
        [](AudioTrack& t) { t.codec = AudioCodecKind::wav; },
        [](AudioTrack& t) { t.isFavorite = !t.isFavorite; },
        [](AudioTrack& t) { t.duration += 0.001; },
    };
    for (const auto& change : changes) {
        AudioTrack changed = original;
        change(changed);
        EXPECT_NE(changed, original);
        EXPECT_EQ(changed.id, original.id); // still the same entry
        // Hashes of unequal values may collide in general, so this holds for these particular
        // changes and is no rule for callers to build on.
        EXPECT_NE(qHash(changed), qHash(original));
    }
}

} // namespace
