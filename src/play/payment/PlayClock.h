#pragma once
// The real (wall) clock the play dialogs measure pauses with. Frames may stop while the app is
// away, so time spent paused is read from here, not from the frame driver. Tests replace it.
#include <QtGlobal>

#include <functional>

namespace PlayClock {
qint64 NowMs();
// An empty source restores the wall clock.
void SetSource(std::function<qint64()> source);
}
