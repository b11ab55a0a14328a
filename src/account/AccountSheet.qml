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

    // The dimmed backdrop: a click on it closes the sheet, as its close button does, and
    // reaches nothing beneath.
    MouseArea {
        objectName: "accountSheetBackdrop"
        anchors.fill: parent
        onClicked: sheet.dismiss()
    }
    // Escape closes the sheet, signed in or not, whatever it shows.
    Shortcut {
        sequence: "Escape"
        onActivated: root.sheet.dismiss()
    }
    Rectangle { anchors.fill: parent; color: dark ? Qt.rgba(0, 0, 0, 0.26) : Qt.rgba(1, 1, 1, 0.34) }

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

        // A click on the card's empty parts stays on the card.
        MouseArea { anchors.fill: parent }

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
            // The password, masked unless its reveal button shows it; the button leaves the caret
            // in the entry.
            Rectangle {
                id: passwordRow
                visible: sheet.phase === "signInPassword"
                Layout.fillWidth: true
                implicitHeight: 50
                radius: 25
                readonly property bool hovered: passwordHover.hovered
                color: Qt.rgba(ink.r, ink.g, ink.b, dark ? 0.075 : 0.045)
                border.color: Qt.rgba(ink.r, ink.g, ink.b, hovered || passwordField.activeFocus ? 0.18 : 0.075)
                Behavior on border.color { ColorAnimation { duration: 140; easing.type: Easing.OutQuad } }
                HoverHandler { id: passwordHover }
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 18
                    anchors.rightMargin: 7
                    spacing: 8
                    TextField {
                        id: passwordField
                        objectName: "accountPasswordField"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        leftPadding: 0
                        rightPadding: 0
                        placeholderText: "Password"
                        echoMode: sheet.isPasswordVisible ? TextInput.Normal : TextInput.Password
                        inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                        font.pixelSize: 14
                        color: Qt.rgba(ink.r, ink.g, ink.b, 0.9)
                        placeholderTextColor: Qt.rgba(ink.r, ink.g, ink.b, dark ? 0.38 : 0.36)
                        enabled: !root.busy || activeFocus
                        background: null
                        text: sheet.password
                        onTextEdited: sheet.password = text
                        onAccepted: sheet.submitPassword()
                    }
                    AbstractButton {
                        id: revealButton
                        objectName: "accountPasswordRevealButton"
                        readonly property string help: sheet.isPasswordVisible ? "Hide password" : "Show password"
                        Layout.preferredWidth: 38
                        Layout.preferredHeight: 38
                        focusPolicy: Qt.NoFocus
                        ToolTip.visible: hovered
                        ToolTip.text: help
                        Accessible.name: help
                        contentItem: Item {
                            SymbolImage {
                                anchors.centerIn: parent
                                name: sheet.isPasswordVisible ? "eye.slash.fill" : "eye.fill"
                                size: 15
                                color: Qt.rgba(ink.r, ink.g, ink.b, passwordRow.hovered ? 0.82 : 0.58)
                            }
                        }
                        onClicked: {
                            sheet.isPasswordVisible = !sheet.isPasswordVisible
                            passwordField.forceActiveFocus()
                        }
                    }
                }
            }
            // The second-factor screen's title and what it asks for.
            ColumnLayout {
                visible: sheet.phase === "secondFactor"
                Layout.fillWidth: true
                Layout.bottomMargin: 2
                spacing: 7
                Label {
                    objectName: "accountSecondFactorTitle"
                    text: sheet.secondFactorTitle; textFormat: Text.PlainText
                    font.pixelSize: 22; font.weight: Font.DemiBold
                    color: Qt.rgba(ink.r, ink.g, ink.b, 0.94)
                    Layout.alignment: Qt.AlignHCenter
                }
                Label {
                    text: sheet.secondFactorSubtitle; textFormat: Text.PlainText
                    font.pixelSize: 14
                    wrapMode: Text.Wrap; horizontalAlignment: Text.AlignHCenter
                    color: secondaryInk; Layout.fillWidth: true
                }
            }
            // The code screens' six boxes: digits typed or pasted; the sixth submits by itself.
            AuthCodeInput {
                id: codeInput
                sheet: root.sheet
                dark: root.dark
                busy: root.busy
                visible: sheet.phase === "code" || (sheet.phase === "secondFactor" && !sheet.isBackupCodeSelected)
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: 440
                onSubmitted: sheet.phase === "code" ? sheet.submitEmailCode() : sheet.submitSecondFactor()
            }
            ColumnLayout {
                visible: sheet.phase === "code"
                Layout.fillWidth: true
                spacing: 5
                Label {
                    text: "We sent a verification code to"; textFormat: Text.PlainText
                    font.pixelSize: 15; font.weight: Font.DemiBold
                    color: Qt.rgba(ink.r, ink.g, ink.b, 0.92)
                    horizontalAlignment: Text.AlignHCenter; Layout.fillWidth: true
                }
                Label {
                    objectName: "accountCodeAddress"
                    text: sheet.normalizedEmail; textFormat: Text.PlainText
                    font.pixelSize: 15
                    color: dark ? Qt.rgba(1, 1, 1, 0.94) : Qt.rgba(0, 0, 0, 0.82)
                    // One line: a long address shrinks a little, then loses its middle.
                    fontSizeMode: Text.HorizontalFit; minimumPixelSize: 11
                    elide: Text.ElideMiddle
                    horizontalAlignment: Text.AlignHCenter; Layout.fillWidth: true
                }
            }
            AuthField {
                id: backupCodeField
                objectName: "accountBackupCodeField"
                visible: sheet.phase === "secondFactor" && sheet.isBackupCodeSelected
                placeholderText: "Backup code"
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                text: sheet.code
                // A moment later, as the sheet focuses a screen's field: the method menu that
                // chose the backup code gives the keyboard back as it closes.
                onVisibleChanged: if (visible) backupFocus.start()
                onTextEdited: sheet.code = text
                onAccepted: sheet.submitSecondFactor()
                Timer { id: backupFocus; interval: 120; onTriggered: backupCodeField.forceActiveFocus() }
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
            // The legal footer: its two links underlined in the sheet's ink, a little darker than
            // the words around them (drawn opaque over the card, so its contrast is what shows).
            Label {
                visible: sheet.phase === "signUpDetails"
                textFormat: Text.StyledText
                objectName: "accountTermsLine"
                text: "By continuing, you agree to the <a href='terms-of-use'>Terms of Use</a> and <a href='privacy-policy'>Privacy Policy.</a>"
                onLinkActivated: (link) => sheet.openExternalLink(link)
                color: Qt.rgba(ink.r, ink.g, ink.b, 0.46); font.pixelSize: 12
                linkColor: Qt.tint(card.color, Qt.rgba(ink.r, ink.g, ink.b, 0.56))
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 10
                Layout.maximumWidth: parent.width
                Layout.alignment: Qt.AlignHCenter
                HoverHandler { cursorShape: parent.hoveredLink ? Qt.PointingHandCursor : Qt.ArrowCursor }
            }
            Label {
                objectName: "accountErrorLine"
                visible: sheet.errorMessage !== ""
                text: sheet.errorMessage; textFormat: Text.PlainText
                color: dark ? Qt.rgba(1, 0.23, 0.19, 0.88) : Qt.rgba(1, 0.23, 0.19, 0.82)
                wrapMode: Text.Wrap; horizontalAlignment: Text.AlignHCenter; Layout.fillWidth: true
            }
            Flow {
                visible: sheet.phase === "signInEmail" || sheet.phase === "signInPassword"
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
            }
            // The code screens' links: a new code, the switch to another method (a link for
            // one, a menu for more) and "Start over", with "or" between them. The items stay
            // made while the screen shows (the sheet tells of every change at once): only what
            // shows of them follows the sheet.
            Row {
                id: codeLinks
                objectName: "accountCodeLinks"
                readonly property string links: sheet.phase === "code" ? "resend or startOver"
                                                                       : sheet.secondFactorLinks.join(" ")
                readonly property bool resends: links.indexOf("resend") >= 0
                readonly property bool switches: links.indexOf("switch") >= 0
                // The other methods, one a line: a text, so that an equal list changes nothing.
                readonly property string methodTitles: sheet.otherSecondFactorTitles.join("\n")
                readonly property bool switchesByMenu: switches && methodTitles.indexOf("\n") >= 0
                visible: sheet.phase === "code" || sheet.phase === "secondFactor"
                Layout.alignment: Qt.AlignHCenter
                spacing: 7
                AuthLink {
                    objectName: "accountResendLink"
                    visible: codeLinks.resends
                    anchors.verticalCenter: parent.verticalCenter
                    text: sheet.loadingAction === "resendSecondFactorCode" ? "Sending..." : "Send a new code"
                    onClicked: sheet.phase === "code" ? sheet.resendCodeTapped() : sheet.resendSecondFactorCodeTapped()
                }
                OrWord { visible: codeLinks.resends && codeLinks.switches }
                AuthLink {
                    objectName: "accountMethodLink"
                    visible: codeLinks.switches && !codeLinks.switchesByMenu
                    anchors.verticalCenter: parent.verticalCenter
                    text: sheet.secondFactorSwitchTitle
                    onClicked: sheet.chooseSecondFactor(0)
                }
                // Two or more other methods: "Use another method" opens their menu.
                AuthLink {
                    id: menuButton
                    objectName: "accountMethodMenuButton"
                    visible: codeLinks.switchesByMenu
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Use another method"
                    onClicked: methodMenu.open()
                    Menu {
                        id: methodMenu
                        // The method chosen: taken once the menu has closed, since the choice
                        // changes the list of other methods the menu shows.
                        property int chosen: -1
                        objectName: "accountMethodMenu"
                        y: menuButton.height + 4
                        onClosed: {
                            const index = chosen
                            chosen = -1
                            if (index >= 0)
                                sheet.chooseSecondFactor(index)
                        }
                        Instantiator {
                            model: codeLinks.methodTitles === "" ? [] : codeLinks.methodTitles.split("\n")
                            delegate: MenuItem {
                                id: methodItem
                                required property string modelData
                                required property int index
                                objectName: "accountMethodMenuItem-" + index
                                text: modelData
                                contentItem: Label {
                                    text: methodItem.text; textFormat: Text.PlainText
                                    font.pixelSize: 14; color: methodItem.palette.windowText
                                    verticalAlignment: Text.AlignVCenter
                                }
                                onTriggered: methodMenu.chosen = index
                            }
                            onObjectAdded: (index, object) => methodMenu.insertItem(index, object)
                            onObjectRemoved: (index, object) => methodMenu.removeItem(object)
                        }
                    }
                }
                OrWord { visible: codeLinks.resends || codeLinks.switches }
                AuthLink {
                    objectName: "accountStartOverLink"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Start over"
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
                    accent: true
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

    component OrWord: Label {
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        text: "or"; textFormat: Text.PlainText; font.pixelSize: 14
        color: Qt.rgba(ink.r, ink.g, ink.b, 0.42)
    }

    component AuthField: TextField {
        Layout.fillWidth: true
        implicitHeight: 50
        leftPadding: 18
        rightPadding: 18
        font.pixelSize: 14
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
    // A button that reads like a link: its capsule shows only under the pointer, which lifts it.
    component AuthLink: AbstractButton {
        id: link
        property bool accent: false
        enabled: !root.busy
        hoverEnabled: true
        // Reached by Tab; a click leaves the keyboard where it was (in the code boxes, say).
        focusPolicy: Qt.TabFocus
        font.pixelSize: 14
        leftPadding: 6; rightPadding: 6; topPadding: 4; bottomPadding: 4
        implicitWidth: linkLabel.implicitWidth + leftPadding + rightPadding
        implicitHeight: linkLabel.implicitHeight + topPadding + bottomPadding
        transform: Translate { y: link.hovered ? -1 : 0; Behavior on y { NumberAnimation { duration: 160 } } }
        background: Rectangle {
            radius: height / 2
            scale: link.hovered ? 1 : 0.84
            color: link.hovered ? Qt.rgba(ink.r, ink.g, ink.b, dark ? 0.12 : 0.065) : "transparent"
            border.width: link.hovered ? 1 : 0
            border.color: Qt.rgba(ink.r, ink.g, ink.b, dark ? 0.2 : 0.12)
            Behavior on scale { NumberAnimation { duration: 180; easing.type: Easing.OutBack } }
        }
        contentItem: Label {
            id: linkLabel
            text: link.text; textFormat: Text.PlainText
            font: link.font
            color: Qt.rgba(ink.r, ink.g, ink.b,
                           !link.enabled ? 0.28
                                         : link.accent ? (link.hovered ? 0.98 : 0.9)
                                                       : (link.hovered ? 0.94 : 0.84))
            horizontalAlignment: Text.AlignHCenter
        }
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
