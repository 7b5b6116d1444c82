/*
 * Declares a dialog whose content is set first and shown afterwards. Initialize or
 * OkCancelInitialize supplies texts and buttons, adjustments such as OnSelectButton or the closing
 * flags follow, and ShowDialog comes last. The visual parts are assigned from QML and are
 * optional: the code checks each pointer before using it.
 */
#pragma once
// The general message box: caption, text and any number of buttons made from a template.
#include "dialogs/DialogBase.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QQmlComponent>
#include <QtQml/qqmlregistration.h>

struct MultiButtonDialogElement {
    QString ButtonText;
    QColor ButtonColor = Qt::white;
    QColor TextColor = Qt::white;
    // Filled in by SetButtons on the dialog's own copy, so read it through Buttons(); the element
    // the caller passed in is not updated.
    QPointer<QQuickItem> Button;

    // White buttons carry black text; any other colour keeps white text.
    static MultiButtonDialogElement Create(const QString &text, const QColor &buttonColor = Qt::white);
};

class MultiButtonDialog : public DialogBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *m_Caption MEMBER m_Caption)
    Q_PROPERTY(QQuickItem *m_Description MEMBER m_Description)
    Q_PROPERTY(QQmlComponent *m_BaseButton MEMBER m_BaseButton)
    Q_PROPERTY(QQuickItem *m_Parent MEMBER m_Parent)
    Q_PROPERTY(QQuickItem *m_CloseButton MEMBER m_CloseButton)
public:
    using DialogBase::DialogBase;

    // Makes one white button labelled with value. Pass a real QString: a bare string literal as
    // the last argument converts to bool first and selects the overload without buttons.
    void Initialize(const QString &caption, const QString &description, const QString &value, bool activateCloseButton = true);
    void Initialize(const QString &caption, const QString &description, const MultiButtonDialogElement &element, bool activateCloseButton = true);
    void Initialize(const QString &caption, const QString &description, const QList<MultiButtonDialogElement> &elements, bool activateCloseButton = true);
    void Initialize(const QString &caption, const QString &description, bool activateCloseButton = true);
    // A null ok / cancel label is the current language's "ok" / "dialog_cancel" text.
    void OkCancelInitialize(const QString &caption, const QString &description,
                            const QString &ok = QString(),
                            const QString &cancel = QString(),
                            bool activateCloseButton = true);

    void SetButtons(const QList<MultiButtonDialogElement> &elements);
    // Replaces the whole set of buttons with this one; it does not append.
    void SetButton(const MultiButtonDialogElement &element) { SetButtons({element}); }
    void ShowDialog(bool isForceShow, std::function<void(bool)> onDialogClosed = {}) override;
    using DialogBase::ShowDialog;

    // Call after Initialize, which sets this flag and the one below back to true.
    void setCloseDialogWhenBackgroundClicked(bool value) { m_CloseDialogWhenBackgroundClicked = value; }
    void setCloseDialogPrevButtonClicked(bool value) { m_CloseDialogWhenPrevButtonClicked = value; }

    QString Caption() const;
    QString Description() const;
    // The reference follows later SetButtons calls, which destroy the old button items and rebuild
    // the list.
    const QList<MultiButtonDialogElement> &Buttons() const { return m_buttonElements; }

    // Receives the index of the pressed button; by default closes as not-OK.
    std::function<void(int)> OnSelectButton;

    QPointer<QQuickItem> m_Caption;
    QPointer<QQuickItem> m_Description;
    // Template for one button. SetButtons instantiates it once per element, under m_Parent.
    QPointer<QQmlComponent> m_BaseButton;
    QPointer<QQuickItem> m_Parent;
    QPointer<QQuickItem> m_CloseButton;

public Q_SLOTS:
    void onCloseButtonClicked() { CloseDialog(false); }
    void onButtonClicked();

protected:
    void componentComplete() override;

private:
    void SetTexts(const QString &caption, const QString &description, bool activateCloseButton);
    void SetDefaultSelect();
    QList<MultiButtonDialogElement> m_buttonElements;
};
