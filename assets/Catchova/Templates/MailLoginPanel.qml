import QtQuick
import Catchova
// The drawn looks name their parts (ids), so their background is built at once, not deferred.
// qmllint disable deferred-property-id

// The mail panel of the login screen: address and password, the login button, new
// registration and the forgotten-password link.
LoginUseMail {
    id: panel
    objectName: "mailPanel"
    implicitHeight: column.height + 40
    m_LoginCaption: addressCaption
    m_PasswordCaption: passwordCaption
    m_LoginInputField: addressInput
    m_PasswordInputField: passwordInput
    m_LinkRemind: remindLink
    m_LinkRemindText: remindText
    m_Login: loginButton
    m_LoginTitle: loginButton
    m_SignUp: signUpButton
    m_SignUpText: signUpButton

    readonly property real fieldWidth: Math.min(900, width - 120)

    component InputBox: Rectangle {
        id: box
        property alias input: field
        property alias inputName: field.objectName
        property alias echoMode: field.echoMode
        property alias inputMethodHints: field.inputMethodHints
        property bool inputEnabled: true
        // What a screen reader calls the field: its caption.
        property string fieldName
        signal returnPressed()
        height: 140
        radius: Theme.fieldRadius
        color: Theme.field
        border.width: field.activeFocus ? 5 : 3
        border.color: field.activeFocus ? Theme.brand : Theme.divider
        TextInput {
            id: field
            anchors.fill: parent
            anchors.leftMargin: 44
            anchors.rightMargin: 44
            verticalAlignment: TextInput.AlignVCenter
            enabled: box.inputEnabled
            clip: true
            color: Theme.textStrong
            selectionColor: Theme.brandPale
            font.pixelSize: Theme.emphasisSize
            activeFocusOnTab: true
            Accessible.role: Accessible.EditableText
            Accessible.name: box.fieldName
            Accessible.passwordEdit: echoMode === TextInput.Password
            onAccepted: box.returnPressed()
        }
        MouseArea {
            anchors.fill: parent
            enabled: box.inputEnabled
            onClicked: field.forceActiveFocus()
        }
    }

    Column {
        id: column
        width: parent.width
        y: 20
        spacing: 26

        Text {
            id: addressCaption
            x: (parent.width - panel.fieldWidth) / 2
            width: panel.fieldWidth
            wrapMode: Text.WordWrap
            color: Theme.textMuted
            font.pixelSize: Theme.fieldSize
            font.bold: true
        }
        InputBox {
            id: addressBox
            anchors.horizontalCenter: parent.horizontalCenter
            width: panel.fieldWidth
            inputEnabled: panel.inputShown
            onReturnPressed: panel.onFieldReturn(addressBox.input)
            inputName: "mailAddressField"
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
            fieldName: addressCaption.text
        }
        Text {
            id: passwordCaption
            x: (parent.width - panel.fieldWidth) / 2
            width: panel.fieldWidth
            wrapMode: Text.WordWrap
            color: Theme.textMuted
            font.pixelSize: Theme.fieldSize
            font.bold: true
        }
        InputBox {
            id: passwordBox
            anchors.horizontalCenter: parent.horizontalCenter
            width: panel.fieldWidth
            inputEnabled: panel.inputShown
            onReturnPressed: panel.onFieldReturn(passwordBox.input)
            inputName: "mailPasswordField"
            // What is typed stays hidden.
            echoMode: TextInput.Password
            inputMethodHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
            fieldName: passwordCaption.text
        }
        Item { width: 1; height: 20 }
        LoginButton {
            id: loginButton
            objectName: "mailLoginButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: panel.fieldWidth
            buttonColor: Theme.brand; textColor: Theme.textOnBrand
            onClicked: panel.onLoginButton()
        }
        LoginButton {
            id: signUpButton
            objectName: "mailSignUpButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: panel.fieldWidth
            outlined: true; textColor: Theme.textStrong
            onClicked: panel.onSignUpButton()
        }
        TapButton {
            id: remindLink
            objectName: "mailRemindLink"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(panel.fieldWidth, remindText.implicitWidth + 40)
            height: 132
            Accessible.role: Accessible.Link
            text: remindText.text
            onClicked: panel.onRemindLink()
            background: Item {
                Text {
                    id: remindText
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, panel.fieldWidth)
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    color: Theme.brand
                    font.pixelSize: Theme.fieldSize
                    font.underline: true
                }
            }
        }
    }

    readonly property alias addressInput: addressBox.input
    readonly property alias passwordInput: passwordBox.input
}
