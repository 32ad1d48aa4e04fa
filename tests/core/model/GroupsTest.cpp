/*
 * Checks what album and artist groups derive from their fields, such as the lower-case id, the
 * hi-res flag and the total duration, and which changes make two groups unequal. The groups are
 * filled by position, title before artist, although the album id puts the artist first.
 */
#include "core/model/AlbumGroup.h"
#include "core/model/ArtistGroup.h"

#include "support/TrackFixtures.h"

#include <gtest/gtest.h>

namespace {

TEST(AlbumGroup, idIgnoresCaseOfArtistAndTitle)
{
    const AlbumGroup owls{QStringLiteral("Night Songs"), QStringLiteral("The Owls"), {}, {}, {}};
    EXPECT_EQ(owls.id(), QStringLiteral("the owls::night songs"));
    const AlbumGroup shouting{QStringLiteral("NIGHT SONGS"), QStringLiteral("THE OWLS"), 1999, {}, {}};
    EXPECT_EQ(shouting.id(), owls.id());
    const AlbumGroup turkish{QStringLiteral("ÇALGI"), QStringLiteral("ÖZGÜR"), {}, {}, {}};
    EXPECT_EQ(turkish.id(), QStringLiteral("özgür::çalgi"));
}

TEST(AlbumGroup, hiResAndDurationFollowTheTracks)
{
    AlbumGroup album{QStringLiteral("A"), QStringLiteral("B"), {}, {}, {}};
    EXPECT_FALSE(album.isHiRes());
    EXPECT_EQ(album.totalDuration(), 0);

    // Neither track makes the album hi-res: the FLAC has only 16 bits at 44100 Hz, and the MP3
    // does not count despite its 96000 Hz and 24 bits.
    album.tracks = {qualityTrack(AudioCodecKind::flac, 44100, 16), qualityTrack(AudioCodecKind::mp3, 96000, 24)};
    album.tracks[0].duration = 100.5;
    album.tracks[1].duration = 20.25;
    EXPECT_FALSE(album.isHiRes());
    EXPECT_DOUBLE_EQ(album.totalDuration(), 120.75);

    // One qualifying track among others is enough.
    album.tracks.append(qualityTrack(AudioCodecKind::wav, 48000, 24));
    EXPECT_TRUE(album.isHiRes());
}

TEST(ArtistGroup, idIsTheLowerCaseName)
{
    EXPECT_EQ((ArtistGroup{QStringLiteral("Nina SIMONE"), {}, 2, {}}).id(), QStringLiteral("nina simone"));
}

TEST(Groups, compareAllFields)
{
    const AlbumGroup album{QStringLiteral("A"), QStringLiteral("B"), 2000, {sampleTrack(1)}, QStringLiteral("k")};
    AlbumGroup other = album;
    EXPECT_EQ(other, album);
    other.artworkCacheKey.reset();
    EXPECT_NE(other, album);

    const ArtistGroup artist{QStringLiteral("B"), {sampleTrack(1)}, 1, {}};
    ArtistGroup otherArtist = artist;
    EXPECT_EQ(otherArtist, artist);
    otherArtist.albumCount = 2;
    EXPECT_NE(otherArtist, artist);
}

} // namespace
