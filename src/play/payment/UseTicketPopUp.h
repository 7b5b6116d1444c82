#pragma once
// "A ticket was used": fades in over the play screen when a ticket-paid play starts, holds,
// and fades out, stepped per frame.
#include "frame/Routine.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class UseTicketPopUp : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *m_Picture MEMBER m_Picture)
    Q_PROPERTY(QQuickItem *m_Outline MEMBER m_Outline)
    Q_PROPERTY(QQuickItem *m_Text MEMBER m_Text)
public:
    static constexpr double START_DELAY = 0.4;
    static constexpr double HOLD_TIME = 1.2;
    static constexpr int FADE_FRAMES = 20;

    explicit UseTicketPopUp(QQuickItem *parent = nullptr);

    Q_INVOKABLE void startPopUp();
    // All transparent and inactive.
    Q_INVOKABLE void hide();
    bool IsRunning() const { return m_running.runningCount() > 0; }

    QPointer<QQuickItem> m_Picture;
    QPointer<QQuickItem> m_Outline;
    QPointer<QQuickItem> m_Text;

protected:
    void componentComplete() override;

private:
    Routine<> Run();
    void Apply();
    void SetText();

    // Raw alphas; the picture's runs far above 1 and stays opaque while it fades.
    double m_pictureAlpha = 0;
    double m_outlineAlpha = 0;
    double m_textAlpha = 0;
    RoutineOwner m_running;
};
