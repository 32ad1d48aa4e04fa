import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import QtQuick.Templates as T
import Zorv.Design
import ZorvMusic 1.0
import "../components"

// The albums: a grid of album cards, or, while an album is open, its detail page with its tracks.
Item {
    id: workspace

    readonly property int pagePadding: 18
    readonly property int columnMinimum: 165
    readonly property int columnMaximum: 205
    readonly property int columnSpacing: 16
    readonly property int rowSpacing: 18

    objectName: "albumsWorkspace"
    anchors.fill: parent

    // Texts in the studio's language; reading Studio.language makes the bindings follow a switch.
    function t(en, tr) { return Studio.language.t(en, tr) }
    function tracksSummary(count, seconds) { return count + t(" tracks · ", " parça · ") + Studio.formatDuration(seconds) }

    AlbumDetailPage {
        id: album
        studio: Studio
    }

    // ---- the grid ----
    Item {
        id: gridPage
        anchors.fill: parent
        visible: !album.isOpen

        Column {
            id: gridHeader
            x: workspace.pagePadding
            y: 12
            spacing: 2

            Text {
                objectName: "albumsTitle"
                text: workspace.t("Albums", "Albümler")
                color: ZorvGlassTokens.textPrimary
                font.pixelSize: 18
                font.bold: true
            }
            Text {
                objectName: "albumsCount"
                text: Studio.library.albums.count + workspace.t(" albums", " albüm")
                color: ZorvGlassTokens.textSecondary
                font.pixelSize: 12
            }
        }

        Rectangle {
            id: gridDivider
            anchors.top: gridHeader.bottom
            anchors.topMargin: 12
            width: parent.width
            height: 1
            color: ZorvGlassTokens.borderSubtle
        }

        Text {
            objectName: "albumsEmptyText"
            anchors.top: gridDivider.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            visible: Studio.library.albums.count === 0
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: workspace.t("No albums indexed yet.", "Henüz albüm bulunamadı.")
            color: ZorvGlassTokens.textSecondary
            font.pixelSize: ZorvGlassTokens.bodyFontSize
        }

        AdaptiveGridColumns {
            id: gridColumns
            availableWidth: gridPage.width - 2 * workspace.pagePadding
            minimumWidth: workspace.columnMinimum
            maximumWidth: workspace.columnMaximum
            spacing: workspace.columnSpacing
        }

        // A card that is never shown, for the height every card has.
        AlbumGridCard {
            id: cardSizer
            visible: false
            width: gridColumns.columnWidth
            title: "Album"
            artist: "Artist"
            summary: "0"
        }

        // The albums row by row as a table: a TableView reuses the cards that leave the view for those
        // that enter it, where Qt's GridView makes every card anew.
        ListAsTableModel {
            id: albumTable
            list: Studio.library.albums
            columns: gridColumns.columnCount
        }

        TableView {
            id: grid

            readonly property real cellWidth: gridColumns.columnWidth + workspace.columnSpacing
            readonly property real cellHeight: cardSizer.implicitHeight + workspace.rowSpacing

            objectName: "albumsGrid"
            anchors.top: gridDivider.bottom
            anchors.bottom: parent.bottom
            // As wide as the columns, centred; the last column's trailing gap hangs outside the page.
            x: (parent.width - gridColumns.contentWidth) / 2
            width: gridColumns.columnCount * cellWidth
            visible: Studio.library.albums.count > 0
            clip: true
            topMargin: workspace.pagePadding
            bottomMargin: workspace.pagePadding
            columnWidthProvider: function() { return grid.cellWidth }
            rowHeightProvider: function() { return grid.cellHeight }
            onCellWidthChanged: forceLayout()
            onCellHeightChanged: forceLayout()
            boundsBehavior: Flickable.StopAtBounds
            model: albumTable
            Accessible.name: workspace.t("Albums", "Albümler")
            ScrollBar.vertical: gridScrollBar

            delegate: Item {
                id: cell

                required property string albumID
                required property string title
                required property string artist
                required property int trackCount
                required property real duration
                required property string artworkKey
                required property bool isHiRes

                implicitWidth: grid.cellWidth
                implicitHeight: grid.cellHeight

                // The cells after the last album stay empty.
                AlbumGridCard {
                    visible: cell.albumID.length > 0
                    width: gridColumns.columnWidth
                    albumID: cell.albumID
                    title: cell.title
                    artist: cell.artist
                    summary: workspace.tracksSummary(cell.trackCount, cell.duration)
                    artworkKey: cell.artworkKey
                    isHiRes: cell.isHiRes
                    onClicked: Studio.browser.selectedAlbumID = cell.albumID
                }
            }
        }

        ScrollBar {
            id: gridScrollBar
            objectName: "albumsScrollBar"
            anchors.top: gridDivider.bottom
            anchors.bottom: parent.bottom
            anchors.right: parent.right
            policy: ScrollBar.AsNeeded
        }
    }

    // ---- the open album ----
    Item {
        id: detailPage
        anchors.fill: parent
        visible: album.isOpen

        RowLayout {
            id: detailHeader
            x: workspace.pagePadding
            y: workspace.pagePadding
            width: parent.width - 2 * workspace.pagePadding
            spacing: 16

            ZorvGlassButton {
                objectName: "albumBackButton"
                text: workspace.t("Albums", "Albümler")
                icon.source: "qrc:/zorvmusic/symbols/chevron.left.svg"
                Accessible.name: workspace.t("Back to Albums", "Albümlere dön")
                onClicked: Studio.browser.selectedAlbumID = ""
            }

            TrackArtworkView {
                objectName: "albumDetailArtwork"
                artworkKey: album.artworkKey
                size: 74
                cornerRadius: 12
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4

                Text {
                    objectName: "albumDetailTitle"
                    Layout.fillWidth: true
                    text: album.title
                    elide: Text.ElideRight
                    color: ZorvGlassTokens.textPrimary
                    font.pixelSize: ZorvGlassTokens.titleFontSize
                    font.bold: true
                }
                Text {
                    objectName: "albumDetailArtistLine"
                    Layout.fillWidth: true
                    text: album.artistLine
                    elide: Text.ElideRight
                    color: ZorvGlassTokens.textSecondary
                    font.pixelSize: ZorvGlassTokens.bodyFontSize
                }
                Text {
                    objectName: "albumDetailSummary"
                    Layout.fillWidth: true
                    text: workspace.tracksSummary(album.trackCount, album.totalDuration)
                    elide: Text.ElideRight
                    color: ZorvGlassTokens.textMuted
                    font.pixelSize: ZorvGlassTokens.captionFontSize
                    font.family: "monospace"
                }
            }

            ZorvPrimaryButton {
                objectName: "playAlbumButton"
                visible: album.trackCount > 0
                text: workspace.t("Play Album", "Albümü Oynat")
                icon.source: "qrc:/zorvmusic/symbols/play.fill.svg"
                Accessible.name: text
                onClicked: Studio.browser.playAlbumTrack(0)
            }
        }

        Rectangle {
            id: detailDivider
            anchors.top: detailHeader.bottom
            anchors.topMargin: workspace.pagePadding
            width: parent.width
            height: 1
            color: ZorvGlassTokens.borderSubtle
        }

        ListView {
            id: albumTracks
            objectName: "albumTrackList"
            anchors.top: detailDivider.bottom
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: workspace.pagePadding
            anchors.rightMargin: workspace.pagePadding
            topMargin: workspace.pagePadding
            bottomMargin: workspace.pagePadding
            spacing: 4
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: album.tracks
            Accessible.name: workspace.t("Album tracks", "Albüm parçaları")
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            delegate: T.AbstractButton {
                id: row

                required property int index
                required property string trackID
                required property string title
                required property int number
                required property string durationText
                required property bool isHiRes
                required property bool isLossless
                required property string qualityBadge

                readonly property bool isCurrent: trackID === Studio.player.currentTrackID

                objectName: "albumTrackRow:" + index
                width: albumTracks.width
                leftPadding: 14
                rightPadding: 14
                topPadding: 8
                bottomPadding: 8
                implicitHeight: implicitContentHeight + topPadding + bottomPadding
                Accessible.name: title
                onDoubleClicked: Studio.browser.playAlbumTrack(row.index)
                Keys.onReturnPressed: Studio.browser.playAlbumTrack(row.index)

                background: Rectangle {
                    radius: 8
                    color: row.hovered ? ZorvGlassTokens.surface2 : ZorvGlassTokens.surface1
                    border.width: row.visualFocus ? 1 : 0
                    border.color: ZorvGlassTokens.accent
                }

                contentItem: RowLayout {
                    spacing: 12

                    Text {
                        Layout.preferredWidth: 24
                        horizontalAlignment: Text.AlignHCenter
                        text: row.number
                        color: ZorvGlassTokens.textMuted
                        font.pixelSize: 12
                        font.family: "monospace"
                    }
                    Text {
                        objectName: "albumTrackTitle:" + row.index
                        Layout.fillWidth: true
                        text: row.title
                        elide: Text.ElideRight
                        color: row.isCurrent ? ZorvGlassTokens.accent : ZorvGlassTokens.textPrimary
                        font.pixelSize: ZorvGlassTokens.bodyFontSize
                        font.weight: row.isCurrent ? Font.Bold : Font.Medium
                    }
                    AudioQualityBadge {
                        isHiRes: row.isHiRes
                        isLossless: row.isLossless
                        shortQualityPill: row.qualityBadge
                    }
                    Text {
                        Layout.preferredWidth: 52
                        horizontalAlignment: Text.AlignRight
                        text: row.durationText
                        color: ZorvGlassTokens.textSecondary
                        font.pixelSize: 12
                    }
                }
            }
        }
    }
}
