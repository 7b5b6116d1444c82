/*
 * Adds the frame time to an elapsed total on each frame while the timer runs, and reports a
 * timeout once the total reaches the limit. The constructor registers the frame callback and the
 * destructor removes it, so no frame reaches a destroyed timer. StopTimer keeps the elapsed time,
 * so StartTimer goes on from there; ResetTimer and RestartTimer zero it.
 */
#include "play/CountDownTimer.h"

#include "frame/FrameDriver.h"

#include <QCoreApplication>

CountDownTimer::CountDownTimer(QObject *parent)
    : QObject(parent)
{
    m_frameCallback = FrameDriver::instance().addFrameCallback([this] { OnFrame(); });
}

CountDownTimer::~CountDownTimer()
{
    FrameDriver::instance().removeFrameCallback(m_frameCallback);
}

CountDownTimer *CountDownTimer::CreateTimer(QObject *owner, double limitTime)
{
    if (!owner) {
        owner = new QObject(QCoreApplication::instance());
        owner->setObjectName(QStringLiteral("CountDownTimer"));
    }
    // A direct child is reused, so one owner keeps one timer; a second call rewinds and stops it.
    auto *timer = owner->findChild<CountDownTimer *>(QString(), Qt::FindDirectChildrenOnly);
    if (!timer)
        timer = new CountDownTimer(owner);
    timer->m_LimitTime = limitTime;
    timer->m_IsRun = false;
    timer->m_ElapsedTime = 0;
    Q_EMIT timer->changed();
    return timer;
}

void CountDownTimer::SetTime(double limitTime)
{
    m_LimitTime = limitTime;
    Q_EMIT changed();
}

void CountDownTimer::StartTimer()
{
    m_IsRun = true;
    Q_EMIT changed();
}

void CountDownTimer::StopTimer()
{
    m_IsRun = false;
    Q_EMIT changed();
}

void CountDownTimer::ResetTimer()
{
    m_ElapsedTime = 0;
    m_IsRun = false;
    Q_EMIT changed();
}

void CountDownTimer::RestartTimer()
{
    m_ElapsedTime = 0;
    m_IsRun = true;
    Q_EMIT changed();
}

void CountDownTimer::OnFrame()
{
    if (!m_IsRun)
        return;
    m_ElapsedTime += FrameDriver::instance().deltaTime();
    Q_EMIT changed();
    if (m_ElapsedTime >= m_LimitTime) {
        if (OnTimeOut)
            OnTimeOut();
        Q_EMIT timeOut();
    }
}
