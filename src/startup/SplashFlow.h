#pragma once
// The splash's way out as a state machine. The start-up tasks run side by side and report
// here (Facebook ready, LINE checked, configuration loaded, token checked, language set, the
// version check's progress); each frame then decides, in a fixed order, whether to ask for the
// language, show the update dialog, or leave: to the prize list with a valid token, to the
// login screen, or through one silent device-key login. Next() is pure: (flow, event) gives the
// new flow and what the screen must start.
#include <QList>
#include <QObject>

#include <optional>

class SplashFlow
{
    Q_GADGET
public:
    enum class Phase {
        Waiting, // the tasks run; the frame step decides once they are done
        ChoosingLanguage, // the language routine runs
        RetryingLogin, // the one silent device-key login runs
        Leaving, // a way out was taken; nothing more is decided
    };
    Q_ENUM(Phase)
    // The version check: none yet (or leaving for the store), answered, dialog up, go on.
    enum class VersionUpState { STATE_NONE = 0, STATE_SHOW_DIALOG = 1, STATE_WAIT = 2, STATE_DO_LOGIN = 3 };
    Q_ENUM(VersionUpState)

    enum class EventKind {
        FacebookReady,
        LineConfirmed,
        ConfigLoaded,
        TokenChecked, // flag: valid
        TokenRecheck, // a re-check made the token unknown again
        LanguageSet,
        VersionMoved, // version
        RetryFailed, // the silent login failed: the login screen
        RetrySucceeded, // the silent login completed the login itself
        Frame, // seconds; transition, socialLogin, noDeviceKey
    };
    Q_ENUM(EventKind)

    struct Event {
        EventKind kind = EventKind::Frame;
        bool flag = false;
        VersionUpState version = VersionUpState::STATE_NONE;
        double seconds = 0;
        bool transition = false; // a screen transition runs
        bool socialLogin = false; // a Facebook or LINE login is stored
        bool noDeviceKey = false; // no device-key account is stored

        static Event Of(EventKind k, bool f = false)
        {
            Event e;
            e.kind = k;
            e.flag = f;
            return e;
        }
        static Event Version(VersionUpState v)
        {
            Event e = Of(EventKind::VersionMoved);
            e.version = v;
            return e;
        }
        static Event FrameOf(double seconds, bool transition, bool socialLogin, bool noDeviceKey)
        {
            Event e = Of(EventKind::Frame);
            e.seconds = seconds;
            e.transition = transition;
            e.socialLogin = socialLogin;
            e.noDeviceKey = noDeviceKey;
            return e;
        }
    };

    enum class Effect {
        StartLanguage, // the language routine
        ShowUpdateDialog, // shows or skips it
        CompleteLogin, // the stored token is valid: the common login completion
        ToLogin, // the loading image, then the login screen once the logo allows
        RetryLogin, // the silent device-key login
    };
    Q_ENUM(Effect)

    struct Flow {
        Phase phase = Phase::Waiting;
        bool isFaceBookInit = false;
        bool isLineConfirm = false;
        bool isGetConfig = false;
        bool isSetAppLanguage = false;
        std::optional<bool> isValidToken;
        VersionUpState versionUpState = VersionUpState::STATE_NONE;
        // Time since the three readiness flags were all set.
        double elapsedTime = 0;
    };

    struct Step {
        Flow flow;
        QList<Effect> effects;
    };

    // A valid token leaves no earlier than this after the start-up tasks are done.
    static constexpr double kLoginDelay = 1.0;

    static Step Next(const Flow &flow, const Event &event);
};
