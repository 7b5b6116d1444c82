/*
 * Answers certificate chain checks by handing them to TlsTrust::chainVerifies().
 */
#include "platform/webview/ChainVerifier.h"

#include "platform/tls/TlsTrust.h"

bool ChainVerifier::Verifies(const QList<QSslCertificate> &chain, const QString &host)
{
    return TlsTrust::chainVerifies(chain, host, true);
}
