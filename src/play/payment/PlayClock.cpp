/*
 * Reads the wall clock in milliseconds unless SetSource has put another function in its place.
 */
#include "play/payment/PlayClock.h"

#include <QDateTime>

namespace {
std::function<qint64()> &source()
{
    static std::function<qint64()> s;
    return s;
}
}

qint64 PlayClock::NowMs()
{
    return source() ? source()() : QDateTime::currentMSecsSinceEpoch();
}

void PlayClock::SetSource(std::function<qint64()> s)
{
    source() = std::move(s);
}
