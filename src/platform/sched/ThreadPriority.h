#pragma once
// Asking the system to run a thread ahead of ordinary work where it allows that (a better
// nice level on Linux; nothing without the right to, nothing elsewhere). Only for threads
// whose work per wake-up is short and bounded, so they cannot starve the others: on a busy
// machine an ordinary thread waits a scheduler slice or more after each wake-up, and the
// live events pass two or three of them on their way to the screen.
namespace ThreadPriority {

// The calling thread, for the rest of its life; false where not allowed (it then stays as
// it is).
bool raiseCurrent();

} // namespace ThreadPriority

// The main thread (which shows the pictures and runs the live events' callbacks) ahead of
// ordinary work while anyone holds it: a better nice level where allowed, the previous one
// back when the last holder lets go. Main thread only.
class MainThreadBoost
{
public:
    static void acquire();
    static void release();
    // Holders now (for tests).
    static int holders();
};
