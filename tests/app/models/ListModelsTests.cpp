/*
 * Fills each list model from a generated sample library and compares what it reports through Qt's
 * model interface with the source data. A QAbstractItemModelTester is attached to each model
 * before it is filled, so the signals sent while filling are checked as well, and in Fatal mode a
 * broken model rule aborts the run. Role numbers are looked up by role name through roleNames().
 * The track test also counts signals, to tell a change of one row from a reset of the whole list.
 */
#include "app/models/AlbumListModel.h"
#include "app/models/ArtistListModel.h"
#include "app/models/PlaylistListModel.h"
#include "app/models/TrackListModel.h"

#include "app/controller/LibraryIndex.h"
#include "app/fixtures/StudioFixtures.h"

#include "support/TrackFixtures.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(TrackListModelTest, showsTracksByRoleAndChangesOneRowInPlace)
{
    TrackListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const MusicLibrarySnapshot library = sampleLibrary(4, 0);
    model.setTracks(library.tracks);
    ASSERT_EQ(model.rowCount(), 4);

    const QHash<int, QByteArray> roles = model.roleNames();
    // QHash::key() gives 0 for a name it does not hold, and 0 is Qt::DisplayRole, so a misspelled
    // role name here shows up as a wrong value and not as a failed lookup.
    const auto value = [&](int row, const char* role) { return model.data(model.index(row), roles.key(role)); };
    const AudioTrack& second = library.tracks[1];
    EXPECT_EQ(value(1, "title").toString(), second.title);
    EXPECT_EQ(value(1, "artist").toString(), second.displayArtist());
    EXPECT_EQ(value(1, "qualityBadge").toString(), second.shortQualityPill());
    // The role gives the id as upper-case text without braces, and rowOf() below is asked with the
    // same text.
    EXPECT_EQ(value(1, "trackID").toString(), second.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(value(1, "fileName").toString(), QFileInfo(second.url.toLocalFile()).fileName());
    EXPECT_EQ(model.rowOf(value(3, "trackID").toString()), 3);

    // Both spies start after the first setTracks(), so that filling is not counted. They run to
    // the end of the test and their totals add up: changes goes from 1 to 2, resets from 0 to 1.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    AudioTrack played = second;
    played.playCount += 1;
    model.updateTrack(played);
    model.updateTrack(played);         // unchanged: no signal
    model.updateTrack(sampleTrack(9)); // not listed: nothing
    EXPECT_EQ(resets.size(), 0);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.first().first().value<QModelIndex>().row(), 1);
    EXPECT_EQ(value(1, "playCount").toInt(), played.playCount);

    // The library's own list, shown as it is: one change serves both.
    QList<AudioTrack> shownLibrary = library.tracks;
    model.setTracks(shownLibrary);
    AudioTrack favourite = shownLibrary.at(2);
    favourite.isFavorite = !favourite.isFavorite;
    EXPECT_TRUE(model.updateTrackSharedWith(shownLibrary, 2, favourite));
    EXPECT_EQ(shownLibrary.at(2), favourite);
    EXPECT_EQ(value(2, "isFavorite").toBool(), favourite.isFavorite);
    // QList shares its data until one copy is written to. Equal constData() pointers show that the
    // model and shownLibrary still hold one buffer after the change, where two separate updates
    // would have left two copies.
    EXPECT_EQ(model.tracks().constData(), shownLibrary.constData()) << "still one list";
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes.last().first().value<QModelIndex>().row(), 2);
    QList<AudioTrack> otherList = library.tracks;
    EXPECT_FALSE(model.updateTrackSharedWith(otherList, 2, sampleTrack(7))) << "another list is left alone";
    EXPECT_EQ(otherList, library.tracks);
    // The single reset is the one from setTracks(shownLibrary); none of the updates may add
    // another.
    EXPECT_EQ(resets.size(), 1);

    QSignalSpy counts(&model, &TrackListModel::countChanged);
    // Going from four rows to two must announce the new count once, and rowOf() must answer for
    // the new list.
    model.setTracks(library.tracks.mid(0, 2));
    EXPECT_EQ(counts.size(), 1);
    EXPECT_EQ(model.rowOf(value(1, "trackID").toString()), 1);
}

TEST(GroupListModelsTest, albumsArtistsAndPlaylistsPassTheModelChecks)
{
    // The 5 artists and 3 playlists expected below follow from these arguments, so a change to
    // sampleLibrary() has to be matched here.
    const MusicLibrarySnapshot library = sampleLibrary(20, 3);
    const LibraryIndex index = LibraryIndex::build(library.tracks);

    AlbumListModel albums;
    QAbstractItemModelTester albumTester(&albums, QAbstractItemModelTester::FailureReportingMode::Fatal);
    albums.setAlbums(index.albums());
    ASSERT_EQ(albums.rowCount(), static_cast<int>(index.albums().size()));
    const QHash<int, QByteArray> albumRoles = albums.roleNames();
    EXPECT_EQ(albums.data(albums.index(0), albumRoles.key("title")).toString(), index.albums()[0].title);
    EXPECT_EQ(albums.data(albums.index(0), albumRoles.key("trackCount")).toInt(), index.albums()[0].trackIndexes.size());
    EXPECT_EQ(albums.data(albums.index(0), albumRoles.key("albumID")).toString(), index.albums()[0].id);

    ArtistListModel artists;
    QAbstractItemModelTester artistTester(&artists, QAbstractItemModelTester::FailureReportingMode::Fatal);
    artists.setArtists(index.artists());
    ASSERT_EQ(artists.rowCount(), 5);
    const QHash<int, QByteArray> artistRoles = artists.roleNames();
    EXPECT_EQ(artists.data(artists.index(2), artistRoles.key("name")).toString(), index.artists()[2].name);

    PlaylistListModel playlists;
    QAbstractItemModelTester playlistTester(&playlists, QAbstractItemModelTester::FailureReportingMode::Fatal);
    playlists.setPlaylists(library.playlists);
    ASSERT_EQ(playlists.rowCount(), 3);
    const QHash<int, QByteArray> playlistRoles = playlists.roleNames();
    EXPECT_EQ(playlists.data(playlists.index(1), playlistRoles.key("name")).toString(), library.playlists[1].name);
    EXPECT_EQ(playlists.data(playlists.index(1), playlistRoles.key("trackCount")).toInt(),
              library.playlists[1].trackPaths.size());
}

} // namespace
