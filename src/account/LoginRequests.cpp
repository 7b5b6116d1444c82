/*
 * Sends each kind of sign-in call through the request manager and leaves the parsed answer in
 * Result. The Do methods pick the call and its arguments and hand back the routine of Send, which
 * writes to the object after the wait, so the object must outlive that routine.
 */
#include "account/LoginRequests.h"

#include "api/NetworkManager.h"

template <class T>
Routine<> LoginRequest<T>::Send(ApiCall<T> call)
{
    // Emptied before the wait, so an earlier attempt's answer cannot be taken for this one's.
    Result.reset();
    ApiReply<T> reply = co_await NetworkManager::Instance()->Run(std::move(call));
    Result = std::move(reply.record);
}

Routine<> AuthLogin::DoLogin()
{
    return Send(ApiCalls::AuthLogin());
}

Routine<> AuthSNSLogin::DoSNSLogin(const QString &provider)
{
    if (provider == QStringLiteral("line"))
        return Send(ApiCalls::AuthLoginLine(m_AccessToken, m_IdToken));
    return Send(ApiCalls::AuthLoginFacebook(m_AccessToken));
}

Routine<> AuthAppleLogin::DoAppleLogin()
{
    return Send(ApiCalls::AuthLoginApple(m_Authcode));
}

Routine<> UsersAddLogin::DoUsersAddLogin()
{
    return Send(ApiCalls::UsersAdd());
}

Routine<> UsersOldAppHandoverLogin::DoUsersOldAppHandoverLogin()
{
    return Send(ApiCalls::UsersOldAppHandover(m_Id, m_Password));
}

Routine<> AuthGuestLogin::DoGuestLogin()
{
    return Send(ApiCalls::AuthGuest());
}

// The body of Send is visible in this source file alone; these lines emit it for the four answer
// types.
template class LoginRequest<LoginResult>;
template class LoginRequest<UsersAddResult>;
template class LoginRequest<GuestResult>;
template class LoginRequest<UsersOldAppHandoverResult>;
