/*
 * Verifies a server chain with OpenSSL, using the CA certificates of the app's TLS configuration
 * as trust anchors. Certificates cross from Qt to OpenSSL as DER; the first is the one being
 * checked and the rest only help to build a path. Any failure on the way to the final verification
 * returns false.
 */
#include "platform/webview/ChainVerifier.h"

#include "platform/tls/TlsTrust.h"

#include <QHostAddress>

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <memory>

namespace {
struct X509Free { void operator()(X509 *x) const { X509_free(x); } };
struct StoreFree { void operator()(X509_STORE *s) const { X509_STORE_free(s); } };
struct CtxFree { void operator()(X509_STORE_CTX *c) const { X509_STORE_CTX_free(c); } };
// Frees the certificates along with the stack, so whatever is pushed must be owned by it.
struct StackFree { void operator()(STACK_OF(X509) *s) const { sk_X509_pop_free(s, X509_free); } };
using X509Ptr = std::unique_ptr<X509, X509Free>;

X509Ptr toX509(const QSslCertificate &cert)
{
    const QByteArray der = cert.toDer();
    // d2i_X509 advances the pointer it is given, so it gets a copy; unreadable DER yields null.
    const auto *p = reinterpret_cast<const unsigned char *>(der.constData());
    return X509Ptr(d2i_X509(nullptr, &p, der.size()));
}
}

bool ChainVerifier::Verifies(const QList<QSslCertificate> &chain, const QString &host)
{
    // OpenSSL takes an empty host name as no name check at all, so it must be refused here.
    if (chain.isEmpty() || host.isEmpty())
        return false;
    std::unique_ptr<X509_STORE, StoreFree> store(X509_STORE_new());
    if (!store)
        return false;
    for (const QSslCertificate &ca : TlsTrust::configuration().caCertificates()) {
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
        // If the push fails, `x` still owns the certificate and frees it.
        if (!x || !sk_X509_push(intermediates.get(), x.get()))
            return false;
        (void)x.release(); // the stack owns it now
    }
    // Declared last so that it is destroyed first: it borrows the store, leaf and stack.
    std::unique_ptr<X509_STORE_CTX, CtxFree> ctx(X509_STORE_CTX_new());
    if (!ctx || X509_STORE_CTX_init(ctx.get(), store.get(), leaf.get(), intermediates.get()) != 1)
        return false;
    X509_VERIFY_PARAM *param = X509_STORE_CTX_get0_param(ctx.get());
    X509_VERIFY_PARAM_set_purpose(param, X509_PURPOSE_SSL_SERVER);
    const QByteArray hostBytes = host.toUtf8();
    // Addresses and DNS names are matched against different entries of the certificate, so each
    // needs its own setter.
    if (!QHostAddress(host).isNull()) {
        if (X509_VERIFY_PARAM_set1_ip_asc(param, hostBytes.constData()) != 1)
            return false;
    } else if (X509_VERIFY_PARAM_set1_host(param, hostBytes.constData(), size_t(hostBytes.size())) != 1) {
        return false;
    }
    return X509_verify_cert(ctx.get()) == 1;
}
