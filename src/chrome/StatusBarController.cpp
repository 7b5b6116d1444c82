/*
 * Turns Show and Hide into pairs of window flags to set and clear, collected in two pending masks
 * under a mutex. Each request posts a task that takes both masks, empties them and hands them to
 * the installed callbacks. While no callbacks are installed, a default pair records the flags in
 * an atomic.
 */
#include "chrome/StatusBarController.h"

#include "frame/FrameDriver.h"

#include <atomic>
#include <mutex>

namespace {
std::mutex g_mutex;
std::atomic<int> g_desktopFlags = 0;
int g_pendingAdd = 0;
int g_pendingClear = 0;
StatusBarController::WindowFlags g_flags;

// Call with g_mutex held. An empty add counts as nothing installed and puts the recorder in place
// of both callbacks.
StatusBarController::WindowFlags &flags()
{
    if (!g_flags.add) {
        g_flags.add = [](int f) { g_desktopFlags |= f; };
        g_flags.clear = [](int f) { g_desktopFlags &= ~f; };
    }
    return g_flags;
}
}

void StatusBarController::SetWindowFlags(WindowFlags windowFlags)
{
    std::lock_guard lock(g_mutex);
    g_flags = std::move(windowFlags);
}

void StatusBarController::Show()
{
    Queue(FLAG_FULLSCREEN, FLAG_FORCE_NOT_FULLSCREEN);
}

void StatusBarController::Hide()
{
    Queue(FLAG_FORCE_NOT_FULLSCREEN, FLAG_FULLSCREEN);
}

// Show and then Hide before a task runs turns clear 1024, add 2048 into clear 2048, add 1024, so
// no flag is ever in both masks.
void StatusBarController::Queue(int clearFlag, int addFlag)
{
    std::lock_guard lock(g_mutex);
    // The later call wins for a flag asked both ways before the UI thread ran.
    g_pendingClear = (g_pendingClear & ~addFlag) | clearFlag;
    g_pendingAdd = (g_pendingAdd & ~clearFlag) | addFlag;
    // Each call posts; a run finding nothing pending does nothing.
    FrameDriver::instance().post([] {
        int clear = 0;
        int add = 0;
        WindowFlags f;
        {
            std::lock_guard lock(g_mutex);
            clear = g_pendingClear;
            add = g_pendingAdd;
            g_pendingClear = g_pendingAdd = 0;
            f = flags();
        }
        // The callbacks run on copies with the lock released, so one that calls back into this
        // class does not deadlock.
        if (clear && f.clear)
            f.clear(clear);
        if (add && f.add)
            f.add(add);
    });
}

int StatusBarController::DesktopFlags()
{
    return g_desktopFlags;
}

int StatusBarController::PendingAdd()
{
    std::lock_guard lock(g_mutex);
    return g_pendingAdd;
}

int StatusBarController::PendingClear()
{
    std::lock_guard lock(g_mutex);
    return g_pendingClear;
}
