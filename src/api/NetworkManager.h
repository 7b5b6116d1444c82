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
#include <QString>
#include <QUrl>

#ifndef Q_MOC_RUN // moc 6.4 cannot parse the C++20 standard headers
#include <functional>
#include <optional>
#include <type_traits>
#endif

class QNetworkAccessManager;
class QNetworkReply;

struct RequestOptions {
    // One extra header (callers pass GetUserAuthHeader()); skipped when its key is empty.
    QPair<QString, QString> requestHeader;
    bool hideIndicator = true;
    int retryCount = 3;
    int timeout = 10; // seconds
    bool errorRetry = true;
};

// What one finished request came to.
struct HttpOutcome {
    int status = 0; // 0: no HTTP answer (no connection, time-out)
    QByteArray body;
    QByteArray setCookie;
};

class NetworkManager : public QObject, public SingletonComponent<NetworkManager>
{
    Q_OBJECT
public:
    static constexpr int RESPONSE_SUCCESS = 200;

    NetworkManager();
    ~NetworkManager() override;

    template <class T>
    Routine Get(int type, QString url, std::function<void(std::optional<T>)> onCompleted,
                std::function<void(long)> onFailed = {}, RequestOptions options = {})
    {
        HttpOutcome out;
        co_await Request(false, type, std::move(url), QByteArray(), options, out);
        Deliver<T>(out, onCompleted, onFailed);
    }

    template <class T>
    Routine Post(int type, QString url, QString postData, std::function<void(std::optional<T>)> onCompleted,
                 std::function<void(long)> onFailed = {}, RequestOptions options = {})
    {
        HttpOutcome out;
        co_await Request(true, type, std::move(url), postData.toUtf8(), options, out);
        Deliver<T>(out, onCompleted, onFailed);
    }

    // Runs one catalogue call: its verb, URL, body, header and options as the catalogue gives
    // them. A reported type of -1 tags errors with the status alone.
    template <class T>
    Routine Run(ApiCall<T> call, std::type_identity_t<std::function<void(std::optional<T>)>> onCompleted,
                std::function<void(long)> onFailed = {})
    {
        const RequestSpec &spec = call.spec;
        RequestOptions options;
        options.requestHeader = {spec.extraHeader.first, spec.extraHeader.second};
        options.hideIndicator = spec.opts.hideIndicator;
        options.retryCount = spec.opts.retryCount;
        options.timeout = spec.opts.timeout;
        options.errorRetry = spec.opts.errorRetry;
        HttpOutcome out;
        co_await Request(spec.verb == HttpVerb::Post, spec.reportedType, spec.url, spec.body, options, out);
        Deliver<T>(out, onCompleted, onFailed);
    }

    // The request routine shared by Get and Post; `out` holds the final outcome.
    Routine Request(bool post, int type, QString url, QByteArray body, RequestOptions options, HttpOutcome &out);
    // Fetches the web-page host into Environment.m_WebPath.
    Routine GetConfiguration();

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

private:
    template <class T>
    void Deliver(const HttpOutcome &out, const std::function<void(std::optional<T>)> &onCompleted,
                 const std::function<void(long)> &onFailed)
    {
        if (out.status == RESPONSE_SUCCESS) {
            if (onCompleted)
                onCompleted(JsonRecord::parse<T>(out.body));
        } else if (onFailed) {
            onFailed(out.status);
        }
    }

    Routine Send(bool post, QString url, QByteArray body, RequestOptions options, HttpOutcome &out, bool watchIndicator);
    Routine WaitTurn();
    Routine ShowServerError();
    Routine ShowRetry(const QString &tag, bool &closed);
    void CaptureSessionCookie(bool post, const QString &url, const QByteArray &setCookie);

    QMap<ApiTypes, QString> m_Paths;
    QNetworkAccessManager *m_network;
    bool m_isSendRequest = false;
    RoutineOwner m_routines;
};
