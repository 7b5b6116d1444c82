#pragma once
// Small dialogs a screen can attach: OK only, OK/Cancel, and the retry prompt with a countdown.
#include "dialogs/DialogBase.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

class OkDialog : public DialogBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *m_Text MEMBER m_Text)
public:
    using DialogBase::DialogBase;
    // The layout refits to the text through its bindings.
    void SetText(const QString &text);
    QPointer<QQuickItem> m_Text;
public Q_SLOTS:
    void onOk() { CloseDialog(true); }
};

class OkCancelDialog : public OkDialog
{
    Q_OBJECT
    QML_ELEMENT
public:
    using OkDialog::OkDialog;
public Q_SLOTS:
    void onCancel() { CloseDialog(false); }
};

class RetryDialog : public DialogBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *m_Description MEMBER m_Description)
    Q_PROPERTY(QQuickItem *m_RetryButton MEMBER m_RetryButton)
    Q_PROPERTY(QQuickItem *m_CancelButton MEMBER m_CancelButton)
    Q_PROPERTY(QQuickItem *m_CountDown MEMBER m_CountDown)
public:
    static constexpr double COUNT_DOWN_SECONDS = 20.0;

    explicit RetryDialog(QQuickItem *parent = nullptr);
    ~RetryDialog() override;

    void Initialize(bool isShowCountDown);
    void ShowDialog(bool isForceShow, std::function<void(bool)> onDialogClosed = {}) override;
    using DialogBase::ShowDialog;

    double RemainingSeconds() const { return m_remaining; }
    QString CountDownText() const;
    // The app was paused / resumed; time spent paused comes off the countdown.
    void OnApplicationPause(bool paused);
    // Wall clock in milliseconds; replaceable so a test can move it.
    std::function<qint64()> m_WallClockMs;

    QPointer<QQuickItem> m_Description;
    QPointer<QQuickItem> m_RetryButton;
    QPointer<QQuickItem> m_CancelButton;
    QPointer<QQuickItem> m_CountDown;

public Q_SLOTS:
    void onRetry() { CloseDialog(true); }
    void onCancel() { CloseDialog(false); }

protected:
    void OnShown() override;

private:
    Routine<> CountDown();
    void ShowRemaining();
    double m_remaining = COUNT_DOWN_SECONDS;
    qint64 m_pausedAt = -1;
    QMetaObject::Connection m_stateConnection;
};
