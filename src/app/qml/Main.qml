import QtQuick
import QtQuick.Controls.Fusion
import Zorv.Design
import ZorvMusic 1.0
import "studio"

// The studio window: the main menu over the studio's content.
ApplicationWindow {
    id: window

    readonly property color backgroundColor: "#14171c"
    readonly property color barColor: "#1b1f26"

    width: 1240
    height: 790
    minimumWidth: 1020
    minimumHeight: 660
    visible: false
    title: Studio.windowTitle
    color: backgroundColor
    palette.window: barColor
    palette.windowText: ZorvGlassTokens.textPrimary
    palette.base: barColor
    palette.text: ZorvGlassTokens.textPrimary
    palette.button: barColor
    palette.buttonText: ZorvGlassTokens.textPrimary
    palette.highlight: ZorvGlassTokens.accent
    palette.highlightedText: backgroundColor

    menuBar: MenuBar {
        objectName: "mainMenuBar"

        Menu {
            title: MainMenu.titles.applicationMenu
            Action { text: MainMenu.titles.settings; shortcut: "Ctrl+,"; onTriggered: MainMenu.openSettings() }
            MenuSeparator {}
            Action { text: MainMenu.titles.hide; shortcut: "Ctrl+H"; onTriggered: MainMenu.hideStudio() }
            MenuSeparator {}
            Action { text: MainMenu.titles.quit; shortcut: StandardKey.Quit; onTriggered: MainMenu.quit() }
        }
        Menu {
            title: MainMenu.titles.editMenu
            // The edit commands act on the focused text field, which takes their keys itself first.
            Action { text: MainMenu.titles.undo; shortcut: StandardKey.Undo; onTriggered: window.editFocusedText("undo") }
            Action { text: MainMenu.titles.redo; shortcut: StandardKey.Redo; onTriggered: window.editFocusedText("redo") }
            MenuSeparator {}
            Action { text: MainMenu.titles.cut; shortcut: StandardKey.Cut; onTriggered: window.editFocusedText("cut") }
            Action { text: MainMenu.titles.copy; shortcut: StandardKey.Copy; onTriggered: window.editFocusedText("copy") }
            Action { text: MainMenu.titles.paste; shortcut: StandardKey.Paste; onTriggered: window.editFocusedText("paste") }
            Action { text: MainMenu.titles.selectAll; shortcut: StandardKey.SelectAll; onTriggered: window.editFocusedText("selectAll") }
        }
        Menu {
            title: MainMenu.titles.playbackMenu
            Action { objectName: "playPauseAction"; text: MainMenu.playPauseTitle; shortcut: "Ctrl+Alt+P"; onTriggered: MainMenu.togglePlayPause() }
            Action { text: MainMenu.titles.nextTrack; shortcut: "Ctrl+Right"; onTriggered: MainMenu.nextTrack() }
            Action { text: MainMenu.titles.previousTrack; shortcut: "Ctrl+Left"; onTriggered: MainMenu.previousTrack() }
            MenuSeparator {}
            Action { text: MainMenu.titles.openAudioFiles; shortcut: StandardKey.Open; onTriggered: MainMenu.openAudioFiles() }
            Action { text: MainMenu.titles.rescanLibrary; shortcut: "Ctrl+R"; onTriggered: MainMenu.rescanLibrary() }
            MenuSeparator {}
            Action { text: MainMenu.titles.openStudio; shortcut: "Ctrl+Alt+M"; onTriggered: MainMenu.openStudio() }
            Action { text: MainMenu.titles.miniBar; shortcut: "Ctrl+Shift+M"; onTriggered: MainMenu.enterMiniBar() }
        }
        Menu {
            title: MainMenu.titles.windowMenu
            Action { text: MainMenu.titles.minimize; shortcut: "Ctrl+M"; onTriggered: MainMenu.minimizeStudio() }
            Action { text: MainMenu.titles.closeWindow; shortcut: StandardKey.Close; onTriggered: MainMenu.closeStudioWindow() }
        }
    }

    // The focused item does it, or the nearest item holding it that can: the track table for its rows.
    function editFocusedText(command) {
        for (let item = window.activeFocusItem; item; item = item.parent) {
            if (typeof item[command] === "function") {
                item[command]()
                return
            }
        }
    }

    MainMusicStudioView {
        id: studioView
        objectName: "studioView"
        anchors.fill: parent
    }
}
