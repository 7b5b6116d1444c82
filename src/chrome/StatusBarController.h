#pragma once
// Keeps the platform's status bar visible over the app: on Android by the activity window's
// flags, applied on the platform's UI thread. The desktop window has no status bar; there the
// flags go to a window-flag layer of our own that only records them.
#include <functional>

class StatusBarController
{
public:
    // The standard Android window flags (WindowManager.LayoutParams).
    static constexpr int FLAG_ALLOW_LOCK_WHILE_SCREEN_ON = 1;
    static constexpr int FLAG_DIM_BEHIND = 2;
    static constexpr int FLAG_NOT_FOCUSABLE = 8;
    static constexpr int FLAG_NOT_TOUCHABLE = 16;
    static constexpr int FLAG_NOT_TOUCH_MODAL = 32;
    static constexpr int FLAG_KEEP_SCREEN_ON = 128;
    static constexpr int FLAG_LAYOUT_IN_SCREEN = 256;
    static constexpr int FLAG_LAYOUT_NO_LIMITS = 512;
    static constexpr int FLAG_FULLSCREEN = 1024;
    static constexpr int FLAG_FORCE_NOT_FULLSCREEN = 2048;
    static constexpr int FLAG_SECURE = 8192;
    static constexpr int FLAG_TRANSLUCENT_STATUS = 67108864;
    static constexpr int FLAG_TRANSLUCENT_NAVIGATION = 134217728;

    // Where the flags end up. It runs on the platform's UI thread; the desktop one records.
    struct WindowFlags {
        std::function<void(int flag)> add;
        std::function<void(int flag)> clear;
    };
    static void SetWindowFlags(WindowFlags flags);

    // Status bar shown: no full screen, and the window kept out of full screen.
    static void Show();
    // Full screen, the status bar hidden.
    static void Hide();

    // The desktop layer's record of the window's flags.
    static int DesktopFlags();
    // Flags still waiting for the UI thread (applied at the start of the next frame).
    static int PendingAdd();
    static int PendingClear();

private:
    static void Queue(int clearFlag, int addFlag);
};
