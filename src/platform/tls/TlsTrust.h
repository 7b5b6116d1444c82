#pragma once
// The one TLS trust setting of the app: the system roots plus, when the environment's
// settings name one, a single extra CA (the local arcade's). Verification is never off.
//
// Listing every system root costs a hundred milliseconds and more, so nothing on the way to
// the first frame does it:
//   - HTTP requests use requestConfiguration(): the system roots are looked up by the TLS
//     library as a handshake needs them, and a chain that only the extra CA vouches for is
//     accepted by acceptExtraCa() on the request's network manager, after a full check of
//     the chain against that CA and the host;
//   - configuration() (secure WebSockets, whatever needs one list) holds the full list,
//     built once on a worker thread when the environment names an extra CA.
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QString>

class QNetworkAccessManager;

namespace TlsTrust {
// The full list: system roots + the extra CA. Waits for the worker when its build is still
// running.
QSslConfiguration configuration();
// For HTTP requests on a manager that acceptExtraCa() watches: nothing listed, never waits.
QSslConfiguration requestConfiguration();
// Lets `manager`'s requests through when their only fault is a chain that the extra CA
// vouches for (checked in full: signatures, dates, purpose, host).
void acceptExtraCa(QNetworkAccessManager *manager);
// Whether `chain` (leaf first) verifies for `host` against the extra CA alone or, with
// `withDefaultRoots`, also against the TLS library's default roots.
bool chainVerifies(const QList<QSslCertificate> &chain, const QString &host, bool withDefaultRoots);
// Whether only chain trust is at fault in `errors` (no host mismatch, no expired leaf...).
bool onlyChainTrustErrors(const QList<QSslError> &errors);
// Replaces the extra CA (a PEM file); empty for none. Returns false when the file has no
// certificate, in which case only the system roots are trusted.
bool setExtraCaFile(const QString &pemPath);
// Reads the CA named by the current environment's settings ("ca_file") and builds the trust
// on a worker thread; returns at once.
void applyEnvironment();
// The extra CA's certificates.
QList<QSslCertificate> extraCaCertificates();
}
