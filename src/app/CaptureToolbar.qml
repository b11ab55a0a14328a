import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Viewer

// The capture capsule of the top bar: the still button and the record button, each present when
// its kind of capture is allowed, and the saved badge beside them. A right click opens its menu:
// the capture folder, and the capture settings (the settings window on its capture section).
TopBarCapsule {
    id: toolbar

    required property EditorTopBarModel topBarModel
    required property WindowCapture capture
    property color chromeColor: "white"
    readonly property bool isMenuPresented: menu.visible
    readonly property bool isBusyRecording: capture.state.isRecordingVideo
                                            || capture.state.isSavingRecording

    width: buttons.implicitWidth + 14
    height: topBarModel.toolbarHeight
    overlayColor: topBarModel.toolbarOverlayColor
    strokeColor: topBarModel.toolbarStrokeColor
    shadowColor: topBarModel.toolbarShadowColor
    isDark: topBarModel.isDarkInterface

    Row {
        id: buttons
        x: 7
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        TopBarButton {
            id: stillButton
            objectName: "stillCaptureButton"
            visible: toolbar.capture.allowsStillCapture
            systemName: "camera.fill"
            helpText: "Capture still"
            chromeColor: toolbar.chromeColor
            enabled: !toolbar.isBusyRecording
            onClicked: toolbar.capture.captureStill()
        }

        TopBarButton {
            id: recordButton
            objectName: "recordButton"
            visible: toolbar.capture.allowsVideoCapture
            systemName: toolbar.capture.state.isSavingRecording ? "clock"
                        : toolbar.capture.state.isRecordingVideo ? "stop.fill" : "video.fill"
            helpText: toolbar.capture.state.isRecordingVideo
                      ? "Stop recording" : "Record " + toolbar.capture.recordingFormatTitle
            chromeColor: toolbar.chromeColor
            isActive: toolbar.capture.state.isRecordingVideo
            enabled: !toolbar.capture.state.isSavingRecording
            onClicked: toolbar.capture.toggleRecording()
        }
    }

    // Below the capsule while a recording runs or is written out; nothing otherwise.
    Loader {
        objectName: "recordingStatusPill"
        anchors.right: parent.right
        anchors.top: parent.bottom
        anchors.topMargin: 8
        active: toolbar.isBusyRecording
        sourceComponent: RecordingStatusPill {
            isSaving: toolbar.capture.state.isSavingRecording
            elapsed: toolbar.capture.state.recordingElapsed
        }
    }

    // The saved badge, up and to the right of the button its capture came from.
    CaptureFeedbackBadge {
        objectName: "captureFeedbackBadge"
        readonly property Item button: toolbar.capture.state.captureFeedbackSymbolName === "video.fill"
                                       ? recordButton : stillButton
        z: 2
        x: buttons.x + button.x + button.width / 2 + 15 - width / 2
        y: buttons.y + button.y + button.height / 2 - 15 - height / 2
        shown: toolbar.capture.state.hasCaptureFeedback
        title: toolbar.capture.state.captureFeedbackTitle
    }

    // The capsule's context menu, where it was clicked.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: (mouse) => {
            menu.x = Math.min(mouse.x, toolbar.width) - menu.width + 8
            menu.y = mouse.y + 6
            menu.open()
        }
    }

    TopBarPopup {
        id: menu
        objectName: "captureToolbarMenu"
        width: 244
        topPadding: 10
        bottomPadding: 10
        isDark: toolbar.isDark
        contentItem: Column {
            leftPadding: 8
            TopBarMenuRow {
                objectName: "changeCaptureDestinationRow"
                title: "Change Destination..."
                systemName: "folder"
                chromeColor: toolbar.chromeColor
                available: !toolbar.isBusyRecording
                onCloseRequested: menu.close()
                onActivated: toolbar.capture.changeCaptureDestination()
            }
            TopBarMenuRow {
                objectName: "captureSettingsRow"
                title: "Capture Settings..."
                systemName: "gearshape"
                chromeColor: toolbar.chromeColor
                available: toolbar.capture.canOpenCaptureSettings
                onCloseRequested: menu.close()
                onActivated: toolbar.capture.openCaptureSettings()
            }
        }
    }
}
