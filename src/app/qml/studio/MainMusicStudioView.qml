import QtQuick
import QtQuick.Controls.Fusion
import Zorv.Design
import ZorvMusic 1.0
import "../components"
import "../workspaces"

// The studio window's content: header, sidebar and the destination's workspace, the transport bar,
// the toast, and the new-playlist dialog. Audio files dropped on it are opened, folders watched.
Item {
    id: view

    property alias header: header
    readonly property string destination: Studio.browser.selectedDestination

    ZorvGroundBackground {
        anchors.fill: parent
    }

    Column {
        anchors.fill: parent

        StudioHeaderBar {
            id: header
            width: parent.width
            onVersionBadgeClicked: Studio.browser.selectSidebarDestination("settings")
        }
        Rectangle { width: parent.width; height: 1; color: ZorvGlassTokens.borderSubtle }

        Row {
            width: parent.width
            height: parent.height - header.height - 1 - transport.height

            StudioSidebarView {
                objectName: "sidebar"
                width: 236
                height: parent.height
                onNewPlaylistRequested: newPlaylistDialog.open()
            }
            Rectangle { width: 1; height: parent.height; color: ZorvGlassTokens.borderSubtle }

            Loader {
                id: workspace
                objectName: "workspace"
                width: parent.width - 237
                height: parent.height
                source: view.workspaceFor(view.destination)
            }
        }

        GlassTransportBarView {
            id: transport
            objectName: "transportBar"
            width: parent.width
        }
    }

    // Which view shows a destination.
    function workspaceFor(destination) {
        switch (destination) {
        case "albums": return "qrc:/zorvmusic/workspaces/AlbumsGridWorkspaceView.qml"
        case "artists": return "qrc:/zorvmusic/workspaces/ArtistsWorkspaceView.qml"
        case "lyrics": return "qrc:/zorvmusic/workspaces/SyncedLyricsView.qml"
        case "batchTagEditor": return "qrc:/zorvmusic/workspaces/BatchTagEditorView.qml"
        case "duplicateFinder": return "qrc:/zorvmusic/workspaces/DuplicateFinderView.qml"
        case "dacAndEQ": return "qrc:/zorvmusic/workspaces/DACAndEQStudioView.qml"
        case "settings": return "qrc:/zorvmusic/workspaces/MusicSettingsView.qml"
        default: return "qrc:/zorvmusic/workspaces/TrackLibraryWorkspaceView.qml"
        }
    }

    ZorvToastBanner {
        objectName: "toast"
        anchors.horizontalCenter: parent.horizontalCenter
        y: Studio.toasts.isShown ? view.height - 102 - height : view.height
        opacity: Studio.toasts.isShown ? 1 : 0
        visible: opacity > 0
        message: Studio.toasts.text
        isError: Studio.toasts.isError
        successIcon: "qrc:/zorvmusic/symbols/checkmark.circle.fill.svg"
        errorIcon: "qrc:/zorvmusic/symbols/exclamationmark.triangle.fill.svg"
        Behavior on y { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
        Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
    }

    NewPlaylistDialog {
        id: newPlaylistDialog
    }

    DropArea {
        objectName: "dropArea"
        anchors.fill: parent
        keys: ["text/uri-list"]
        onDropped: (drop) => {
            if (!drop.hasUrls)
                return
            Studio.openDroppedURLs(drop.urls)
            drop.acceptProposedAction()
        }
    }

    Shortcut {
        sequence: "Space"
        onActivated: Studio.player.togglePlayPause()
    }
    Shortcut {
        sequence: StandardKey.Find
        onActivated: { header.searchField.forceActiveFocus(); header.searchField.selectAll() }
    }
}
