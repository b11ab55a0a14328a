import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sarn.Account
import Sarn.Chrome

// The account sheet over the window: the signed-out screens of its phase, or the signed-in
// panel, and the close button. Every decision is the sheet model's; texts from the service are
// shown as plain text.
Item {
    id: root

    required property SarnAccountAuthSheet sheet
    // The application's appearance, as the window that shows the sheet has it.
    required property bool dark
    readonly property color ink: dark ? "white" : "black"
    readonly property color secondaryInk: dark ? Qt.rgba(1, 1, 1, 0.56) : Qt.rgba(0, 0, 0, 0.54)
    readonly property bool busy: sheet.loadingAction !== ""

    // Taps on the backdrop go nowhere beneath it.
    MouseArea { anchors.fill: parent; onClicked: {} }
    // Escape closes the sheet, signed in or not, whatever it shows.
    Shortcut {
        sequence: "Escape"
        onActivated: root.sheet.dismiss()
    }
    Rectangle { anchors.fill: parent; color: Qt.rgba(0, 0, 0, 0.35) }

    Rectangle {
        id: card
        objectName: "accountSheetCard"
        anchors.centerIn: parent
        width: sheet.isSignedIn ? Math.min(592, Math.max(520, root.width - 28))
                                : Math.min(sheet.phase === "signInEmail" ? 500 : 520,
                                           Math.max(430, root.width - 28))
        height: sheet.isSignedIn ? Math.min(616, Math.max(500, root.height - 28))
                                 : screens.implicitHeight + 100
        radius: 24
        color: dark ? Qt.rgba(0.075, 0.075, 0.08, 0.97) : Qt.rgba(0.965, 0.962, 0.95, 0.97)
        border.color: dark ? Qt.rgba(1, 1, 1, 0.14) : Qt.rgba(0, 0, 0, 0.12)

        ColumnLayout {
            id: screens
            visible: !sheet.isSignedIn
            anchors { left: parent.left; right: parent.right; top: parent.top }
            anchors.leftMargin: 44; anchors.rightMargin: 44; anchors.topMargin: 60
            spacing: 16

            // E-mail and sign-up screens: the Google button, whose sign-in runs in the desktop's
            // browser, and its hint while it waits.
            Button {
                id: googleButton
                objectName: "accountGoogleButton"
                readonly property bool waiting: sheet.loadingAction === "google"
                visible: sheet.phase === "signInEmail" || sheet.phase === "signUpDetails"
                text: waiting ? "Waiting for Google..." : "Continue with Google"
                enabled: !root.busy
                Layout.alignment: Qt.AlignHCenter
                Layout.minimumWidth: waiting ? 226 : 194
                implicitHeight: 50
                leftPadding: 18; rightPadding: 18
                ToolTip.visible: hovered
                ToolTip.text: text
                Accessible.name: text
                onClicked: sheet.startGoogleSignIn()
                contentItem: Row {
                    spacing: 10
                    anchors.centerIn: parent
                    GoogleGlyph { width: 19; height: 19; anchors.verticalCenter: parent.verticalCenter }
                    Label {
                        text: googleButton.text; textFormat: Text.PlainText
                        color: Qt.rgba(ink.r, ink.g, ink.b, root.busy ? 0.72 : 0.92)
                        font.pixelSize: 14; font.weight: Font.DemiBold
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    BusyIndicator { running: googleButton.waiting; visible: running; width: 18; height: 18
                                    anchors.verticalCenter: parent.verticalCenter }
                }
                background: Rectangle { radius: 25; color: Qt.rgba(ink.r, ink.g, ink.b, googleButton.hovered ? 0.12 : 0.075); border.color: Qt.rgba(ink.r, ink.g, ink.b, 0.18) }
            }
            Label {
                objectName: "accountGoogleHint"
                visible: googleButton.waiting
                text: "Approve the Google prompt to continue."; textFormat: Text.PlainText
                color: Qt.rgba(ink.r, ink.g, ink.b, 0.48); font.pixelSize: 12
                Layout.alignment: Qt.AlignHCenter
            }
            Label {
                visible: sheet.phase === "signInEmail" || sheet.phase === "signUpDetails"
                text: "or"; textFormat: Text.PlainText; color: Qt.rgba(ink.r, ink.g, ink.b, 0.42)
                Layout.alignment: Qt.AlignHCenter
            }
            RowLayout {
                visible: sheet.phase === "signUpDetails"
                spacing: 10
                AuthField {
                    objectName: "accountFirstNameField"; placeholderText: "First Name"
                    text: sheet.firstName; onTextEdited: sheet.firstName = text
                }
                AuthField {
                    objectName: "accountLastNameField"; placeholderText: "Last name"
                    text: sheet.lastName; onTextEdited: sheet.lastName = text
                }
            }
            AuthField {
                id: emailField
                objectName: "accountEmailField"
                visible: ["signInEmail", "signInPassword", "signUpDetails"].includes(sheet.phase)
                placeholderText: "Your Email"
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                text: sheet.email
                onTextEdited: sheet.email = text
                onAccepted: {
                    if (sheet.phase === "signInEmail") sheet.continueWithEmailCode()
                    else if (sheet.phase === "signUpDetails") sheet.submitSignUp()
                    else passwordField.forceActiveFocus()
                }
                Component.onCompleted: forceActiveFocus()
            }
            AuthField {
                id: passwordField
                objectName: "accountPasswordField"
                visible: sheet.phase === "signInPassword"
                placeholderText: "Password"
                echoMode: sheet.isPasswordVisible ? TextInput.Normal : TextInput.Password
                inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                text: sheet.password
                onTextEdited: sheet.password = text
                onAccepted: sheet.submitPassword()
            }
            // The code screens: the code as typed or pasted; six digits submit by themselves.
            ColumnLayout {
                visible: sheet.phase === "code" || (sheet.phase === "secondFactor")
                spacing: 7
                Label {
                    visible: sheet.phase === "secondFactor"
                    text: sheet.secondFactorTitle; textFormat: Text.PlainText
                    font.pixelSize: 22; font.weight: Font.DemiBold; color: ink
                    Layout.alignment: Qt.AlignHCenter
                }
                Label {
                    visible: sheet.phase === "secondFactor"
                    text: sheet.secondFactorSubtitle; textFormat: Text.PlainText
                    wrapMode: Text.Wrap; horizontalAlignment: Text.AlignHCenter
                    color: secondaryInk; Layout.fillWidth: true
                }
                AuthField {
                    id: codeField
                    objectName: "accountCodeField"
                    placeholderText: sheet.isBackupCodeSelected ? "Backup code" : "6-digit code"
                    inputMethodHints: sheet.isBackupCodeSelected ? Qt.ImhNone : Qt.ImhDigitsOnly
                    font.pixelSize: 22; horizontalAlignment: TextInput.AlignHCenter
                    text: sheet.code
                    onVisibleChanged: if (visible) forceActiveFocus()
                    onTextEdited: {
                        sheet.code = text
                        if (!sheet.isBackupCodeSelected && sheet.emailCodeDigits.length === 6 && !root.busy) {
                            if (sheet.phase === "code") sheet.submitEmailCode()
                            else sheet.submitSecondFactor()
                        }
                    }
                    onAccepted: sheet.phase === "code" ? sheet.submitEmailCode() : sheet.submitSecondFactor()
                }
                Label {
                    visible: sheet.phase === "code"
                    text: "We sent a verification code to"; textFormat: Text.PlainText
                    font.weight: Font.DemiBold; color: ink; Layout.alignment: Qt.AlignHCenter
                }
                Label {
                    visible: sheet.phase === "code"
                    text: sheet.normalizedEmail; textFormat: Text.PlainText
                    color: ink; elide: Text.ElideMiddle; Layout.alignment: Qt.AlignHCenter
                }
            }
            AuthButton {
                id: primaryButton
                objectName: "accountPrimaryButton"
                visible: sheet.phase !== "code" && !(sheet.phase === "secondFactor" && !sheet.isBackupCodeSelected)
                text: {
                    switch (sheet.phase) {
                    case "signInEmail": return "Continue with email code"
                    case "signInPassword": return sheet.loadingAction === "password" ? "Signing in..." : "Sign in"
                    case "signUpDetails": return "Create account with email"
                    default: return sheet.loadingAction === "verifySecondFactor" ? "Verifying..." : "Verify"
                    }
                }
                enabled: {
                    if (root.busy) return false
                    switch (sheet.phase) {
                    case "signInEmail": return sheet.normalizedEmail !== ""
                    case "signInPassword": return sheet.normalizedEmail !== "" && sheet.password !== ""
                    case "signUpDetails": return sheet.normalizedEmail !== "" && sheet.firstName.trim() !== "" && sheet.lastName.trim() !== ""
                    default: return sheet.canVerifySecondFactor
                    }
                }
                onClicked: {
                    switch (sheet.phase) {
                    case "signInEmail": sheet.continueWithEmailCode(); break
                    case "signInPassword": sheet.submitPassword(); break
                    case "signUpDetails": sheet.submitSignUp(); break
                    default: sheet.submitSecondFactor()
                    }
                }
                // Only this button's own action spins it: the Google sign-in leaves it idle.
                BusyIndicator { running: root.busy && sheet.loadingAction !== "google"; visible: running; width: 22; height: 22
                                anchors.verticalCenter: parent.verticalCenter; anchors.right: parent.right; anchors.rightMargin: 14 }
            }
            Label {
                visible: sheet.phase === "signUpDetails"
                textFormat: Text.StyledText
                objectName: "accountTermsLine"
                text: "By continuing, you agree to the <a href='terms-of-use'>Terms of Use</a> and <a href='privacy-policy'>Privacy Policy.</a>"
                onLinkActivated: (link) => sheet.openExternalLink(link)
                color: Qt.rgba(ink.r, ink.g, ink.b, 0.46); font.pixelSize: 12
                linkColor: ChromeMetrics.linkColor(root.dark)
                Layout.alignment: Qt.AlignHCenter
            }
            Label {
                objectName: "accountErrorLine"
                visible: sheet.errorMessage !== ""
                text: sheet.errorMessage; textFormat: Text.PlainText
                color: dark ? Qt.rgba(1, 0.23, 0.19, 0.88) : Qt.rgba(1, 0.23, 0.19, 0.82)
                wrapMode: Text.Wrap; horizontalAlignment: Text.AlignHCenter; Layout.fillWidth: true
            }
            Flow {
                Layout.alignment: Qt.AlignHCenter
                spacing: 7
                AuthLink {
                    visible: sheet.phase === "signInEmail"; text: "Use password instead"
                    onClicked: sheet.usePasswordInstead()
                }
                AuthLink {
                    visible: sheet.phase === "signInPassword"; text: "Use email code instead"
                    onClicked: sheet.switchPhase("signInEmail")
                }
                AuthLink {
                    visible: sheet.phase === "code" || (sheet.phase === "secondFactor" && sheet.selectedFactorSendsCode)
                    text: sheet.loadingAction === "resendSecondFactorCode" ? "Sending..." : "Send a new code"
                    onClicked: sheet.phase === "code" ? sheet.resendCodeTapped() : sheet.resendSecondFactorCodeTapped()
                }
                Repeater {
                    model: sheet.phase === "secondFactor" ? sheet.otherSecondFactorTitles : []
                    AuthLink { required property string modelData; required property int index
                               text: modelData; onClicked: sheet.chooseSecondFactor(index) }
                }
                AuthLink {
                    objectName: "accountStartOverLink"
                    visible: sheet.phase === "code" || sheet.phase === "secondFactor"; text: "Start over"
                    onClicked: sheet.resetAuthFlow(true)
                }
            }
            RowLayout {
                visible: sheet.phase === "signInEmail" || sheet.phase === "signUpDetails"
                Layout.alignment: Qt.AlignHCenter
                spacing: 8
                Label {
                    text: sheet.phase === "signInEmail" ? "First time here?" : "Already have an account?"
                    textFormat: Text.PlainText; color: Qt.rgba(ink.r, ink.g, ink.b, 0.46)
                }
                AuthLink {
                    text: sheet.phase === "signInEmail" ? "Create an account" : "Sign in"
                    onClicked: sheet.switchPhase(sheet.phase === "signInEmail" ? "signUpDetails" : "signInEmail")
                }
            }
            // Without a keyring the sign-in lasts this run alone: said before the user signs in.
            Label {
                objectName: "accountCredentialStoreNote"
                visible: text !== ""
                text: sheet.credentialStoreNote; textFormat: Text.PlainText
                color: secondaryInk; font.pixelSize: 12
                wrapMode: Text.Wrap; horizontalAlignment: Text.AlignHCenter; Layout.fillWidth: true
            }
        }

        // The signed-in panel.
        Flickable {
            objectName: "accountPanel"
            visible: sheet.isSignedIn
            anchors.fill: parent
            anchors.margins: 24
            contentHeight: panel.implicitHeight
            clip: true
            ColumnLayout {
                id: panel
                width: parent.width
                spacing: 14
                Label { text: "Account"; textFormat: Text.PlainText; font.pixelSize: 24; font.weight: Font.DemiBold; color: ink }
                Label { text: "Profile"; textFormat: Text.PlainText; color: secondaryInk; font.weight: Font.DemiBold }
                AccountCard {
                    Column {
                        Label { objectName: "accountProfileName"; text: sheet.profileDisplayName; textFormat: Text.PlainText; color: ink; font.weight: Font.DemiBold }
                        Label { objectName: "accountProfileEmail"; text: sheet.profileSecondLine; textFormat: Text.PlainText; color: secondaryInk }
                    }
                }
                Label { visible: sheet.panelState !== "bare"; text: "Credits"; textFormat: Text.PlainText; color: secondaryInk; font.weight: Font.DemiBold }
                AccountCard {
                    visible: sheet.panelState === "loading"
                    Row { spacing: 10; BusyIndicator { running: true; width: 20; height: 20 }
                          Label { text: "Loading account..."; textFormat: Text.PlainText; color: secondaryInk } }
                }
                AccountCard {
                    objectName: "accountMonthlyCard"
                    visible: sheet.panelState === "loaded"
                    Column {
                        width: parent.width; spacing: 8
                        Label { text: "Monthly Credits  " + (sheet.accountFigures.remainingText || ""); textFormat: Text.PlainText; color: ink; font.weight: Font.DemiBold }
                        Rectangle {
                            width: parent.width; height: 8; radius: 4
                            color: dark ? Qt.rgba(1, 1, 1, 0.14) : Qt.rgba(0, 0, 0, 0.10)
                            Rectangle {
                                height: 8; radius: 4; color: dark ? Qt.rgba(1, 1, 1, 0.88) : Qt.rgba(0, 0, 0, 0.82)
                                width: sheet.monthlyCreditsFillWidth(sheet.accountFigures.monthlyIncluded || 0, sheet.accountFigures.monthlyUsed || 0, parent.width)
                            }
                        }
                        Label { text: sheet.accountFigures.spentText || ""; textFormat: Text.PlainText; color: secondaryInk; font.pixelSize: 12 }
                    }
                }
                AccountCard {
                    visible: sheet.panelState === "loaded" && sheet.accountFigures.showsFree === true
                    Label { text: "Free Credits  " + (sheet.accountFigures.freeRemaining || ""); textFormat: Text.PlainText; color: ink; font.weight: Font.DemiBold }
                }
                AccountCard {
                    visible: sheet.panelState === "loaded" && sheet.accountFigures.showsPurchased === true
                    Label { text: "Extra Credits  " + (sheet.accountFigures.purchasedRemaining || ""); textFormat: Text.PlainText; color: ink; font.weight: Font.DemiBold }
                }
                Label { visible: sheet.panelState === "loaded"; text: "Library"; textFormat: Text.PlainText; color: secondaryInk; font.weight: Font.DemiBold }
                AccountCard {
                    visible: sheet.panelState === "loaded"
                    Label { objectName: "accountLibraryFigure"; text: "My Sarns  " + (sheet.accountFigures.libraryFigure || ""); textFormat: Text.PlainText; color: ink; font.weight: Font.DemiBold }
                }
                Label { visible: sheet.errorMessage !== ""; text: sheet.errorMessage; textFormat: Text.PlainText; color: "#e0443a"; wrapMode: Text.Wrap; Layout.fillWidth: true; horizontalAlignment: Text.AlignHCenter }
                Label { visible: sheet.accountErrorMessage !== ""; text: sheet.accountErrorMessage; textFormat: Text.PlainText; color: "#e8912d"; wrapMode: Text.Wrap; Layout.fillWidth: true; horizontalAlignment: Text.AlignHCenter }
                Button {
                    objectName: "accountSignOutButton"
                    Layout.alignment: Qt.AlignHCenter
                    text: sheet.loadingAction === "signOut" ? "Signing out..." : "Sign out"
                    enabled: !root.busy && sheet.panelState !== "loading"
                    onClicked: sheet.signOutTapped()
                }
            }
        }

        RoundButton {
            objectName: "accountCloseButton"
            anchors { top: parent.top; right: parent.right; topMargin: 18; rightMargin: 18 }
            width: 42; height: 42
            text: "\u2715"
            ToolTip.visible: hovered; ToolTip.text: "Close"
            Accessible.name: "Close"
            onClicked: sheet.dismiss()
            contentItem: Label { text: parent.text; textFormat: Text.PlainText; color: ink; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
            background: Rectangle { radius: 21; color: Qt.rgba(ink.r, ink.g, ink.b, parent.hovered ? 0.15 : 0.08); border.color: Qt.rgba(ink.r, ink.g, ink.b, 0.18) }
        }
    }

    // The G of the Google mark, drawn: four arcs turned 10 degrees and the bar.
    component GoogleGlyph: Canvas {
        onPaint: {
            const ctx = getContext("2d")
            const size = Math.min(width, height)
            const line = 0.16 * size
            const x0 = (width - size) / 2, y0 = (height - size) / 2
            ctx.reset()
            ctx.lineWidth = line
            const turn = 2 * Math.PI, tilt = 10 * Math.PI / 180
            const arcs = [[0.02, 0.25, Qt.rgba(0.25, 0.52, 0.96, 1)], [0.25, 0.47, Qt.rgba(0.20, 0.66, 0.32, 1)],
                          [0.47, 0.62, Qt.rgba(0.98, 0.74, 0.15, 1)], [0.62, 0.92, Qt.rgba(0.91, 0.24, 0.20, 1)]]
            ctx.lineCap = "round"
            for (const [from, to, colour] of arcs) {
                ctx.strokeStyle = colour
                ctx.beginPath()
                ctx.arc(x0 + size / 2, y0 + size / 2, size / 2, from * turn + tilt, to * turn + tilt, false)
                ctx.stroke()
            }
            ctx.lineCap = "square"
            ctx.strokeStyle = arcs[0][2]
            ctx.beginPath()
            ctx.moveTo(x0 + 0.52 * size, y0 + 0.52 * size)
            ctx.lineTo(x0 + 0.9 * size, y0 + 0.52 * size)
            ctx.stroke()
        }
    }
    component AuthField: TextField {
        Layout.fillWidth: true
        implicitHeight: 50
        color: Qt.rgba(ink.r, ink.g, ink.b, 0.9)
        placeholderTextColor: Qt.rgba(ink.r, ink.g, ink.b, 0.38)
        enabled: !root.busy || activeFocus
        background: Rectangle { radius: 25; color: Qt.rgba(ink.r, ink.g, ink.b, 0.075); border.color: Qt.rgba(ink.r, ink.g, ink.b, parent.activeFocus ? 0.18 : 0.075) }
    }
    component AuthButton: Button {
        Layout.fillWidth: true
        implicitHeight: 50
        contentItem: Label { text: parent.text; textFormat: Text.PlainText; color: Qt.rgba(ink.r, ink.g, ink.b, parent.enabled ? 0.92 : 0.3); horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter; font.weight: Font.DemiBold }
        background: Rectangle { radius: 25; color: Qt.rgba(ink.r, ink.g, ink.b, parent.hovered ? 0.15 : 0.08); border.color: Qt.rgba(ink.r, ink.g, ink.b, 0.3) }
    }
    component AuthLink: AbstractButton {
        enabled: !root.busy
        implicitWidth: linkLabel.implicitWidth + 12
        implicitHeight: linkLabel.implicitHeight + 8
        contentItem: Label { id: linkLabel; text: parent.text; textFormat: Text.PlainText; color: Qt.rgba(ink.r, ink.g, ink.b, parent.enabled ? 0.9 : 0.28); horizontalAlignment: Text.AlignHCenter }
    }
    component AccountCard: Rectangle {
        default property alias content: holder.data
        Layout.fillWidth: true
        implicitHeight: Math.max(64, holder.childrenRect.height + 28)
        radius: 14
        color: dark ? Qt.rgba(1, 1, 1, 0.06) : Qt.rgba(0, 0, 0, 0.034)
        border.color: dark ? Qt.rgba(1, 1, 1, 0.11) : Qt.rgba(0, 0, 0, 0.075)
        Item { id: holder; anchors.fill: parent; anchors.margins: 14 }
    }
}
