import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Zorv.Design
import ZorvMusic 1.0
import "../components"

// The settings destination: the watched folders, the preferences (switches, visualizer style, language,
// playlists) and the version and logs screen.
Flickable {
    id: page

    readonly property int padding: 20
    readonly property int headlineSize: 15

    contentWidth: width
    contentHeight: column.implicitHeight + 2 * padding
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

    // A card's heading: an icon and a title.
    component CardHeading: Row {
        property string symbol
        property string text
        spacing: 8
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            symbol: parent.symbol
            size: 16
            color: ZorvGlassTokens.accent
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: parent.text
            color: ZorvGlassTokens.textPrimary
            font.pixelSize: page.headlineSize
            font.weight: Font.DemiBold
        }
    }

    component Divider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: ZorvGlassTokens.borderSubtle
    }

    ColumnLayout {
        id: column
        x: page.padding
        y: page.padding
        width: page.width - 2 * page.padding
        spacing: 18

        ZorvGlassCard {
            objectName: "watchedFoldersCard"
            Layout.fillWidth: true
            implicitHeight: foldersColumn.implicitHeight + 2 * padding

            ColumnLayout {
                id: foldersColumn
                width: parent.width
                spacing: 10

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    CardHeading {
                        symbol: "folder.fill"
                        text: Studio.language.t("Watched Music Folders", "İzlenen Müzik Klasörleri")
                    }
                    Item { Layout.fillWidth: true }
                    ZorvPrimaryButton {
                        objectName: "addFolderButton"
                        text: Studio.language.t("Add Folder", "Klasör Ekle")
                        Accessible.name: text
                        icon.source: "qrc:/zorvmusic/symbols/folder.badge.plus.svg"
                        onClicked: Studio.addWatchedFolderViaPanel()
                    }
                    ZorvGlassButton {
                        objectName: "rescanButton"
                        text: Studio.language.t("Rescan Now", "Şimdi Tara")
                        Accessible.name: text
                        icon.source: "qrc:/zorvmusic/symbols/arrow.clockwise.svg"
                        onClicked: Studio.library.rescan(false)
                    }
                }

                Text {
                    objectName: "noWatchedFoldersText"
                    visible: Studio.settings.watchedFolders.length === 0
                    text: Studio.language.t("No watched folders configured.", "İzlenen klasör tanımlanmadı.")
                    color: ZorvGlassTokens.textMuted
                    font.pixelSize: ZorvGlassTokens.captionFontSize
                }

                Repeater {
                    objectName: "watchedFolderRows"
                    model: Studio.settings.watchedFolders
                    delegate: Rectangle {
                        id: folderRow
                        required property string modelData
                        required property int index
                        objectName: "watchedFolderRow_" + index
                        Layout.fillWidth: true
                        implicitHeight: folderLine.implicitHeight + 16
                        radius: 8
                        color: ZorvGlassTokens.surface1

                        RowLayout {
                            id: folderLine
                            anchors.fill: parent
                            anchors.margins: 8
                            spacing: 8
                            SymbolIcon {
                                symbol: "folder"
                                size: 14
                                color: ZorvGlassTokens.textSecondary
                            }
                            Text {
                                objectName: "watchedFolderPath"
                                Layout.fillWidth: true
                                text: folderRow.modelData
                                color: ZorvGlassTokens.textPrimary
                                font.pixelSize: 12
                                elide: Text.ElideMiddle
                            }
                            Text {
                                objectName: "watchedFolderUnreachable_" + folderRow.index
                                visible: Studio.library.unreachableFolders.indexOf(folderRow.modelData) >= 0
                                text: Studio.language.t("Not reachable · tracks kept", "Erişilemiyor · parçalar korundu")
                                color: ZorvGlassTokens.warning
                                font.pixelSize: ZorvGlassTokens.captionFontSize
                            }
                            SurfaceIconButton {
                                objectName: "removeWatchedFolder_" + folderRow.index
                                iconName: "trash"
                                size: 24
                                tint: ZorvGlassTokens.textSecondary
                                Accessible.name: Studio.language.t("Remove Folder", "Klasörü Kaldır")
                                onClicked: Studio.library.removeWatchedFolder(folderRow.modelData)
                            }
                        }
                    }
                }
            }
        }

        ZorvGlassCard {
            objectName: "preferencesCard"
            Layout.fillWidth: true
            implicitHeight: preferencesColumn.implicitHeight + 2 * padding

            ColumnLayout {
                id: preferencesColumn
                width: parent.width
                spacing: 10

                CardHeading {
                    symbol: "slider.horizontal.3"
                    text: Studio.language.t("Playback, M3U8 Playlists & Preferences", "Oynatma, M3U8 Listeleri & Tercihler")
                }
                SettingsPreferenceSwitch {
                    Layout.fillWidth: true
                    preference: "gaplessEnabled"
                    value: Studio.settings.gaplessEnabled
                    text: Studio.language.t("Gapless Playback (Pre-schedule matching sample-rate next track seamlessly)",
                                            "Kesintisiz Oynatma (Eşleşen sonraki parçayı boşluksuz önceden zamanla)")
                }
                SettingsPreferenceSwitch {
                    Layout.fillWidth: true
                    preference: "showMiniBarOnMinimize"
                    value: Studio.settings.showMiniBarOnMinimize
                    text: Studio.language.t("Show Floating Desktop Mini Bar When Minimized or Closed",
                                            "Pencere Küçültülünce veya Kapatılınca Masaüstünde Mini Bar Göster")
                }
                Divider {}

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    Text {
                        text: Studio.language.t("Audio Visualizer Style", "Ses Gösterge Stili")
                        color: ZorvGlassTokens.textPrimary
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                    }
                    ZorvFlowLayout {
                        objectName: "visualizerStyleButtons"
                        Layout.fillWidth: true
                        spacing: 7
                        lineSpacing: 7
                        Repeater {
                            model: Studio.equalizer.visualizerStyleChoices(Studio.language.code)
                            delegate: ZorvGlassButton {
                                required property var modelData
                                objectName: "visualizerStyle_" + modelData.rawValue
                                text: modelData.name
                                Accessible.name: text
                                icon.source: "qrc:/zorvmusic/symbols/" + modelData.symbolName + ".svg"
                                isActive: Studio.settings.visualizerStyle === modelData.rawValue
                                onClicked: Studio.equalizer.setVisualizerStyle(modelData.rawValue)
                            }
                        }
                    }
                }

                SettingsPreferenceSwitch {
                    Layout.fillWidth: true
                    preference: "startInMenuBarOnly"
                    value: Studio.settings.startInMenuBarOnly
                    text: Studio.language.t("Start in the tray only", "Yalnızca sistem tepsisinde başlat")
                }
                SettingsPreferenceSwitch {
                    Layout.fillWidth: true
                    preference: "hideDockIcon"
                    value: Studio.settings.hideDockIcon
                    text: Studio.language.t("Hide from the taskbar", "Görev çubuğunda gösterme")
                }
                Text {
                    objectName: "hideFromTaskbarHelp"
                    Layout.fillWidth: true
                    text: Studio.language.t("The studio window gets no taskbar entry; the tray icon and the mini bar open it.",
                                            "Stüdyo penceresi görev çubuğunda yer almaz; tepsi simgesi ve mini bar onu açar.")
                    color: ZorvGlassTokens.textSecondary
                    font.pixelSize: ZorvGlassTokens.captionFontSize
                    wrapMode: Text.Wrap
                }
                Text {
                    objectName: "noTrayNote"
                    Layout.fillWidth: true
                    visible: !Studio.isSystemTrayAvailable
                    text: Studio.language.t("This desktop shows no tray icons, so the two options above have no effect: ZorvMusic always opens its studio window, and closing it quits.",
                                            "Bu masaüstü tepsi simgelerini göstermiyor, bu yüzden yukarıdaki iki seçeneğin etkisi yok: ZorvMusic her zaman stüdyo penceresini açar ve pencere kapanınca çıkar.")
                    color: ZorvGlassTokens.warning
                    font.pixelSize: ZorvGlassTokens.captionFontSize
                    wrapMode: Text.Wrap
                }
                Divider {}

                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        objectName: "interfaceLanguageLabel"
                        text: Studio.language.t("Interface Language", "Arayüz Dili")
                        color: ZorvGlassTokens.textPrimary
                        font.pixelSize: 12
                    }
                    Item { Layout.fillWidth: true }
                    ZorvLanguagePicker {
                        objectName: "languagePicker"
                        showTitle: false
                        language: Studio.language.code
                        onLanguageChosen: (code) => Studio.language.select(code)
                    }
                }
                Divider {}

                Row {
                    spacing: 8
                    ZorvGlassButton {
                        objectName: "importPlaylistButton"
                        text: Studio.language.t("Import M3U / M3U8 Playlist", "M3U / M3U8 Liste İçe Aktar")
                        Accessible.name: text
                        icon.source: "qrc:/zorvmusic/symbols/square.and.arrow.down.svg"
                        onClicked: Studio.playlistFiles.importM3UViaPanel()
                    }
                    ZorvGlassButton {
                        objectName: "exportLibraryButton"
                        text: Studio.language.t("Export Library as M3U8", "Kütüphaneyi M3U8 Dışa Aktar")
                        Accessible.name: text
                        icon.source: "qrc:/zorvmusic/symbols/square.and.arrow.up.svg"
                        onClicked: Studio.playlistFiles.exportShownTracksViaPanel()
                    }
                }
            }
        }

        ZorvVersionAndLogsView {
            objectName: "versionAndLogs"
            Layout.fillWidth: true
            appName: "ZorvMusic"
            language: Studio.language.code
            fallbackReleases: Studio.fallbackReleases
        }
    }
}
