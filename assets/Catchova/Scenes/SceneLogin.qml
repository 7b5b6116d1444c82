pragma ComponentBehavior: Bound
import QtQuick
import Catchova

// The login menu: the previous way in on top, the social logins, mail, then the guest start.
SceneLogin {
    id: root
    anchors.fill: parent
    m_LoginMenu: menu
    m_LoginUseMail: mailPanel
    m_UseAppleIDButton: appleButton
    m_PrevButton: backButton
    m_HighlightCurrentLoginMethod: highlight

    readonly property bool wide: safe.width > safe.height

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.brand }
            GradientStop { position: 1.0; color: Theme.brandLight }
        }
    }

    // The platform's safe area: the background runs under a notch and a home indicator, the
    // brand and the sheet stay out of them.
    SafeAreaCanvas {
        anchors.fill: parent
        m_Panel: safe
    }

    Item {
        id: safe
        // Placed by the canvas.

        // The brand block: above the sheet in portrait, at the left in landscape, where it also
        // holds the previous way in.
        Item {
            id: brand
            objectName: "loginBrand"
            x: 0; y: 0
            width: root.wide ? safe.width * 0.36 : safe.width
            height: root.wide ? safe.height : sheet.y
            Column {
                id: brandColumn
                anchors.centerIn: parent
                spacing: 24
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 220; height: 220; radius: 56
                    color: Theme.surface
                    Rectangle { x: 106; y: 28; width: 8; height: 76; color: Theme.brand }
                    Rectangle { x: 65; y: 96; width: 90; height: 18; radius: 9; color: Theme.brand }
                    Rectangle { x: 65; y: 103; width: 13; height: 48; radius: 6; color: Theme.brand; rotation: 15 }
                    Rectangle { x: 142; y: 103; width: 13; height: 48; radius: 6; color: Theme.brand; rotation: -15 }
                    Rectangle { x: 83; y: 145; width: 54; height: 54; radius: 27; color: Theme.brandPale }
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Catchova"
                    color: Theme.textOnBrand
                    font.pixelSize: Theme.glyphSize
                    font.bold: true
                }
                Item {
                    id: brandSlot
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: previousPanel.width
                    height: root.wide && previousPanel.visible ? previousPanel.height + 30 : 0
                }
            }
        }

        // The sheet with the ways in.
        Rectangle {
            id: sheet
            objectName: "loginSheet"
            readonly property real wanted: header.height + content.height + 90
            x: root.wide ? brand.width : 40
            width: root.wide ? safe.width - brand.width - 60 : safe.width - 80
            height: root.wide ? Math.min(wanted, safe.height - 80) : Math.min(wanted, safe.height - 600)
            y: root.wide ? (safe.height - height) / 2 : safe.height - height - 90
            radius: 64
            color: Theme.surface

            Item {
                id: header
                width: parent.width
                height: 170
                TapButton {
                    id: backButton
                    objectName: "backButton"
                    visible: false
                    anchors.left: parent.left
                    anchors.leftMargin: 40
                    anchors.verticalCenter: parent.verticalCenter
                    width: 132
                    height: 132
                    text: UiText.table.screen_back
                    ringRadius: 66
                    background: Rectangle {
                        radius: 66
                        color: backButton.pressed ? Theme.field : Theme.surface
                        Text { anchors.fill: parent; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter; fontSizeMode: Text.VerticalFit; text: "‹"; font.pixelSize: Theme.glyphSize; color: Theme.brand; font.bold: true }
                    }
                }
                Text {
                    objectName: "loginTitle"
                    anchors.centerIn: parent
                    width: parent.width - 360
                    horizontalAlignment: Text.AlignHCenter
                    text: root.title
                    color: Theme.textStrong
                    font.pixelSize: Theme.captionSize
                    font.bold: true
                    elide: Text.ElideRight
                }
            }

            Flickable {
                id: scroller
                anchors.top: header.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 40
                clip: true
                contentWidth: width
                contentHeight: content.height
                boundsBehavior: Flickable.StopAtBounds

                Item {
                    id: content
                    width: scroller.width
                    height: menu.visible ? menuColumn.height : mailPanel.height

                    Column {
                        id: menuColumn
                        // With it goes the previous way in, which sits in its slot upright.
                        visible: !root.mailPanelShown
                        width: parent.width
                        spacing: 34
                        Item {
                            id: menuSlot
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: previousPanel.width
                            height: !root.wide && previousPanel.visible && menu.visible ? previousPanel.height : 0
                        }
                        Grid {
                            id: menu
                            objectName: "loginMenu"
                            anchors.horizontalCenter: parent.horizontalCenter
                            columns: root.wide ? 2 : 1
                            columnSpacing: 50
                            rowSpacing: 34
                            readonly property real buttonWidth: root.wide ? Math.min(860, (content.width - 160) / 2)
                                                                          : Math.min(900, content.width - 120)

                            Column {
                                spacing: 30
                                Text {
                                    width: menu.buttonWidth
                                    visible: text !== ""
                                    horizontalAlignment: Text.AlignHCenter
                                    wrapMode: Text.WordWrap
                                    text: root.snsCaptionText
                                    color: Theme.textMuted
                                    font.pixelSize: Theme.fieldSize
                                }
                                LoginButton {
                                    id: lineButton
                                    objectName: "lineButton"
                                    width: menu.buttonWidth
                                    text: root.lineButtonText
                                    buttonColor: Theme.lineGreen; textColor: Theme.textOnBrand; badge: "L"
                                    onClicked: root.onLineButton()
                                }
                                LoginButton {
                                    id: facebookButton
                                    objectName: "facebookButton"
                                    width: menu.buttonWidth
                                    text: root.facebookButtonText
                                    buttonColor: Theme.facebookBlue; textColor: Theme.textOnBrand; badge: "f"
                                    onClicked: root.onFacebookButton()
                                }
                                LoginButton {
                                    id: appleButton
                                    objectName: "appleButton"
                                    width: menu.buttonWidth
                                    visible: root.appleShown
                                    text: root.appleButtonText
                                    buttonColor: Theme.appleBlack; textColor: Theme.textOnBrand; appleLogo: true
                                    onClicked: root.onAppleButton()
                                }
                            }
                            Column {
                                spacing: 30
                                Text {
                                    width: menu.buttonWidth
                                    visible: text !== ""
                                    horizontalAlignment: Text.AlignHCenter
                                    wrapMode: Text.WordWrap
                                    text: root.loginCaptionText
                                    color: Theme.textMuted
                                    font.pixelSize: Theme.fieldSize
                                }
                                LoginButton {
                                    id: mailButton
                                    objectName: "mailButton"
                                    width: menu.buttonWidth
                                    text: root.mailButtonText
                                    outlined: true; textColor: Theme.textStrong; badge: "@"
                                    onClicked: root.onMailButton()
                                }
                                Rectangle { width: menu.buttonWidth; height: 3; color: Theme.divider }
                                Text {
                                    width: menu.buttonWidth
                                    visible: text !== ""
                                    horizontalAlignment: Text.AlignHCenter
                                    wrapMode: Text.WordWrap
                                    text: root.notLoginCaptionText
                                    color: Theme.textMuted
                                    font.pixelSize: Theme.fieldSize
                                }
                                LoginButton {
                                    id: guestButton
                                    objectName: "guestButton"
                                    width: menu.buttonWidth
                                    text: root.guestButtonText
                                    buttonColor: Theme.brand; textColor: Theme.textOnBrand
                                    onClicked: root.onGuestButton()
                                }
                            }
                        }
                    }

                    // The mail panel: address, password, login, registration, reminder.
                    MailLoginPanel {
                        id: mailPanel
                        visible: false
                        width: parent.width
                        height: implicitHeight
                    }
                }
            }
        }

        HighlightCurrentLoginMethod {
            id: highlight
            objectName: "highlight"
            m_PreviousLoginPanel: previousPanel
            m_PreviousLoginMethodCaption: previousCaption
            m_LoginButtonList: [
                LoginButtonImage { m_LoginType: 2; m_Button: prevLine; m_LinkedButton: lineButton },
                LoginButtonImage { m_LoginType: 1; m_Button: prevFacebook; m_LinkedButton: facebookButton },
                LoginButtonImage { m_LoginType: 0; m_Button: prevApple; m_LinkedButton: appleButton },
                LoginButtonImage { m_LoginType: 3; m_Button: prevMail; m_LinkedButton: mailButton },
                LoginButtonImage { m_LoginType: 4; m_Button: prevGuest; m_LinkedButton: guestButton }
            ]
        }
        // The previous way in: a tinted card with a copy of that button.
        Rectangle {
            id: previousPanel
            objectName: "previousLoginPanel"
            parent: root.wide ? brandSlot : menuSlot
            visible: false
            readonly property real buttonWidth: root.wide ? Math.min(760, brand.width - 160) : menu.buttonWidth
            anchors.horizontalCenter: parent.horizontalCenter
            width: buttonWidth + 60
            height: previousColumn.height + 60
            radius: 48
            color: root.wide ? Theme.surface : Theme.brandTint
            border.color: Theme.brand
            border.width: 4
            Column {
                id: previousColumn
                anchors.centerIn: parent
                spacing: 20
                Text {
                    id: previousCaption
                    anchors.horizontalCenter: parent.horizontalCenter
                    color: Theme.brand
                    font.pixelSize: Theme.fieldSize
                    font.bold: true
                }
                LoginButton { id: prevLine; objectName: "prevLine"; width: previousPanel.buttonWidth; buttonColor: Theme.lineGreen; textColor: Theme.textOnBrand; badge: "L" }
                LoginButton { id: prevFacebook; objectName: "prevFacebook"; width: previousPanel.buttonWidth; buttonColor: Theme.facebookBlue; textColor: Theme.textOnBrand; badge: "f" }
                LoginButton { id: prevApple; objectName: "prevApple"; width: previousPanel.buttonWidth; buttonColor: Theme.appleBlack; textColor: Theme.textOnBrand; appleLogo: true }
                LoginButton { id: prevMail; objectName: "prevMail"; width: previousPanel.buttonWidth; outlined: true; textColor: Theme.textStrong; badge: "@" }
                LoginButton { id: prevGuest; objectName: "prevGuest"; width: previousPanel.buttonWidth; buttonColor: Theme.brand; textColor: Theme.textOnBrand }
            }
        }
    }
}
