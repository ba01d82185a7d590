import QtQuick
import QtQuick.Window
import Mivora

Window {
    id: window
    // The preferred size, shrunk to fit smaller screens.
    width: Math.min(1100, Screen.desktopAvailableWidth)
    height: Math.min(760, Screen.desktopAvailableHeight)
    minimumWidth: 360
    minimumHeight: 520
    visible: true
    title: "Mivora"
    color: Theme.paper

    // The screens; overlays blur this layer behind their glass.
    Item {
        id: screens
        anchors.fill: parent
        Loader {
            anchors.fill: parent
            sourceComponent: Services.prefs.onboarded ? shell : welcome
        }
    }
    Component {
        id: welcome
        Welcome { onDone: Services.prefs.onboarded = true }
    }
    Component {
        id: shell
        Shell {}
    }
    // For a few frames after the shell appears: the overlays' first entrance is then smooth.
    Loader {
        id: warmUp
        property int frames: 0
        active: Services.prefs.onboarded && frames < 3
        sourceComponent: WarmUp { target: screens }
        Connections {
            target: window
            enabled: warmUp.active
            function onFrameSwapped() { ++warmUp.frames }
        }
    }
    // Notices show above every screen and sheet.
    NoticeHost {
        anchors.fill: parent
        z: 1000
    }
}
