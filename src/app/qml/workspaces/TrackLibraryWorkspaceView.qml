import QtQuick
import QtQuick.Controls.Fusion
import Zorv.Design
import ZorvMusic 1.0
import "../components"

// The track table for every list destination: heading and counts, the selection or default actions,
// the sortable column header and the rows; an invitation to add music when the list is empty.
Item {
    id: workspace

    readonly property color accent: ZorvGlassTokens.accent
    readonly property bool isQueueDestination: Studio.browser.selectedDestination === "queue"
    readonly property bool isEmpty: Studio.browser.displayedTracks.count === 0
    property alias table: table

    Column {
        id: heading
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 22
        anchors.rightMargin: 22
        topPadding: 14
        bottomPadding: 10
        spacing: 4

        Item {
            width: parent.width
            height: Math.max(titleColumn.height, actions.height)

            Column {
                id: titleColumn
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - actions.width - 16
                spacing: 3
                Text {
                    objectName: "trackWorkspaceTitle"
                    width: parent.width
                    text: Studio.browser.trackWorkspaceTitle
                    elide: Text.ElideRight
                    color: ZorvGlassTokens.textPrimary
                    font.pixelSize: 20
                    font.bold: true
                }
                Row {
                    objectName: "trackStatistics"
                    spacing: 10
                    Text {
                        objectName: "displayedTrackCount"
                        text: Studio.browser.displayedTracks.count + Studio.language.t(" tracks", " parça")
                        color: ZorvGlassTokens.textSecondary
                        font.pixelSize: 12
                    }
                    Text { text: "·"; color: ZorvGlassTokens.textMuted; font.pixelSize: 12 }
                    Text {
                        text: Studio.library.hiResTrackCount + " Hi-Res"
                        color: ZorvGlassTokens.hiResGold
                        font.pixelSize: 12
                    }
                    Text { text: "·"; color: ZorvGlassTokens.textMuted; font.pixelSize: 12 }
                    Text {
                        text: Studio.library.losslessTrackCount + " Lossless"
                        color: workspace.accent
                        font.pixelSize: 12
                    }
                    Text {
                        visible: scanStatus.visible
                        text: "·"
                        color: ZorvGlassTokens.textMuted
                        font.pixelSize: 12
                    }
                    Text {
                        id: scanStatus
                        objectName: "scanStatus"
                        visible: Studio.library.isScanning && Studio.library.scanStatusText.length > 0
                        text: Studio.library.scanStatusText
                        color: workspace.accent
                        font.pixelSize: 12
                    }
                }
                Text {
                    objectName: "libraryStatus"
                    width: parent.width
                    visible: Studio.library.statusText.length > 0
                    text: Studio.library.statusText
                    wrapMode: Text.Wrap
                    color: ZorvGlassTokens.warning
                    font.pixelSize: 12
                }
            }

            Row {
                id: actions
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8

                // With a selection: what to do with it.
                Text {
                    objectName: "selectionCount"
                    visible: Studio.browser.selectedTrackIDs.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    text: Studio.browser.selectedTrackIDs.length + Studio.language.t(" selected", " seçili")
                    color: workspace.accent
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                }
                ZorvGlassButton {
                    objectName: "batchTagsButton"
                    visible: Studio.browser.selectedTrackIDs.length > 0
                    isActive: true
                    text: Studio.language.t("Batch Tags", "Toplu Etiket")
                    Accessible.name: text
                    icon.source: "qrc:/zorvmusic/symbols/tag.fill.svg"
                    onClicked: Studio.browser.selectSidebarDestination("batchTagEditor")
                }
                ZorvGlassButton {
                    id: addToPlaylist
                    objectName: "addToPlaylistButton"
                    visible: Studio.browser.selectedTrackIDs.length > 0 && Studio.library.playlists.count > 0
                    text: Studio.language.t("+ Playlist", "+ Liste")
                    Accessible.name: text
                    icon.source: "qrc:/zorvmusic/symbols/text.badge.plus.svg"
                    onClicked: playlistMenu.popup(addToPlaylist, 0, addToPlaylist.height)
                    Menu {
                        id: playlistMenu
                        objectName: "addToPlaylistMenu"
                        Repeater {
                            model: Studio.library.playlists
                            MenuItem {
                                required property string playlistID
                                required property string name
                                objectName: "addToPlaylist:" + name
                                text: name
                                onTriggered: Studio.browser.addSelectedTracksToPlaylist(playlistID)
                            }
                        }
                    }
                }
                ZorvGlassButton {
                    objectName: "clearSelectionButton"
                    visible: Studio.browser.selectedTrackIDs.length > 0
                    Accessible.name: Studio.language.t("Clear selection", "Seçimi temizle")
                    icon.source: "qrc:/zorvmusic/symbols/xmark.svg"
                    onClicked: Studio.browser.clearTrackSelection()
                }

                // Without one: play everything shown, or make the demo track.
                ZorvPrimaryButton {
                    objectName: "playAllButton"
                    visible: Studio.browser.selectedTrackIDs.length === 0 && !workspace.isEmpty
                    text: Studio.language.t("Play All", "Tümünü Oynat")
                    Accessible.name: text
                    icon.source: "qrc:/zorvmusic/symbols/play.fill.svg"
                    onClicked: Studio.browser.playAllDisplayed()
                }
                ZorvGlassButton {
                    objectName: "demoButton"
                    visible: Studio.browser.selectedTrackIDs.length === 0
                    enabled: !Studio.isGeneratingDemo
                    // Making the demo takes a moment: the button says so meanwhile.
                    text: Studio.isGeneratingDemo ? Studio.language.t("Making the Demo…", "Demo Hazırlanıyor…")
                                                  : Studio.language.t("Sample 96kHz WAV", "Örnek 96kHz WAV")
                    Accessible.name: text
                    icon.source: "qrc:/zorvmusic/symbols/waveform.badge.plus.svg"
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    ToolTip.text: Studio.language.t("Synthesize a 96 kHz / 24-bit Stereo Lossless WAV demo track with synced lyrics",
                                                    "Senkron şarkı sözlü 96 kHz / 24-bit Stereo Kayıpsız WAV demo parçası üret")
                    onClicked: Studio.generateAndPlaySampleHiResTrack()
                }
            }
        }
    }

    // The column header; a click sorts by the column, again the other way round.
    Item {
        id: columnHeader
        objectName: "trackTableHeader"
        visible: !workspace.isEmpty
        anchors.top: heading.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        height: 28

        component ColumnTitle: AbstractButton {
            id: columnTitle
            property string column
            property int alignment: Text.AlignLeft
            readonly property bool sorted: column.length > 0 && Studio.browser.sortColumn === column
            objectName: "columnHeader:" + column
            Accessible.name: text
            height: parent.height
            enabled: column.length > 0 && !workspace.isQueueDestination
            onClicked: Studio.browser.sortDisplayedTracksBy(column)
            contentItem: Text {
                text: columnTitle.text + (columnTitle.sorted ? (Studio.browser.sortAscending ? " ▲" : " ▼") : "")
                horizontalAlignment: columnTitle.alignment
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                color: columnTitle.sorted ? workspace.accent : ZorvGlassTokens.textMuted
                font.pixelSize: 10
                font.bold: true
                font.letterSpacing: 0.6
            }
            background: Item {}
        }

        Row {
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            spacing: 10
            ColumnTitle { width: 28; text: "#"; column: "number"; alignment: Text.AlignHCenter }
            ColumnTitle {
                width: parent.width - 28 - 175 - 145 - 54 - 28 - 5 * parent.spacing
                text: Studio.language.t("TRACK / ARTIST", "PARÇA / SANATÇI")
                column: "title"
            }
            ColumnTitle { width: 175; text: Studio.language.t("ALBUM", "ALBÜM"); column: "album" }
            ColumnTitle { width: 145; text: Studio.language.t("QUALITY", "KALİTE"); column: "quality" }
            ColumnTitle { width: 54; text: Studio.language.t("TIME", "SÜRE"); column: "duration"; alignment: Text.AlignRight }
            Item { width: 28; height: 1 }
        }
    }

    // The pointer over the table, followed from here rather than by each row: this item does not move
    // when the table scrolls, so the row that a scroll brings under a resting pointer takes the hover look
    // in the scroll's own frame, instead of the window's per-frame hover check finding it and asking for
    // one frame more.
    HoverHandler {
        id: tableHover
    }

    ListView {
        id: table
        objectName: "trackTable"
        // The pointer in the table's own coordinates, and the row under it, or -1 (also when the pointer is
        // beside the table, over a row's part that the table clips away).
        readonly property point pointer: Qt.point(tableHover.point.position.x - x, tableHover.point.position.y - y)
        readonly property int hoveredRow: tableHover.hovered && contains(pointer) ? indexAt(pointer.x + contentX, pointer.y + contentY) : -1
        Accessible.role: Accessible.Table
        Accessible.name: Studio.browser.trackWorkspaceTitle
        visible: !workspace.isEmpty
        anchors.top: columnHeader.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        topMargin: 4
        bottomMargin: 8
        spacing: 2
        clip: true
        // Rows come from the pool as they enter the view, in the frame that shows them. No rows are made
        // ahead: filling a buffer ahead happens after the frame and costs the next frame a redraw.
        reuseItems: true
        cacheBuffer: 0
        boundsBehavior: Flickable.StopAtBounds
        model: Studio.browser.displayedTracks
        currentIndex: Studio.browser.focusedTrackRow
        highlightFollowsCurrentItem: false
        keyNavigationEnabled: false
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn; objectName: "trackTableScrollBar" }
        onCurrentIndexChanged: if (currentIndex >= 0) positionViewAtIndex(currentIndex, ListView.Contain)

        delegate: TrackTableRow {
            width: table.width - 14
            isHovered: index === table.hoveredRow
            onContextMenuRequested: (row, x, y) => {
                // The user sees what the menu acts on before it opens.
                Studio.browser.selectForContextMenu(row)
                rowMenu.row = row
                rowMenu.trackID = trackID
                rowMenu.popup()
            }
        }

        // Ctrl+A, and Edit > Select All, which reaches the item with the keyboard focus.
        function selectAll() { Studio.browser.selectAllDisplayed() }

        Keys.onPressed: (event) => {
            const extend = (event.modifiers & Qt.ShiftModifier) !== 0
            if (event.key === Qt.Key_Down) {
                Studio.browser.moveTrackSelection(1, extend)
            } else if (event.key === Qt.Key_Up) {
                Studio.browser.moveTrackSelection(-1, extend)
            } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                Studio.browser.playFocusedTrack()
            } else if (event.key === Qt.Key_Delete && workspace.isQueueDestination) {
                Studio.browser.removeFocusedQueueEntry()
            } else if (event.matches(StandardKey.SelectAll)) {
                selectAll()
            } else if (event.key === Qt.Key_Escape && Studio.browser.selectedTrackIDs.length > 0) {
                Studio.browser.clearTrackSelection()
            } else {
                return
            }
            event.accepted = true
        }
    }

    Menu {
        id: rowMenu
        objectName: "trackContextMenu"
        property int row: -1
        property string trackID
        MenuItem { objectName: "menuPlayNow"; text: Studio.language.t("Play Now", "Şimdi Oynat"); onTriggered: Studio.browser.playDisplayedTrack(rowMenu.row) }
        MenuItem { objectName: "menuPlayNext"; text: Studio.language.t("Play Next", "Sırada Oynat"); onTriggered: Studio.browser.playDisplayedTrackNext(rowMenu.row) }
        MenuItem { objectName: "menuAddToQueue"; text: Studio.language.t("Add to Queue", "Kuyruğa Ekle"); onTriggered: Studio.browser.addDisplayedTrackToQueue(rowMenu.row) }
        MenuSeparator {}
        MenuItem { objectName: "menuEditTags"; text: Studio.language.t("Edit Tags…", "Etiketleri Düzenle…"); onTriggered: Studio.browser.editTagsOfDisplayedTrack(rowMenu.row) }
        MenuItem { objectName: "menuShowInFolder"; text: Studio.language.t("Show in Folder", "Klasörde Göster"); onTriggered: Studio.showInFolder(rowMenu.trackID) }
        MenuSeparator { visible: workspace.isQueueDestination; height: visible ? implicitHeight : 0 }
        MenuItem {
            objectName: "menuRemoveFromQueue"
            visible: workspace.isQueueDestination
            height: visible ? implicitHeight : 0
            text: Studio.language.t("Remove from Queue", "Kuyruktan Çıkar")
            onTriggered: Studio.browser.removeDisplayedQueueEntry(rowMenu.row)
        }
    }

    // Nothing to list, and why: the library still loading, a search that matches nothing, no favourites
    // yet or an empty list (the words are the browser's).
    Column {
        objectName: "trackEmptyMessage"
        visible: workspace.isEmpty && Studio.browser.emptyState !== "noMusic" && Studio.browser.emptyState !== ""
        anchors.centerIn: parent
        anchors.verticalCenterOffset: heading.height / 2
        width: Math.min(500, parent.width - 40)
        spacing: 12

        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: Studio.browser.emptyState === "loading"
            running: visible
        }
        Text {
            objectName: "trackEmptyTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: Studio.browser.emptyTitle
            color: ZorvGlassTokens.textPrimary
            font.pixelSize: 17
            font.bold: true
        }
        Text {
            width: parent.width
            visible: text.length > 0
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: Studio.browser.emptyHint
            color: ZorvGlassTokens.textSecondary
            font.pixelSize: 13
        }
        ZorvGlassButton {
            objectName: "clearSearchButton"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: Studio.browser.emptyState === "noMatch"
            text: Studio.language.t("Clear Search", "Aramayı Temizle")
            Accessible.name: text
            onClicked: Studio.browser.searchQuery = ""
        }
    }

    // No music at all: an invitation to bring some in.
    Column {
        objectName: "trackEmptyState"
        visible: workspace.isEmpty && Studio.browser.emptyState === "noMusic"
        anchors.centerIn: parent
        anchors.verticalCenterOffset: heading.height / 2
        width: Math.min(500, parent.width - 40)
        spacing: 14

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 78
            height: 78
            radius: 39
            color: Qt.rgba(workspace.accent.r, workspace.accent.g, workspace.accent.b, 0.14)
            SymbolIcon {
                anchors.centerIn: parent
                symbol: "hifispeaker.2.fill"
                size: 34
                color: workspace.accent
            }
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: Studio.language.t("Your Hi-Res Audiophile Vault Awaits", "Hi-Res Odyofil Kütüphaneniz Hazır")
            color: ZorvGlassTokens.textPrimary
            font.pixelSize: 19
            font.bold: true
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: Studio.language.t("Add your FLAC, ALAC, WAV, AIFF, MP3, or M4A music folders — or generate a genuine 96 kHz / 24-bit Lossless WAV demo track with synced lyrics to test the 10-Band EQ & 32-Band FFT Spectrum right away.",
                                    "FLAC, ALAC, WAV, AIFF, MP3 veya M4A müzik klasörlerinizi ekleyin — ya da 10-Bant EQ ve 32-Bant FFT Spektrumunu anında test etmek için senkron şarkı sözlü 96 kHz / 24-bit Kayıpsız WAV demo parçası üretin.")
            color: ZorvGlassTokens.textSecondary
            font.pixelSize: 13
            lineHeight: 1.15
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12
            ZorvPrimaryButton {
                objectName: "emptyDemoButton"
                enabled: !Studio.isGeneratingDemo
                text: Studio.isGeneratingDemo ? Studio.language.t("Making the Demo…", "Demo Hazırlanıyor…")
                                              : Studio.language.t("Generate Sample Lossless WAV", "Örnek Kayıpsız WAV Üret")
                Accessible.name: text
                icon.source: "qrc:/zorvmusic/symbols/waveform.badge.plus.svg"
                onClicked: Studio.generateAndPlaySampleHiResTrack()
            }
            ZorvGlassButton {
                objectName: "emptyAddFolderButton"
                text: Studio.language.t("Add Music Folder", "Müzik Klasörü Ekle")
                Accessible.name: text
                icon.source: "qrc:/zorvmusic/symbols/folder.badge.plus.svg"
                onClicked: Studio.addWatchedFolderViaPanel()
            }
            ZorvGlassButton {
                objectName: "emptyOpenFilesButton"
                text: Studio.language.t("Open Audio Files", "Ses Dosyası Aç")
                Accessible.name: text
                icon.source: "qrc:/zorvmusic/symbols/doc.badge.plus.svg"
                onClicked: Studio.importAudioFilesViaPanel()
            }
        }
    }
}
