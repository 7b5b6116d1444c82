#pragma once
// A countdown stepped by the frame loop (scaled game time); the play screen's idle timer.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

class CountDownTimer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by CountDownTimer::CreateTimer")
    Q_PROPERTY(bool isRun READ IsRun NOTIFY changed)
    Q_PROPERTY(double limitTime READ LimitTime NOTIFY changed)
    Q_PROPERTY(double remainingTime READ RemainingTime NOTIFY changed)
    Q_PROPERTY(bool isOver READ IsOver NOTIFY changed)
public:
    explicit CountDownTimer(QObject *parent = nullptr);
    ~CountDownTimer() override;

    // The owner's timer (made on first use) set to `limitTime` seconds, stopped at zero.
    // Without an owner the timer lives under a holder object named "CountDownTimer".
    static CountDownTimer *CreateTimer(QObject *owner, double limitTime);

    bool IsRun() const { return m_IsRun; }
    double LimitTime() const { return m_LimitTime; }
    double ElapsedTime() const { return m_ElapsedTime; }
    double RemainingTime() const { return m_LimitTime - m_ElapsedTime > 0 ? m_LimitTime - m_ElapsedTime : 0; }
    bool IsOver() const { return m_LimitTime <= m_ElapsedTime; }

    Q_INVOKABLE void SetTime(double limitTime);
    Q_INVOKABLE void StartTimer();
    Q_INVOKABLE void StopTimer();
    Q_INVOKABLE void ResetTimer();
    Q_INVOKABLE void RestartTimer();

    // Called every frame once the time is over, until the timer is stopped or reset.
    std::function<void()> OnTimeOut;

Q_SIGNALS:
    void changed();
    void timeOut();

private:
    void OnFrame();
    bool m_IsRun = false;
    double m_LimitTime = 0;
    double m_ElapsedTime = 0;
    int m_frameCallback = 0;
};
