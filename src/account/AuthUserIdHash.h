#pragma once
// Fetches the hashed user id and hands it to the offerwall, analytics and marketing services.
#include "api/ApiCalls.h"
#include "frame/Routine.h"
#include "frame/SingletonComponent.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class AuthUserIdHash : public QObject, public SingletonComponent<AuthUserIdHash>
{
    Q_OBJECT
public:
    // Runs one call through the request pipeline and yields the parsed record (or none).
    using Fetch = std::function<Routine<std::optional<UserIdHashResult>>(ApiCall<UserIdHashResult>)>;

    AuthUserIdHash() = default;

    // Cleared when a fetch starts; the fetch itself does not fill it.
    UserIdHashResult Result;

    // Routine: one AUTH_USER_ID_HASH request, then Apply() on the answer.
    Routine<> GetUserIdHash();
    // Starts GetUserIdHash on the request manager (it outlives screens) unless one runs.
    void StartFetch();
    bool IsFetching() const { return m_isFetching; }
    // Marketing events fetch the id first when none is stored while signed in.
    static void Install();
    // With result true: store "tapjoy_user_id" and save, then tell the services. Else nothing.
    void Apply(const UserIdHashResult &answer);

    // The pipeline's Get for this call; set by whoever owns the request manager.
    Fetch m_Fetch;
    // Services told about the id; each invoked only when set.
    std::function<void(const QString &)> OnOfferwallUserId;

private:
    bool m_isFetching = false;
};
