#include "platform/tls/TlsTrust.h"

#include "frame/Environment.h"

#include <QFile>
#include <QSslCertificate>

namespace {
QList<QSslCertificate> g_extra;
}

bool TlsTrust::setExtraCaFile(const QString &pemPath)
{
    g_extra.clear();
    if (pemPath.isEmpty())
        return true;
    QFile f(pemPath);
    if (!f.open(QIODevice::ReadOnly)) {
        qWarning("CA file cannot be read: %s", qPrintable(pemPath));
        return false;
    }
    g_extra = QSslCertificate::fromData(f.readAll(), QSsl::Pem);
    if (g_extra.isEmpty())
        qWarning("CA file holds no certificate: %s", qPrintable(pemPath));
    return !g_extra.isEmpty();
}

void TlsTrust::applyEnvironment()
{
    setExtraCaFile(Environment::Instance()->GetProductFlavors().ca_file);
}

QSslConfiguration TlsTrust::configuration()
{
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> cas = QSslConfiguration::systemCaCertificates();
    cas += g_extra;
    conf.setCaCertificates(cas);
    conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return conf;
}
