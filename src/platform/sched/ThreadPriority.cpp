/*
 * Lowers the nice value of the calling Linux thread, either for good or while a count of holders
 * is above zero. The first acquire notes the thread and its old level in state without a lock, and
 * the release that ends the count restores that level.
 */
#include "platform/sched/ThreadPriority.h"

#if defined(__linux__)
#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

#if defined(__linux__)
id_t currentTid()
{
    return static_cast<id_t>(syscall(SYS_gettid));
}

// The first of these the system grants.
constexpr int kNiceLevels[] = {-10, -4};
#endif

int s_holders = 0;
bool s_raised = false;
int s_saved = 0;
#if defined(__linux__)
id_t s_tid = 0;
#endif

} // namespace

bool ThreadPriority::raiseCurrent()
{
#if defined(__linux__)
    const id_t tid = currentTid();
    // -1 is also a valid nice level, so only errno, cleared beforehand, tells a failure.
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, tid);
    if (errno != 0)
        return false;
    for (const int nice : kNiceLevels) {
        // Never makes a thread worse: one already at -5 tries -10, and if refused skips -4.
        if (nice < current && setpriority(PRIO_PROCESS, tid, nice) == 0)
            return true;
    }
#endif
    return false;
}

void MainThreadBoost::acquire()
{
    if (s_holders++ > 0)
        return;
#if defined(__linux__)
    const id_t tid = currentTid();
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, tid);
    if (errno != 0)
        return;
    s_saved = current;
    s_tid = tid;
    for (const int nice : kNiceLevels) {
        if (nice < current && setpriority(PRIO_PROCESS, tid, nice) == 0) {
            s_raised = true;
            return;
        }
    }
#endif
}

void MainThreadBoost::release()
{
    // A release without a holder is ignored, so the count cannot go negative.
    if (s_holders == 0 || --s_holders > 0)
        return;
#if defined(__linux__)
    if (s_raised)
        setpriority(PRIO_PROCESS, s_tid, s_saved);
#endif
    s_raised = false;
}

int MainThreadBoost::holders()
{
    return s_holders;
}
