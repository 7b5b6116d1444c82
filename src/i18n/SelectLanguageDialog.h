/*
 * Declares a dialog whose visible parts are QML items assigned through properties, while the C++
 * side fills them and reads the selection. Initialize comes before ShowDialog and decides whether
 * the user may leave without choosing. OK and the header button both close with false, so the
 * result does not tell them apart.
 */
#pragma once
// The language choice: a dropdown of the four languages, OK to apply.
#include "dialogs/DialogBase.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

class SelectLanguageDialog : public DialogBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *m_Caption MEMBER m_Caption)
    Q_PROPERTY(QQuickItem *m_Description MEMBER m_Description)
    Q_PROPERTY(QQuickItem *m_CloseButton MEMBER m_CloseButton)
    Q_PROPERTY(QQuickItem *m_CloseButtonText MEMBER m_CloseButtonText)
    Q_PROPERTY(QQuickItem *m_HeaderCloseButton MEMBER m_HeaderCloseButton)
    Q_PROPERTY(QQuickItem *m_LanguageDropdown MEMBER m_LanguageDropdown)
public:
    using DialogBase::DialogBase;

    void Initialize(bool enableCancel);
    void ShowDialog(bool isForceShow, std::function<void(bool)> onDialogClosed = {}) override;
    using DialogBase::ShowDialog;
    int SelectedIndex() const;
    void SetSelectedIndex(int index);

    // A QPointer turns null when its item is destroyed, so each one is checked before use.
    QPointer<QQuickItem> m_Caption;
    QPointer<QQuickItem> m_Description;
    QPointer<QQuickItem> m_CloseButton;
    QPointer<QQuickItem> m_CloseButtonText;
    QPointer<QQuickItem> m_HeaderCloseButton;
    QPointer<QQuickItem> m_LanguageDropdown;

public Q_SLOTS:
    // OK: applies the dropdown's language, tells the server, closes (reported as not OK).
    void setApplicationLanguage();
    void onHeaderClose() { CloseDialog(false); }

protected:
    void componentComplete() override;

private:
    // Also resets the dropdown, dropping a selection not yet applied.
    void ApplyTexts();
};
