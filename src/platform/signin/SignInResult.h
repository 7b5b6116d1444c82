#pragma once
// Provider-neutral outcome of a sign-in step (log in, verify, sign out). It never carries a
// token or a code: those stay with the provider binding and are read through its accessors.
#include <QString>

#include <functional>

enum class SignInStatus { Success, Cancelled, Failed };

struct SignInResult
{
    SignInStatus status = SignInStatus::Failed;
    // A short reason for a failure ("access_denied", "timed out", "state mismatch"), safe to show
    // in a log line.
    QString error;

    bool IsSuccess() const { return status == SignInStatus::Success; }
    bool IsCancelled() const { return status == SignInStatus::Cancelled; }
    bool IsFailed() const { return status == SignInStatus::Failed; }

    static SignInResult Success() { return {SignInStatus::Success, {}}; }
    static SignInResult Cancelled() { return {SignInStatus::Cancelled, QStringLiteral("cancelled")}; }
    static SignInResult Failed(const QString &why) { return {SignInStatus::Failed, why}; }
};

using SignInCallback = std::function<void(const SignInResult &)>;
// Opens the provider's authorize page; the desktop default is the system browser. Tests and
// headless runs install their own.
using SignInUrlOpener = std::function<bool(const class QUrl &)>;
