#pragma once
// The choice between points and a ticket for the next play, with the tickets held, the
// "tickets first" setting and, for a continue, the seconds left to choose.
#include "api/records/BoothRecords.h"
#include "dialogs/DialogBase.h"

#include <QList>
#include <QPointer>
#include <QQmlComponent>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class TicketElement;

class PlayPaymentDialog : public DialogBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *m_CheckBoxToggleButton MEMBER m_CheckBoxToggleButton)
    Q_PROPERTY(QQuickItem *m_TicketListParent MEMBER m_TicketListParent)
    Q_PROPERTY(QString caption READ caption NOTIFY textsChanged)
    Q_PROPERTY(QString pointText READ pointText NOTIFY textsChanged)
    Q_PROPERTY(QString ticketText READ ticketText NOTIFY textsChanged)
    Q_PROPERTY(QString checkText READ checkText NOTIFY textsChanged)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY textsChanged)
    Q_PROPERTY(QString listCaption READ listCaption NOTIFY textsChanged)
    Q_PROPERTY(QString countDownText READ countDownText NOTIFY countDownChanged)
    Q_PROPERTY(bool isShowCountDown READ IsShowCountDown NOTIFY countDownChanged)
    // Layout of the orientation: columns, margins and size in canvas pixels.
    Q_PROPERTY(int buttonColumns READ buttonColumns NOTIFY layoutChanged)
    Q_PROPERTY(int buttonBottomMargin READ buttonBottomMargin NOTIFY layoutChanged)
    Q_PROPERTY(int ticketColumns READ ticketColumns NOTIFY layoutChanged)
    Q_PROPERTY(int dialogWidth READ dialogWidth NOTIFY layoutChanged)
    Q_PROPERTY(int dialogHeight READ dialogHeight NOTIFY layoutChanged)
    Q_PROPERTY(int blockSpacing READ blockSpacing NOTIFY layoutChanged)
public:
    static constexpr double DEFAULT_SECONDS = 20.0;
    static inline const QString TICKET_ELEMENT_PATH = QStringLiteral("Catchova/Templates/TicketElement.qml");

    explicit PlayPaymentDialog(QQuickItem *parent = nullptr);
    ~PlayPaymentDialog() override;

    // The answer to show, whether a tap on the background closes, and the seconds to choose
    // in (none: no countdown).
    void Initialize(const CheckPlayPaymentResult &data, bool closeOnBackground, std::optional<double> countDown = std::nullopt);
    void SetButtonAction(std::function<void()> pointPlayAction, std::function<void()> ticketPlayAction);
    void ShowDialog(bool isForceShow, std::function<void(bool)> onDialogClosed = {}) override;
    using DialogBase::ShowDialog;
    void CloseDialog(bool isOkSelect = false) override;
    void setContinueTime(double seconds);
    void OnOrientationChanged(bool isLandscape) override;
    // The app went to the background / came back: time away comes off the countdown.
    void OnApplicationPause(bool paused);

    bool IsShowCountDown() const { return isShowCountDown; }
    double RemainingTime() const { return m_RemingingTime; }
    bool IsTicketFirstTicked() const;
    void SetTicketFirstTicked(bool ticked);
    // Rows made so far (shown and hidden).
    QList<TicketElement *> TicketRows() const;
    int VisibleTicketRows() const;
    bool IsLandscapeLayout() const { return m_landscape; }

    QString caption() const { return m_texts[0]; }
    QString pointText() const { return m_texts[1]; }
    QString ticketText() const { return m_texts[2]; }
    QString checkText() const { return m_texts[3]; }
    QString noticeText() const { return m_texts[4]; }
    QString listCaption() const { return m_texts[5]; }
    QString countDownText() const;
    int buttonColumns() const { return m_landscape ? 2 : 1; }
    int buttonBottomMargin() const { return m_landscape ? 40 : 80; }
    int ticketColumns() const { return m_landscape ? 2 : 1; }
    int dialogWidth() const { return m_landscape ? 1440 : 1000; }
    int dialogHeight() const { return m_landscape ? 1040 : 1820; }
    int blockSpacing() const { return m_landscape ? 0 : 40; }

    QPointer<QQuickItem> m_CheckBoxToggleButton;
    QPointer<QQuickItem> m_TicketListParent;

public Q_SLOTS:
    void onPointPlay();
    void onTicketPlay();
    void onCancel() { CloseDialog(false); }

Q_SIGNALS:
    void textsChanged();
    void countDownChanged();
    void layoutChanged();

protected:
    void OnShown() override;

private:
    Routine<> CountDown();
    void FillTicketList();
    void LayOutRows();
    void Choose(const std::function<void()> &action);

    CheckPlayPaymentResult m_CheckPlayPaymentData;
    std::function<void()> m_PointPlayAction;
    std::function<void()> m_TicketPlayAction;
    double m_RemingingTime = DEFAULT_SECONDS;
    std::optional<double> m_countDownTime;
    bool isShowCountDown = false;
    qint64 pauseTime = -1;
    // One answer per showing: a second tap, or a tap after the time ran out, does nothing.
    bool m_answered = true;
    bool m_landscape = false;
    QList<QPointer<TicketElement>> m_TicketList;
    std::unique_ptr<QQmlComponent> m_rowComponent;
    QString m_texts[6];
    QMetaObject::Connection m_stateConnection;
    QMetaObject::Connection m_parentWidthConnection;
};
