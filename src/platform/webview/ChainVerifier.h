#pragma once
// Checks a server's certificate chain against the app's TLS trust (the system roots and the
// configured extra CA) and the host name, the way every HTTPS request of the app is checked.
#include <QList>
#include <QSslCertificate>
#include <QString>

namespace ChainVerifier {
// `chain` starts with the server's own certificate; `host` is a DNS name or an IP address.
bool Verifies(const QList<QSslCertificate> &chain, const QString &host);
}
