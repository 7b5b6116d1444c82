#include "platform/tls/TlsTrust.h"

#include "frame/Environment.h"
#include "log/Log.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QWaitCondition>

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {
struct X509Free { void operator()(X509 *x) const { X509_free(x); } };
struct StoreFree { void operator()(X509_STORE *s) const { X509_STORE_free(s); } };
struct CtxFree { void operator()(X509_STORE_CTX *c) const { X509_STORE_CTX_free(c); } };
struct StackFree { void operator()(STACK_OF(X509) *s) const { sk_X509_pop_free(s, X509_free); } };
using X509Ptr = std::unique_ptr<X509, X509Free>;

X509Ptr toX509(const QSslCertificate &cert)
{
    const QByteArray der = cert.toDer();
    const auto *p = reinterpret_cast<const unsigned char *>(der.constData());
    return X509Ptr(d2i_X509(nullptr, &p, der.size()));
}

struct Trust {
    QMutex mutex; // socket threads ask too
    QWaitCondition built;
    QList<QSslCertificate> extra;
    std::optional<QSslConfiguration> configuration;
    quint64 generation = 0; // bumped by every change of the extra CA
    bool building = false;  // a worker is building `generation`
    bool extraPending = false; // ... and has not read the extra CA's file yet
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    std::vector<Worker> workers; // joined once finished, or when the application ends
    bool joinAtExit = false;
};

Trust &trust()
{
    static Trust *t = new Trust; // worker threads may outlive static destruction
    return *t;
}

QList<QSslCertificate> readPem(const QString &pemPath, bool *ok)
{
    *ok = true;
    if (pemPath.isEmpty())
        return {};
    QFile f(pemPath);
    if (!f.open(QIODevice::ReadOnly)) {
        qCWarning(lcPlatform, "CA file cannot be read: %s", qPrintable(pemPath));
        *ok = false;
        return {};
    }
    QList<QSslCertificate> certs = QSslCertificate::fromData(f.readAll(), QSsl::Pem);
    if (certs.isEmpty()) {
        qCWarning(lcPlatform, "CA file holds no certificate: %s", qPrintable(pemPath));
        *ok = false;
    }
    return certs;
}

QSslConfiguration build(const QList<QSslCertificate> &extra)
{
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // Adding any CA turns off the library's own lookup of the system roots, so they must
    // be listed then (tens of milliseconds, hence the worker).
    if (!extra.isEmpty())
        conf.setCaCertificates(QSslConfiguration::systemCaCertificates() + extra);
    return conf;
}

// Caller holds the lock: builds the configuration on a worker, reading the extra CA from
// `pemPath` first when one is given (the current one is kept otherwise).
void startLocked(Trust &t, const std::optional<QString> &pemPath)
{
    const quint64 generation = ++t.generation;
    t.configuration.reset();
    t.building = true;
    t.extraPending = pemPath.has_value();
    if (!t.joinAtExit && QCoreApplication::instance()) {
        // A worker still listing must not outlive the TLS library's own globals.
        t.joinAtExit = true;
        qAddPostRoutine([] {
            Trust &t = trust();
            std::vector<Trust::Worker> workers;
            {
                QMutexLocker lock(&t.mutex);
                workers.swap(t.workers);
                t.joinAtExit = false;
            }
            for (Trust::Worker &w : workers)
                w.thread.join();
        });
    }
    // Earlier workers that are done are joined here (they no longer take the lock).
    std::erase_if(t.workers, [](Trust::Worker &w) {
        if (!w.finished->load())
            return false;
        w.thread.join();
        return true;
    });
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::thread worker([generation, pemPath, extra = t.extra, finished] {
        struct Done {
            std::shared_ptr<std::atomic<bool>> flag;
            ~Done() { flag->store(true); }
        } done{finished};
        Trust &t = trust();
        QList<QSslCertificate> cas = extra;
        if (pemPath) {
            bool ok = false;
            cas = readPem(*pemPath, &ok);
            QMutexLocker lock(&t.mutex);
            if (t.generation != generation)
                return; // replaced meanwhile
            t.extra = cas;
            t.extraPending = false;
            t.built.wakeAll();
        }
        QSslConfiguration conf = build(cas);
        QMutexLocker lock(&t.mutex);
        if (t.generation != generation)
            return;
        t.configuration = conf;
        t.building = false;
        t.built.wakeAll();
    });
    t.workers.push_back({std::move(worker), std::move(finished)});
}
} // namespace

bool TlsTrust::setExtraCaFile(const QString &pemPath)
{
    bool ok = false;
    QList<QSslCertificate> extra = readPem(pemPath, &ok);
    Trust &t = trust();
    QMutexLocker lock(&t.mutex);
    t.extra = extra;
    startLocked(t, std::nullopt);
    return pemPath.isEmpty() || ok;
}

void TlsTrust::applyEnvironment()
{
    // All on the worker, even without an extra CA: the TLS library's own start costs a few
    // milliseconds too.
    Trust &t = trust();
    QMutexLocker lock(&t.mutex);
    startLocked(t, Environment::Instance()->GetProductFlavors().ca_file);
}

QSslConfiguration TlsTrust::configuration()
{
    Trust &t = trust();
    QMutexLocker lock(&t.mutex);
    while (!t.configuration && t.building)
        t.built.wait(&t.mutex);
    if (!t.configuration)
        t.configuration = build(t.extra);
    return *t.configuration;
}

QSslConfiguration TlsTrust::requestConfiguration()
{
    static const QSslConfiguration conf = build({});
    return conf;
}

void TlsTrust::acceptExtraCa(QNetworkAccessManager *manager)
{
    QObject::connect(manager, &QNetworkAccessManager::sslErrors, manager, [](QNetworkReply *reply, const QList<QSslError> &errors) {
        if (!onlyChainTrustErrors(errors))
            return;
        const QList<QSslCertificate> chain = reply->sslConfiguration().peerCertificateChain();
        if (chainVerifies(chain, reply->url().host(), false))
            reply->ignoreSslErrors(errors);
    });
}

bool TlsTrust::onlyChainTrustErrors(const QList<QSslError> &errors)
{
    if (errors.isEmpty())
        return false;
    for (const QSslError &e : errors) {
        switch (e.error()) {
        case QSslError::UnableToGetIssuerCertificate:
        case QSslError::UnableToGetLocalIssuerCertificate:
        case QSslError::UnableToVerifyFirstCertificate:
        case QSslError::SelfSignedCertificateInChain:
        case QSslError::CertificateUntrusted:
            break;
        default:
            return false;
        }
    }
    return true;
}

bool TlsTrust::chainVerifies(const QList<QSslCertificate> &chain, const QString &host, bool withDefaultRoots)
{
    if (chain.isEmpty() || host.isEmpty())
        return false;
    const QList<QSslCertificate> extra = extraCaCertificates();
    if (extra.isEmpty() && !withDefaultRoots)
        return false;
    std::unique_ptr<X509_STORE, StoreFree> store(X509_STORE_new());
    if (!store)
        return false;
    // The library's default roots are looked up as the chain needs them, not listed.
    if (withDefaultRoots)
        X509_STORE_set_default_paths(store.get());
    for (const QSslCertificate &ca : extra) {
        X509Ptr x = toX509(ca);
        if (x)
            X509_STORE_add_cert(store.get(), x.get()); // the store takes its own reference
    }
    X509Ptr leaf = toX509(chain.first());
    std::unique_ptr<STACK_OF(X509), StackFree> intermediates(sk_X509_new_null());
    if (!leaf || !intermediates)
        return false;
    for (qsizetype i = 1; i < chain.size(); ++i) {
        X509Ptr x = toX509(chain.at(i));
        if (!x || !sk_X509_push(intermediates.get(), x.get()))
            return false;
        (void)x.release(); // the stack owns it now
    }
    std::unique_ptr<X509_STORE_CTX, CtxFree> ctx(X509_STORE_CTX_new());
    if (!ctx || X509_STORE_CTX_init(ctx.get(), store.get(), leaf.get(), intermediates.get()) != 1)
        return false;
    X509_VERIFY_PARAM *param = X509_STORE_CTX_get0_param(ctx.get());
    X509_VERIFY_PARAM_set_purpose(param, X509_PURPOSE_SSL_SERVER);
    const QByteArray hostBytes = host.toUtf8();
    if (!QHostAddress(host).isNull()) {
        if (X509_VERIFY_PARAM_set1_ip_asc(param, hostBytes.constData()) != 1)
            return false;
    } else if (X509_VERIFY_PARAM_set1_host(param, hostBytes.constData(), size_t(hostBytes.size())) != 1) {
        return false;
    }
    return X509_verify_cert(ctx.get()) == 1;
}

QList<QSslCertificate> TlsTrust::extraCaCertificates()
{
    Trust &t = trust();
    QMutexLocker lock(&t.mutex);
    while (t.extraPending)
        t.built.wait(&t.mutex); // the file is being read, not the system roots listed
    return t.extra;
}
