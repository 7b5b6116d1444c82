#pragma once
// Explains why a play could not start, in the server's words.
#include "dialogs/DialogBase.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

struct GetPlayHistoryDialogResult;

class PlayHistoryDialog : public DialogBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *m_Caption MEMBER m_Caption)
    Q_PROPERTY(QQuickItem *m_Description MEMBER m_Description)
    Q_PROPERTY(QQuickItem *m_OkButton MEMBER m_OkButton)
    Q_PROPERTY(QQuickItem *m_CancelButton MEMBER m_CancelButton)
    Q_PROPERTY(QQuickItem *m_HeaderCancelButton MEMBER m_HeaderCancelButton)
    Q_PROPERTY(QQuickItem *m_OkButtonText MEMBER m_OkButtonText)
    Q_PROPERTY(QQuickItem *m_CancelButtonText MEMBER m_CancelButtonText)
public:
    using DialogBase::DialogBase;

    // Fetches the server's message; the texts fill in when it arrives.
    void SetErrorMsg();
    // Applies an answer (an empty list keeps the description shown last time).
    void Apply(const GetPlayHistoryDialogResult &res);

    QString Caption() const;
    QString Description() const;
    QString OkText() const;
    QString CancelText() const;

    QPointer<QQuickItem> m_Caption;
    QPointer<QQuickItem> m_Description;
    QPointer<QQuickItem> m_OkButton;
    QPointer<QQuickItem> m_CancelButton;
    QPointer<QQuickItem> m_HeaderCancelButton;
    QPointer<QQuickItem> m_OkButtonText;
    QPointer<QQuickItem> m_CancelButtonText;

public Q_SLOTS:
    void onOk() { CloseDialog(true); }
    void onCancel() { CloseDialog(false); }

protected:
    void componentComplete() override;
};
