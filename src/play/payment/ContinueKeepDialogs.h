#pragma once
// The two timed offers after a lost play: play again at once (ContinueDialog) and keep the
// booth while buying points (BoothKeepDialog). Both count down per frame while shown; while
// paused (closed on screen, e.g. under the charge dialog) they count in real time instead.
#include "dialogs/DialogBase.h"

#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

class PlayCountdownDialog : public DialogBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("base of the continue and keep dialogs")
    Q_PROPERTY(QQuickItem *m_ViewObject MEMBER m_ViewObject)
    Q_PROPERTY(QString caption READ caption NOTIFY textsChanged)
    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString description READ description NOTIFY textsChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY textsChanged)
    Q_PROPERTY(QString timerLeft READ timerLeft NOTIFY textsChanged)
    Q_PROPERTY(QString timerText READ timerText NOTIFY textsChanged)
    Q_PROPERTY(QString timerSeconds READ timerSeconds NOTIFY textsChanged)
    Q_PROPERTY(QString okText READ okText NOTIFY textsChanged)
    Q_PROPERTY(QString cancelText READ cancelText NOTIFY textsChanged)
public:
    static constexpr double DEFAULT_SECONDS = 20.0;

    explicit PlayCountdownDialog(QQuickItem *parent = nullptr);
    ~PlayCountdownDialog() override;

    // Remembers the closing callback, then shows (or, with DoPauseDialog, pauses at once).
    void ShowDialog(bool isForceShow, std::function<void(bool)> onDialogClosed = {}) override;
    using DialogBase::ShowDialog;
    // With the view hidden and time left this pauses instead (the store window covers it).
    void CloseDialog(bool isOkSelect = false) override;
    // Closed on screen without answering; the time keeps running in real time.
    void PauseDialog();
    // Takes off the time spent paused; shows again, or answers "refused" when it ran out.
    void ResumeDialog();
    void setContinueTime(double seconds) { m_RemingingTime = seconds; RefreshTexts(); }
    double getReminingTime() const { return m_RemingingTime; }
    // Shows or hides the visible part together with the dialog manager's click guard.
    void IsVisibleView(bool visible);
    bool IsViewVisible() const { return !m_ViewObject || m_ViewObject->isVisible(); }
    bool IsPauseDialog() const { return m_IsPauseDialog; }
    bool IsWaitingForAnswer() const { return bool(m_OnCloseAction); }
    // Forgets the caller without answering and closes (the screen is being left).
    void Abandon();
    // Takes off the real time since the OK press or the last pause (the time not yet counted).
    void ConsumeTimeSinceOk() { ConsumePausedTime(); RefreshTexts(); }
    // The app went to the background / came back (ignored while paused by the rules above).
    void OnApplicationPause(bool paused);

    // Set by the caller before showing: open in the paused state.
    bool DoPauseDialog = false;
    QPointer<QQuickItem> m_ViewObject;

    QString caption() const { return m_texts.caption; }
    QString title() const { return m_texts.title; }
    QString description() const { return m_texts.description; }
    QString notice() const { return m_texts.notice; }
    QString timerLeft() const { return m_texts.timerLeft; }
    QString timerText() const { return m_texts.timerText; }
    QString timerSeconds() const { return m_texts.timerSeconds; }
    QString okText() const { return m_texts.okText; }
    QString cancelText() const { return m_texts.cancelText; }

public Q_SLOTS:
    virtual void onOk() { CloseDialog(true); }
    void onCancel() { CloseDialog(false); }

Q_SIGNALS:
    void textsChanged();

protected:
    void OnShown() override;
    // Fills the texts from the remaining time and the mode.
    virtual void RefreshTexts() = 0;
    // Takes off the real time since pauseTime, once.
    void ConsumePausedTime();
    struct Texts {
        QString caption, title, description, notice, timerLeft, timerText, timerSeconds, okText, cancelText;
        bool operator==(const Texts &) const = default;
    };
    void SetTexts(const Texts &texts);
    // Whole seconds left, cut.
    QString WholeSeconds() const;

    double m_RemingingTime = DEFAULT_SECONDS;
    qint64 pauseTime = -1; // real time (ms) from which paused time is counted; -1: none
    bool m_IsPauseDialog = false;

private:
    Routine<> CountDown();
    std::function<void(bool)> m_OnCloseAction;
    qint64 m_appPausedAt = -1;
    Texts m_texts;
    QMetaObject::Connection m_stateConnection;
};

class ContinueDialog : public PlayCountdownDialog
{
    Q_OBJECT
    QML_ELEMENT
public:
    using PlayCountdownDialog::PlayCountdownDialog;

protected:
    void RefreshTexts() override;
};

class BoothKeepDialog : public PlayCountdownDialog
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool IsKeepDialog READ IsKeepDialog NOTIFY textsChanged)
public:
    using PlayCountdownDialog::PlayCountdownDialog;

    // Offer mode (isKeep false) or keep mode with the price text; the remaining time too,
    // unless dialogShowTime is -1.
    void ModeChangeDialog(double dialogShowTime, bool isKeep, const QString &playPoint);
    bool IsKeepDialog() const { return m_IsKeepDialog; }
    QString PlayPoint() const { return m_PlayPoint; }

    void ShowDialog(bool isForceShow, std::function<void(bool)> onDialogClosed = {}) override;
    using DialogBase::ShowDialog;

public Q_SLOTS:
    // The keep window counts from this press (the charge dialog opens next).
    void onOk() override;

protected:
    void RefreshTexts() override;

private:
    bool m_IsKeepDialog = false;
    QString m_PlayPoint;
};
