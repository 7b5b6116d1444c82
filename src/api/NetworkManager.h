#pragma once
// The one way the app talks to the API: one request at a time, silent retries, then the
// user decides through a dialog; callers get a parsed record or the final status.
#include "api/ApiCalls.h"
#include "frame/JsonRecord.h"
#include "frame/Routine.h"
#include "frame/SingletonComponent.h"

#include <QByteArray>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <type_traits>

class QNetworkAccessManager;
class QNetworkReply;

// What one finished request came to.
struct HttpOutcome {
    int status = 0; // 0: no HTTP answer (no connection, time-out)
    QByteArray body;
    QByteArray setCookie;
    // The manager went away before the request ended; nobody is told.
    bool dropped = false;
};

// What awaiting a request yields: the final status and, for 200, the parsed record (none when
// the body is not one).
template <class T>
struct ApiReply {
    int status = 0;
    std::optional<T> record;
    bool succeeded() const { return status == 200; }
};

class NetworkManager : public QObject, public SingletonComponent<NetworkManager>
{
    Q_OBJECT
public:
    static constexpr int RESPONSE_SUCCESS = 200;

    NetworkManager();
    ~NetworkManager() override;

    // Request routines: `co_await` yields the reply; the callbacks, when given, hear the same
    // (onCompleted on 200 with the record or none, onFailed with any other final status).
    template <class T>
    Routine<ApiReply<T>> Get(int type, QString url, std::function<void(std::optional<T>)> onCompleted = {},
                             std::function<void(long)> onFailed = {}, RequestOptions options = {})
    {
        const HttpOutcome out = co_await Request(false, type, std::move(url), QByteArray(), std::move(options));
        co_return Deliver<T>(out, onCompleted, onFailed);
    }

    template <class T>
    Routine<ApiReply<T>> Post(int type, QString url, QString postData, std::function<void(std::optional<T>)> onCompleted = {},
                              std::function<void(long)> onFailed = {}, RequestOptions options = {})
    {
        const HttpOutcome out = co_await Request(true, type, std::move(url), postData.toUtf8(), std::move(options));
        co_return Deliver<T>(out, onCompleted, onFailed);
    }

    // Runs one catalogue call: its verb, URL, body and options as the catalogue gives them.
    // A reported type of -1 tags errors with the status alone.
    template <class T>
    Routine<ApiReply<T>> Run(ApiCall<T> call, std::type_identity_t<std::function<void(std::optional<T>)>> onCompleted = {},
                             std::function<void(long)> onFailed = {})
    {
        const RequestSpec &spec = call.spec;
        const HttpOutcome out = co_await Request(spec.verb == HttpVerb::Post, spec.reportedType, spec.url, spec.body, spec.opts);
        co_return Deliver<T>(out, onCompleted, onFailed);
    }

    // The request routine shared by Get, Post and Run; yields the final outcome.
    Routine<HttpOutcome> Request(bool post, int type, QString url, QByteArray body, RequestOptions options);
    // Fetches the web-page host into Environment.m_WebPath.
    Routine<> GetConfiguration();

    static QPair<QString, QString> GetUserAuthHeader();
    // Endpoint URLs (the catalogue's table, filled when the manager is created).
    QString GetUrl(ApiTypes type, bool addToken = false) const { return ApiUrl::GetUrl(type, addToken); }
    QString GetUrl(ApiTypes type, const QString &version, bool addToken = false) const { return ApiUrl::GetUrl(type, version, addToken); }
    const QMap<ApiTypes, QString> &Paths() const { return m_Paths; }
    bool IsConnectionNetwork() const;
    bool IsSendRequest() const { return m_isSendRequest; }
    // "/" + API version, and the API host with it.
    static QString BasePath();
    static QString ApiHost();

    // How the app leaves after the server-error dialog and opens the inquiry page; tests
    // replace them to watch.
    std::function<void()> m_QuitApp;
    std::function<void(const QUrl &)> m_OpenBrowser;

    int LimitImageDownloadCount = 3;
    int m_DownloadCount = 0;

    QNetworkAccessManager *Network() const { return m_network; }
    RoutineOwner &Routines() { return m_routines; }

Q_SIGNALS:
    // The one-request-at-a-time turn was let go; waiting requests wake on it.
    void requestTurnFreed();

private:
    template <class T>
    static ApiReply<T> Deliver(const HttpOutcome &out, const std::function<void(std::optional<T>)> &onCompleted,
                               const std::function<void(long)> &onFailed)
    {
        ApiReply<T> reply;
        reply.status = out.status;
        if (out.status == RESPONSE_SUCCESS)
            reply.record = JsonRecord::parse<T>(out.body);
        if (out.dropped)
            return reply;
        if (out.status == RESPONSE_SUCCESS) {
            if (onCompleted)
                onCompleted(reply.record);
        } else if (onFailed) {
            onFailed(out.status);
        }
        return reply;
    }

    // Holds the one-request-at-a-time turn (m_isSendRequest) in the request's frame: a request
    // stopped halfway gives it back and puts the busy indicator back as its end would.
    class RequestTurn;

    Routine<HttpOutcome> Send(bool post, QString url, QByteArray body, RequestOptions options, bool watchIndicator);
    static Routine<> WaitForTurn(QPointer<NetworkManager> self);
    Routine<> ShowServerError();
    // Yields once the retry dialog has been closed, however.
    Routine<> ShowRetry(QString tag);
    void CaptureSessionCookie(bool post, const QString &url, const QByteArray &setCookie);

    QMap<ApiTypes, QString> m_Paths;
    QNetworkAccessManager *m_network;
    bool m_isSendRequest = false;
    RoutineOwner m_routines;
};
