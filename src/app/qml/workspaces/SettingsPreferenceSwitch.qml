import QtQuick
import Zorv.Design
import ZorvMusic 1.0

// One on/off preference of the settings page: shows the configuration's value and sets it through the
// controller, named by its configuration key.
ZorvSwitch {
    id: row

    required property string preference
    required property bool value

    objectName: "preference_" + preference
    checked: value
    onToggled: {
        Studio.settings.setPreference(preference, checked)
        checked = Qt.binding(() => row.value)
    }
}
