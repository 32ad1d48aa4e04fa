import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import QtQuick.Templates as T
import Zorv.Design
import ZorvMusic 1.0
import "../components"

// The device studio: the signal path from the file to the output with its verdict, the ten-band
// equaliser with its presets, every output of the sound server and the direct outputs beside them.
// Each control is one controller call; the devices are listed again each time the studio is shown.
Item {
    id: studio

    readonly property color accent: ZorvGlassTokens.accent
    readonly property bool onPipeWire: Studio.output.soundServerName === "PipeWire"
    readonly property int cardPadding: 16
    readonly property color stateColour: {
        switch (Studio.output.signalPathState) {
        case "bitPerfectMatch": return ZorvGlassTokens.success
        case "dspActiveMatch": return studio.accent
        case "upsampling":
        case "downsampling": return ZorvGlassTokens.warning
        default: return ZorvGlassTokens.textSecondary
        }
    }

    objectName: "dacAndEQStudio"
    anchors.fill: parent

    function t(en, tr) { return Studio.language.t(en, tr) }
    function faded(colour, alpha) { return Qt.rgba(colour.r, colour.g, colour.b, alpha) }

    Component.onCompleted: Studio.output.refreshDevices()

    Flickable {
        id: scroller
        objectName: "dacStudioScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        ColumnLayout {
            id: content
            x: 20
            y: 20
            width: scroller.width - 40
            spacing: 18

            // ---- header ----
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        objectName: "dacStudioTitle"
                        Layout.fillWidth: true
                        text: studio.t("Audio Signal Path, DAC & 10-Band EQ Studio", "Ses Sinyal Yolu, DAC & 10-Bant EQ Stüdyosu")
                        elide: Text.ElideRight
                        color: ZorvGlassTokens.textPrimary
                        font.pixelSize: 18
                        font.bold: true
                    }
                    Text {
                        objectName: "dacStudioSubtitle"
                        Layout.fillWidth: true
                        text: studio.onPipeWire
                              ? studio.t("PipeWire hardware sample-rate inspector + zero-compromise 10-band parametric equalizer (32 Hz – 16 kHz).",
                                         "PipeWire donanım örnekleme hızı denetçisi + 10-bant parametrik ekolayzer (32 Hz – 16 kHz).")
                              : studio.t("PulseAudio hardware sample-rate inspector + zero-compromise 10-band parametric equalizer (32 Hz – 16 kHz).",
                                         "PulseAudio donanım örnekleme hızı denetçisi + 10-bant parametrik ekolayzer (32 Hz – 16 kHz).")
                        wrapMode: Text.WordWrap
                        color: ZorvGlassTokens.textSecondary
                        font.pixelSize: 12
                    }
                }
                ZorvGlassButton {
                    objectName: "refreshDACsButton"
                    text: studio.t("Refresh DACs", "DAC'ları Yenile")
                    Accessible.name: text
                    icon.source: "qrc:/zorvmusic/symbols/arrow.clockwise.svg"
                    onClicked: Studio.output.refreshDevices()
                }
            }

            // ---- signal path ----
            ZorvGlassCard {
                objectName: "signalPathCard"
                Layout.fillWidth: true
                padding: studio.cardPadding
                implicitHeight: signalColumn.implicitHeight + 2 * padding

                ColumnLayout {
                    id: signalColumn
                    width: parent.width
                    spacing: 14

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        CardHeading {
                            symbol: "point.3.connected.trianglepath.dotted"
                            text: studio.t("Live Audiophile Signal Path", "Canlı Odyofil Sinyal Yolu")
                        }
                        Rectangle {
                            objectName: "signalPathBadge"
                            implicitWidth: badgeRow.implicitWidth + 20
                            implicitHeight: badgeRow.implicitHeight + 8
                            radius: height / 2
                            color: studio.faded(studio.stateColour, 0.16)
                            Row {
                                id: badgeRow
                                anchors.centerIn: parent
                                spacing: 6
                                Rectangle {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 8
                                    height: 8
                                    radius: 4
                                    color: studio.stateColour
                                }
                                Text {
                                    objectName: "signalPathBadgeText"
                                    text: Studio.output.signalPathBadgeText
                                    color: studio.stateColour
                                    font.pixelSize: 11
                                    font.bold: true
                                }
                            }
                        }
                        Item { Layout.fillWidth: true }
                        GlassToggleSwitch {
                            objectName: "followFileRateSwitch"
                            visible: studio.onPipeWire
                            text: studio.t("Follow the File's Rate", "Dosyanın Hızını İzle")
                            checked: Studio.settings.followsFileRate
                            onToggled: Studio.settings.setFollowsFileRate(checked)
                        }
                        ZorvGlassButton {
                            objectName: "verifyBitPerfectButton"
                            enabled: !Studio.output.isVerifying
                            text: studio.t("Verify Bit-Perfect", "Bit-Perfect Doğrula")
                            Accessible.name: text
                            icon.source: "qrc:/zorvmusic/symbols/checkmark.seal.fill.svg"
                            onClicked: Studio.output.verifyBitPerfect()
                        }
                        ZorvPrimaryButton {
                            objectName: "rateMatchButton"
                            visible: Studio.output.offersRateMatch
                            text: Studio.output.rateMatchText
                            Accessible.name: text
                            icon.source: "qrc:/zorvmusic/symbols/lock.fill.svg"
                            onClicked: Studio.output.matchSampleRateToCurrentTrack()
                        }
                    }

                    RowLayout {
                        objectName: "signalPathStages"
                        Layout.fillWidth: true
                        spacing: 10
                        Repeater {
                            model: Studio.output.signalPathStages
                            delegate: RowLayout {
                                id: stage
                                required property int index
                                required property string stepLabel
                                required property string title
                                required property string subtitle
                                required property bool isActive

                                Layout.fillWidth: true
                                Layout.preferredWidth: 100
                                spacing: 10
                                SymbolIcon {
                                    visible: stage.index > 0
                                    symbol: "arrow.right"
                                    size: 14
                                    color: ZorvGlassTokens.textMuted
                                }
                                Rectangle {
                                    objectName: "signalPathStage:" + stage.index
                                    Layout.fillWidth: true
                                    implicitHeight: stageColumn.implicitHeight + 24
                                    radius: 10
                                    color: ZorvGlassTokens.surface1
                                    border.width: 1
                                    border.color: stage.isActive ? studio.faded(studio.accent, 0.4) : ZorvGlassTokens.borderSubtle
                                    ColumnLayout {
                                        id: stageColumn
                                        x: 12
                                        y: 12
                                        width: parent.width - 24
                                        spacing: 4
                                        Text {
                                            Layout.fillWidth: true
                                            text: stage.stepLabel
                                            elide: Text.ElideRight
                                            color: stage.isActive ? studio.accent : ZorvGlassTokens.textMuted
                                            font.pixelSize: 10
                                            font.bold: true
                                            font.family: "monospace"
                                        }
                                        Text {
                                            objectName: "signalPathStageTitle:" + stage.index
                                            Layout.fillWidth: true
                                            text: stage.title
                                            elide: Text.ElideRight
                                            color: ZorvGlassTokens.textPrimary
                                            font.pixelSize: 13
                                            font.weight: Font.DemiBold
                                        }
                                        Text {
                                            objectName: "signalPathStageSubtitle:" + stage.index
                                            Layout.fillWidth: true
                                            text: stage.subtitle
                                            elide: Text.ElideRight
                                            color: ZorvGlassTokens.textSecondary
                                            font.pixelSize: 11
                                            font.family: "monospace"
                                        }
                                    }
                                }
                            }
                        }
                    }

                    // The last proof of the path, with when it was taken.
                    Text {
                        objectName: "verificationText"
                        visible: text.length > 0
                        Layout.fillWidth: true
                        text: Studio.output.verificationText
                        wrapMode: Text.WordWrap
                        color: Studio.output.verificationState === "bitPerfect" ? ZorvGlassTokens.success
                             : Studio.output.verificationState === "altered" || Studio.output.verificationState === "failed"
                               ? ZorvGlassTokens.warning : ZorvGlassTokens.textSecondary
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                    }

                    // A direct path: what stands between, or that nothing does.
                    Text {
                        objectName: "directPathText"
                        visible: text.length > 0
                        Layout.fillWidth: true
                        text: Studio.output.directPathText
                        wrapMode: Text.WordWrap
                        color: ZorvGlassTokens.textSecondary
                        font.pixelSize: 12
                    }

                    // The player's volume is a stage of its own while it scales the samples.
                    RowLayout {
                        objectName: "volumeStageNotice"
                        visible: Studio.output.offersUnityVolume
                        Layout.fillWidth: true
                        spacing: 10
                        SymbolIcon {
                            symbol: "speaker.wave.2.fill"
                            size: 14
                            color: studio.accent
                        }
                        Text {
                            objectName: "volumeNoteText"
                            Layout.fillWidth: true
                            text: Studio.output.volumeNoteText
                            wrapMode: Text.WordWrap
                            color: ZorvGlassTokens.textSecondary
                            font.pixelSize: 12
                        }
                        ZorvGlassButton {
                            objectName: "unityVolumeButton"
                            text: Studio.output.unityVolumeText
                            Accessible.name: text
                            icon.source: "qrc:/zorvmusic/symbols/speaker.wave.3.fill.svg"
                            onClicked: Studio.player.setVolume(1)
                        }
                    }
                }
            }

            // ---- equaliser ----
            ZorvGlassCard {
                objectName: "equaliserCard"
                Layout.fillWidth: true
                padding: studio.cardPadding
                implicitHeight: eqColumn.implicitHeight + 2 * padding

                ColumnLayout {
                    id: eqColumn
                    width: parent.width
                    spacing: 14

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        CardHeading {
                            symbol: "slider.vertical.3"
                            text: studio.t("10-Band Parametric Equalizer", "10-Bant Parametrik Ekolayzer")
                        }
                        GlassToggleSwitch {
                            objectName: "eqEnabledSwitch"
                            text: studio.t("Active", "Aktif")
                            checked: Studio.equalizer.enabled
                            onToggled: Studio.equalizer.setEnabled(checked)
                        }
                        Item { Layout.fillWidth: true }
                        ZorvGlassButton {
                            objectName: "eqResetFlatButton"
                            text: studio.t("Reset Flat", "Düz Sıfırla")
                            Accessible.name: text
                            onClicked: Studio.equalizer.resetToFlat()
                        }
                    }

                    ZorvFlowLayout {
                        objectName: "eqPresetRow"
                        Layout.fillWidth: true
                        implicitWidth: 200
                        spacing: 7
                        lineSpacing: 7
                        Repeater {
                            model: Studio.equalizer.presets
                            delegate: ZorvGlassButton {
                                required property string rawValue
                                required property string name
                                required isActive
                                objectName: "eqPreset:" + rawValue
                                text: name
                                Accessible.name: name
                                Accessible.checkable: true
                                Accessible.checked: isActive
                                onClicked: Studio.equalizer.applyPreset(rawValue)
                            }
                        }
                    }

                    RowLayout {
                        objectName: "eqSliderRow"
                        Layout.fillWidth: true
                        Layout.topMargin: 6
                        spacing: 10
                        EQSliderColumn {
                            objectName: "eqPreamp"
                            Layout.alignment: Qt.AlignBottom
                            Layout.preferredWidth: 40
                            label: "PRE"
                            gainDB: Studio.equalizer.preampDB
                            valueText: Studio.equalizer.preampText
                            tint: ZorvGlassTokens.warning
                            isLit: Studio.equalizer.enabled
                            onMoved: (gain) => Studio.equalizer.setPreamp(gain)
                        }
                        Rectangle {
                            Layout.alignment: Qt.AlignBottom
                            Layout.bottomMargin: 8
                            width: 1
                            height: 140
                            color: ZorvGlassTokens.borderSubtle
                        }
                        Repeater {
                            model: Studio.equalizer.bandList
                            delegate: EQSliderColumn {
                                required property int band
                                required label
                                required gainDB
                                required valueText
                                objectName: "eqBand:" + band
                                Layout.alignment: Qt.AlignBottom
                                Layout.fillWidth: true
                                tint: studio.accent
                                isLit: Studio.equalizer.enabled
                                onMoved: (gain) => Studio.equalizer.setBand(band, gain)
                            }
                        }
                    }
                }
            }

            // ---- output devices ----
            ZorvGlassCard {
                objectName: "outputDevicesCard"
                Layout.fillWidth: true
                padding: studio.cardPadding
                implicitHeight: deviceColumn.implicitHeight + 2 * padding

                ColumnLayout {
                    id: deviceColumn
                    width: parent.width
                    spacing: 12

                    CardHeading {
                        symbol: "hifispeaker.fill"
                        text: studio.onPipeWire ? studio.t("PipeWire Hardware Output Devices / DACs", "PipeWire Donanım Ses Çıkışları / DAC")
                                                : studio.t("PulseAudio Hardware Output Devices / DACs", "PulseAudio Donanım Ses Çıkışları / DAC")
                    }
                    Text {
                        objectName: "noOutputDevicesText"
                        visible: Studio.output.devices.count === 0
                        text: studio.t("No audio output devices detected.", "Ses çıkış cihazı algılanamadı.")
                        color: ZorvGlassTokens.textSecondary
                        font.pixelSize: 13
                    }
                    Repeater {
                        model: Studio.output.devices
                        delegate: Rectangle {
                            id: device
                            required property int index
                            required property string uid
                            required property string name
                            required property string transportSymbol
                            required property string transportLabel
                            required property string ratesText
                            required property bool isDefault
                            required property bool supportsHiRes

                            objectName: "outputDevice:" + uid
                            Layout.fillWidth: true
                            implicitHeight: deviceRow.implicitHeight + 22
                            radius: 10
                            color: isDefault ? studio.faded(studio.accent, 0.14) : ZorvGlassTokens.surface1
                            border.width: 1
                            border.color: isDefault ? studio.faded(studio.accent, 0.55) : ZorvGlassTokens.borderSubtle

                            RowLayout {
                                id: deviceRow
                                x: 11
                                y: 11
                                width: parent.width - 22
                                spacing: 12
                                Item {
                                    Layout.preferredWidth: 30
                                    Layout.preferredHeight: 24
                                    SymbolIcon {
                                        objectName: "outputDeviceIcon:" + device.uid
                                        anchors.centerIn: parent
                                        symbol: device.transportSymbol
                                        size: 22
                                        color: device.isDefault ? studio.accent : ZorvGlassTokens.textSecondary
                                    }
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 3
                                    Row {
                                        id: nameRow
                                        Layout.fillWidth: true
                                        spacing: 8
                                        Text {
                                            objectName: "outputDeviceName:" + device.uid
                                            anchors.verticalCenter: parent.verticalCenter
                                            // As wide as the name; elided only when the badges would not fit beside it.
                                            width: Math.min(implicitWidth, nameRow.width - badges.width - nameRow.spacing)
                                            text: device.name
                                            elide: Text.ElideRight
                                            color: ZorvGlassTokens.textPrimary
                                            font.pixelSize: 14
                                            font.weight: Font.DemiBold
                                        }
                                        Row {
                                            id: badges
                                            anchors.verticalCenter: parent.verticalCenter
                                            spacing: 8
                                            Capsule {
                                                text: device.transportLabel
                                                textColour: ZorvGlassTokens.textSecondary
                                                fill: ZorvGlassTokens.surface2
                                            }
                                            Capsule {
                                                visible: device.supportsHiRes
                                                text: "HI-RES DAC"
                                                textColour: "black"
                                                fill: ZorvGlassTokens.hiResGold
                                                font.weight: Font.Black
                                            }
                                        }
                                    }
                                    Text {
                                        objectName: "outputDeviceRates:" + device.uid
                                        Layout.fillWidth: true
                                        text: device.ratesText
                                        elide: Text.ElideRight
                                        color: ZorvGlassTokens.textSecondary
                                        font.pixelSize: 11
                                        font.family: "monospace"
                                    }
                                }
                                Row {
                                    objectName: "activeOutputLabel:" + device.uid
                                    visible: device.isDefault && Studio.output.directOutputUID.length === 0
                                    spacing: 5
                                    SymbolIcon {
                                        anchors.verticalCenter: parent.verticalCenter
                                        symbol: "checkmark.circle.fill"
                                        size: 13
                                        color: ZorvGlassTokens.success
                                    }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: studio.t("Active Output", "Aktif Çıkış")
                                        color: ZorvGlassTokens.success
                                        font.pixelSize: 11
                                        font.weight: Font.DemiBold
                                    }
                                }
                                ZorvGlassButton {
                                    objectName: "useOutputButton:" + device.uid
                                    visible: !device.isDefault || Studio.output.directOutputUID.length > 0
                                    text: studio.t("Use Output", "Çıkışı Seç")
                                    Accessible.name: text + " " + device.name
                                    onClicked: Studio.output.selectDevice(device.index)
                                }
                            }
                        }
                    }
                }
            }

            // ---- direct outputs ----
            ZorvGlassCard {
                objectName: "directOutputsCard"
                Layout.fillWidth: true
                padding: studio.cardPadding
                implicitHeight: directColumn.implicitHeight + 2 * padding

                ColumnLayout {
                    id: directColumn
                    width: parent.width
                    spacing: 12

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        CardHeading {
                            Layout.fillWidth: true
                            symbol: "cable.connector"
                            text: studio.t("Direct Outputs (ALSA, without the sound server)", "Doğrudan Çıkışlar (ALSA, ses sunucusu olmadan)")
                        }
                        GlassToggleSwitch {
                            objectName: "softwareVolumeSwitch"
                            text: studio.t("Software Volume", "Yazılım Ses Düzeyi")
                            checked: Studio.settings.softwareVolumeEnabled
                            onToggled: Studio.settings.setSoftwareVolumeEnabled(checked)
                        }
                        ZorvGlassButton {
                            objectName: "useSoundServerButton"
                            visible: Studio.output.directOutputUID.length > 0
                            text: studio.t("Use the Sound Server", "Ses Sunucusunu Kullan")
                            Accessible.name: text
                            onClicked: Studio.output.selectSoundServer()
                        }
                    }
                    Text {
                        objectName: "noDirectOutputsText"
                        visible: Studio.output.directOutputs.count === 0
                        Layout.fillWidth: true
                        text: studio.t("No sound card playback devices found.", "Ses kartı çalma aygıtı bulunamadı.")
                        wrapMode: Text.WordWrap
                        color: ZorvGlassTokens.textSecondary
                        font.pixelSize: 13
                    }
                    Repeater {
                        model: Studio.output.directOutputs
                        delegate: Rectangle {
                            id: direct
                            required property string uid
                            required property string name
                            required property string ratesText
                            required property string formatsText
                            required property bool hasHardwareVolume
                            required property bool isBusy
                            required property string statusText
                            required property bool isSelected
                            required property int index

                            objectName: "directOutput:" + uid
                            Layout.fillWidth: true
                            implicitHeight: directRow.implicitHeight + 22
                            radius: 10
                            color: isSelected ? studio.faded(studio.accent, 0.14) : ZorvGlassTokens.surface1
                            border.width: 1
                            border.color: isSelected ? studio.faded(studio.accent, 0.55) : ZorvGlassTokens.borderSubtle

                            RowLayout {
                                id: directRow
                                x: 11
                                y: 11
                                width: parent.width - 22
                                spacing: 12
                                Item {
                                    Layout.preferredWidth: 30
                                    Layout.preferredHeight: 24
                                    SymbolIcon {
                                        anchors.centerIn: parent
                                        symbol: direct.isBusy && !direct.isSelected ? "lock.fill" : "hifispeaker.fill"
                                        size: 20
                                        color: direct.isSelected ? studio.accent : ZorvGlassTokens.textSecondary
                                    }
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 3
                                    Row {
                                        id: directNameRow
                                        Layout.fillWidth: true
                                        spacing: 8
                                        Text {
                                            objectName: "directOutputName:" + direct.uid
                                            anchors.verticalCenter: parent.verticalCenter
                                            width: Math.min(implicitWidth, directNameRow.width - uidCapsule.width - directNameRow.spacing)
                                            text: direct.name
                                            elide: Text.ElideRight
                                            color: ZorvGlassTokens.textPrimary
                                            font.pixelSize: 14
                                            font.weight: Font.DemiBold
                                        }
                                        Capsule {
                                            id: uidCapsule
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: direct.uid
                                            textColour: ZorvGlassTokens.textSecondary
                                            fill: ZorvGlassTokens.surface2
                                        }
                                    }
                                    Text {
                                        objectName: "directOutputFormats:" + direct.uid
                                        Layout.fillWidth: true
                                        visible: text.length > 0
                                        text: [direct.ratesText, direct.formatsText].filter(part => part.length > 0).join("  ·  ")
                                        elide: Text.ElideRight
                                        color: ZorvGlassTokens.textSecondary
                                        font.pixelSize: 11
                                        font.family: "monospace"
                                    }
                                }
                                Text {
                                    objectName: "directOutputStatus:" + direct.uid
                                    Layout.maximumWidth: directRow.width * 0.4
                                    text: direct.statusText
                                    horizontalAlignment: Text.AlignRight
                                    wrapMode: Text.WordWrap
                                    color: direct.isBusy && !direct.isSelected ? ZorvGlassTokens.warning
                                                         : direct.hasHardwareVolume ? ZorvGlassTokens.success : ZorvGlassTokens.textSecondary
                                    font.pixelSize: 11
                                    font.weight: Font.DemiBold
                                }
                                Row {
                                    objectName: "activeDirectOutputLabel:" + direct.uid
                                    visible: direct.isSelected
                                    spacing: 5
                                    SymbolIcon {
                                        anchors.verticalCenter: parent.verticalCenter
                                        symbol: "checkmark.circle.fill"
                                        size: 13
                                        color: ZorvGlassTokens.success
                                    }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: studio.t("Active Output", "Aktif Çıkış")
                                        color: ZorvGlassTokens.success
                                        font.pixelSize: 11
                                        font.weight: Font.DemiBold
                                    }
                                }
                                ZorvGlassButton {
                                    objectName: "useDirectOutputButton:" + direct.uid
                                    visible: !direct.isSelected
                                    text: studio.t("Use Output", "Çıkışı Seç")
                                    Accessible.name: text + " " + direct.name
                                    onClicked: Studio.output.selectDirectOutput(direct.index)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // A card's heading: its symbol and label in the accent.
    component CardHeading: Row {
        property string symbol
        property alias text: label.text
        spacing: 7
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            symbol: parent.symbol
            size: 16
            color: studio.accent
        }
        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            color: studio.accent
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }
    }

    // A small capsule of monospaced text, as the device rows' badges.
    component Capsule: Rectangle {
        property alias text: label.text
        property alias textColour: label.color
        property alias font: label.font
        property color fill
        implicitWidth: label.implicitWidth + 12
        implicitHeight: label.implicitHeight + 4
        radius: height / 2
        color: fill
        Text {
            id: label
            anchors.centerIn: parent
            font.pixelSize: 10
            font.bold: true
            font.family: "monospace"
        }
    }
}
