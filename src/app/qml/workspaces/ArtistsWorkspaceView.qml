import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import QtQuick.Templates as T
import Zorv.Design
import ZorvMusic 1.0
import "../components"

// The artists: their list on the left, the active artist's tracks on the right. The first artist is
// active until another is picked; the pick is forgotten when the workspace is left.
Item {
    id: workspace

    readonly property int pagePadding: 18
    readonly property int listWidth: 240
    readonly property int listPadding: 12

    objectName: "artistsWorkspace"
    anchors.fill: parent

    // Texts in the studio's language; reading Studio.language makes the bindings follow a switch.
    function t(en, tr) { return Studio.language.t(en, tr) }

    ArtistsUIState {
        id: artists
        studio: Studio
    }

    ListView {
        id: artistList
        objectName: "artistList"
        width: workspace.listWidth
        height: parent.height
        leftMargin: workspace.listPadding
        rightMargin: workspace.listPadding
        topMargin: workspace.listPadding
        bottomMargin: workspace.listPadding
        spacing: 4
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: Studio.library.artists
        Accessible.name: workspace.t("Artists", "Sanatçılar")
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        delegate: T.AbstractButton {
            id: artistRow

            required property int index
            required property string name
            required property int albumCount
            required property int trackCount
            required property string artworkKey

            readonly property bool isActive: index === artists.activeRow

            objectName: "artistRow:" + name
            width: artistList.width - artistList.leftMargin - artistList.rightMargin
            leftPadding: 10
            rightPadding: 10
            topPadding: 7
            bottomPadding: 7
            implicitHeight: implicitContentHeight + topPadding + bottomPadding
            Accessible.name: name
            Accessible.checkable: true
            Accessible.checked: isActive
            onClicked: artists.selectRow(index)

            background: Rectangle {
                radius: 8
                color: artistRow.isActive ? Qt.rgba(ZorvGlassTokens.accent.r, ZorvGlassTokens.accent.g, ZorvGlassTokens.accent.b, 0.22)
                                          : artistRow.hovered ? ZorvGlassTokens.surface1 : "transparent"
                border.width: artistRow.visualFocus ? 1 : 0
                border.color: ZorvGlassTokens.accent
            }

            contentItem: RowLayout {
                spacing: 10

                TrackArtworkView {
                    artworkKey: artistRow.artworkKey
                    size: 34
                    cornerRadius: 17
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2

                    Text {
                        objectName: "artistName:" + artistRow.name
                        Layout.fillWidth: true
                        text: artistRow.name
                        elide: Text.ElideRight
                        color: artistRow.isActive ? "white" : ZorvGlassTokens.textPrimary
                        font.pixelSize: 13
                        font.weight: artistRow.isActive ? Font.DemiBold : Font.Normal
                    }
                    Text {
                        Layout.fillWidth: true
                        text: artistRow.albumCount + " alb · " + artistRow.trackCount + " trk"
                        elide: Text.ElideRight
                        color: ZorvGlassTokens.textMuted
                        font.pixelSize: 11
                    }
                }
            }
        }
    }

    Rectangle {
        id: listDivider
        x: workspace.listWidth
        width: 1
        height: parent.height
        color: ZorvGlassTokens.borderSubtle
    }

    Item {
        id: detailPane
        anchors.left: listDivider.right
        anchors.right: parent.right
        height: parent.height

        Text {
            objectName: "artistsEmptyText"
            anchors.fill: parent
            visible: !artists.hasActiveArtist
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: workspace.t("No artists indexed yet.", "Henüz sanatçı yok.")
            color: ZorvGlassTokens.textSecondary
            font.pixelSize: ZorvGlassTokens.bodyFontSize
        }

        RowLayout {
            id: artistHeader
            x: workspace.pagePadding
            y: workspace.pagePadding
            width: parent.width - 2 * workspace.pagePadding
            visible: artists.hasActiveArtist
            spacing: 12

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                Text {
                    objectName: "activeArtistName"
                    Layout.fillWidth: true
                    text: artists.activeName
                    elide: Text.ElideRight
                    color: ZorvGlassTokens.textPrimary
                    font.pixelSize: ZorvGlassTokens.titleFontSize
                    font.bold: true
                }
                Text {
                    objectName: "activeArtistSummary"
                    Layout.fillWidth: true
                    text: workspace.t(artists.activeAlbumCount + " album(s) · " + artists.activeTrackCount + " track(s)",
                                      artists.activeAlbumCount + " albüm · " + artists.activeTrackCount + " parça")
                    elide: Text.ElideRight
                    color: ZorvGlassTokens.textSecondary
                    font.pixelSize: ZorvGlassTokens.captionFontSize
                }
            }

            ZorvPrimaryButton {
                objectName: "playArtistButton"
                visible: artists.activeTrackCount > 0
                text: workspace.t("Play Artist", "Sanatçıyı Oynat")
                icon.source: "qrc:/zorvmusic/symbols/play.fill.svg"
                Accessible.name: text
                onClicked: Studio.browser.playArtistTrack(artists.activeName, 0)
            }
        }

        Rectangle {
            id: headerDivider
            anchors.top: artistHeader.bottom
            anchors.topMargin: workspace.pagePadding
            width: parent.width
            height: 1
            visible: artists.hasActiveArtist
            color: ZorvGlassTokens.borderSubtle
        }

        ListView {
            id: artistTracks
            objectName: "artistTrackList"
            anchors.top: headerDivider.bottom
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: workspace.pagePadding
            anchors.rightMargin: workspace.pagePadding
            topMargin: workspace.pagePadding
            bottomMargin: workspace.pagePadding
            visible: artists.hasActiveArtist
            spacing: 4
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: artists.tracks
            Accessible.name: workspace.t("Artist tracks", "Sanatçının parçaları")
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            delegate: T.AbstractButton {
                id: trackRow

                required property int index
                required property string trackID
                required property string title
                required property string album
                required property string artworkKey
                required property string durationText
                required property bool isHiRes
                required property bool isLossless
                required property string qualityBadge

                readonly property bool isCurrent: trackID === Studio.player.currentTrackID

                objectName: "artistTrackRow:" + index
                width: artistTracks.width
                padding: 8
                implicitHeight: implicitContentHeight + topPadding + bottomPadding
                Accessible.name: title
                onDoubleClicked: Studio.browser.playArtistTrack(artists.activeName, trackRow.index)
                Keys.onReturnPressed: Studio.browser.playArtistTrack(artists.activeName, trackRow.index)

                background: Rectangle {
                    radius: 8
                    color: trackRow.hovered ? ZorvGlassTokens.surface2 : ZorvGlassTokens.surface1
                    border.width: trackRow.visualFocus ? 1 : 0
                    border.color: ZorvGlassTokens.accent
                }

                contentItem: RowLayout {
                    spacing: 10

                    TrackArtworkView {
                        artworkKey: trackRow.artworkKey
                        size: 34
                        cornerRadius: 6
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2

                        Text {
                            objectName: "artistTrackTitle:" + trackRow.index
                            Layout.fillWidth: true
                            text: trackRow.title
                            elide: Text.ElideRight
                            color: trackRow.isCurrent ? ZorvGlassTokens.accent : ZorvGlassTokens.textPrimary
                            font.pixelSize: ZorvGlassTokens.bodyFontSize
                            font.weight: Font.Medium
                        }
                        Text {
                            Layout.fillWidth: true
                            text: trackRow.album
                            elide: Text.ElideRight
                            color: ZorvGlassTokens.textSecondary
                            font.pixelSize: ZorvGlassTokens.captionFontSize
                        }
                    }
                    AudioQualityBadge {
                        isHiRes: trackRow.isHiRes
                        isLossless: trackRow.isLossless
                        shortQualityPill: trackRow.qualityBadge
                    }
                    Text {
                        text: trackRow.durationText
                        color: ZorvGlassTokens.textSecondary
                        font.pixelSize: ZorvGlassTokens.captionFontSize
                        font.family: "monospace"
                    }
                }
            }
        }
    }
}
