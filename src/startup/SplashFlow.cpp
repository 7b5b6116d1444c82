/*
 * Decides when and how the splash is left. Task events record their results in the flow, and the
 * frame event reads them through a chain of gates, the first closed gate ending the decision for
 * that frame. The phase keeps the language routine and the silent login from being started again
 * while they run.
 */
#include "startup/SplashFlow.h"

SplashFlow::Step SplashFlow::Next(const Flow &flow, const Event &e)
{
    Step step { flow, {} };
    Flow &f = step.flow;
    switch (e.kind) {
    case EventKind::FacebookReady:
        f.isFaceBookInit = true;
        break;
    case EventKind::LineConfirmed:
        f.isLineConfirm = true;
        break;
    case EventKind::ConfigLoaded:
        f.isGetConfig = true;
        break;
    case EventKind::TokenChecked:
        f.isValidToken = e.flag;
        break;
    case EventKind::TokenRecheck:
        f.isValidToken.reset();
        break;
    case EventKind::LanguageSet:
        f.isSetAppLanguage = true;
        // Only this phase goes back to Waiting, so a late event cannot undo Leaving.
        if (f.phase == Phase::ChoosingLanguage)
            f.phase = Phase::Waiting;
        break;
    case EventKind::VersionMoved:
        f.versionUpState = e.version;
        break;
    case EventKind::RetryFailed:
        if (f.phase == Phase::RetryingLogin) {
            f.phase = Phase::Leaving;
            step.effects << Effect::ToLogin;
        }
        break;
    case EventKind::RetrySucceeded:
        if (f.phase == Phase::RetryingLogin)
            f.phase = Phase::Leaving;
        break;
    case EventKind::Frame:
        // The decision waits for the start-up tasks, then for the token and any transition.
        if (!f.isFaceBookInit || !f.isLineConfirm || !f.isGetConfig || f.phase == Phase::Leaving)
            break;
        // Time runs on while a transition or an unknown token holds the decision, so that wait
        // counts toward kLoginDelay.
        f.elapsedTime += e.seconds;
        if (e.transition || !f.isValidToken.has_value())
            break;
        if (!f.isSetAppLanguage) {
            if (f.phase != Phase::ChoosingLanguage) {
                f.phase = Phase::ChoosingLanguage;
                step.effects << Effect::StartLanguage;
            }
            break;
        }
        if (f.versionUpState == VersionUpState::STATE_SHOW_DIALOG) {
            // No phase guards this effect: it is issued on each frame that gets here until a
            // VersionMoved event changes the state.
            step.effects << Effect::ShowUpdateDialog;
            break;
        }
        // The delay holds back all three ways out: frames of 0.4 s add up to 0.4, 0.8 and 1.2, so
        // the third is the first to pass.
        if (f.versionUpState != VersionUpState::STATE_DO_LOGIN || f.elapsedTime < kLoginDelay)
            break;
        if (*f.isValidToken) {
            f.phase = Phase::Leaving;
            step.effects << Effect::CompleteLogin;
        } else if (e.socialLogin || e.noDeviceKey) {
            f.phase = Phase::Leaving;
            step.effects << Effect::ToLogin;
        } else if (f.phase != Phase::RetryingLogin) {
            // One silent attempt per start.
            f.phase = Phase::RetryingLogin;
            step.effects << Effect::RetryLogin;
        }
        break;
    }
    return step;
}
