#include "startup/HighlightCurrentLoginMethod.h"

#include "frame/DF.h"
#include "frame/UiText.h"
#include "storage/Preferences.h"

void LoginButtonImage::ActivateButton()
{
    if (!m_Button || !m_LinkedButton)
        return;
    // Dropping the earlier connection first keeps one tap from clicking the real button twice when
    // the scene is highlighted again.
    QObject::disconnect(m_forward);
    // The string form is needed because QQuickItem itself declares no clicked() signal; both items
    // must provide one at run time.
    m_forward = connect(m_Button, SIGNAL(clicked()), m_LinkedButton, SIGNAL(clicked()));
    // The label is copied once, not bound, so a later text change needs another call.
    m_Button->setProperty("text", m_LinkedButton->property("text"));
}

LoginTypes HighlightCurrentLoginMethod::GetCurrentLoginType()
{
    return LoginTypes(Preferences::GetInt(DF::PREFS_KEY_LOGIN_TYPE, int(LoginTypes::NONE)));
}

void HighlightCurrentLoginMethod::SaveCurrentLoginType(LoginTypes type)
{
    Preferences::SetInt(DF::PREFS_KEY_LOGIN_TYPE, int(type));
    Preferences::SaveSoon();
}

void HighlightCurrentLoginMethod::componentComplete()
{
    QQuickItem::componentComplete();
    if (m_Icon)
        m_Icon->setVisible(true);
    if (m_PreviousLoginPanel)
        m_PreviousLoginPanel->setVisible(false);
    for (LoginButtonImage *b : std::as_const(m_LoginButtonList))
        if (b && b->Button())
            b->Button()->setVisible(false);
    if (m_PreviousLoginMethodCaption)
        m_PreviousLoginMethodCaption->setProperty("text", UiText::Get(QStringLiteral("previous_login_method_text")));
}

void HighlightCurrentLoginMethod::ResetButtons()
{
    for (LoginButtonImage *b : std::as_const(m_LoginButtonList))
        if (b && b->Button())
            b->Button()->setVisible(false);
}

LoginButtonImage *HighlightCurrentLoginMethod::getLoginButtonImage(LoginTypes type) const
{
    for (LoginButtonImage *b : m_LoginButtonList)
        if (b && b->LoginType() == type)
            return b;
    // A null result, as for NONE with no such entry, makes the caller keep the icon.
    return nullptr;
}

void HighlightCurrentLoginMethod::HighlightCurrentLoginButton()
{
    ResetButtons();
    LoginButtonImage *found = getLoginButtonImage(GetCurrentLoginType());
    m_HighlightedLoginButton = found;
    isShowPreviousLogin = found != nullptr;
    if (found) {
        found->ActivateButton();
        if (found->Button())
            found->Button()->setVisible(true);
    }
    if (m_PreviousLoginPanel)
        m_PreviousLoginPanel->setVisible(isShowPreviousLogin);
    if (m_Icon)
        m_Icon->setVisible(!isShowPreviousLogin);
    Q_EMIT changed();
}
