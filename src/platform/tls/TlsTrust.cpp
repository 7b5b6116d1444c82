#include "platform/tls/TlsTrust.h"

#include "frame/Environment.h"
#include "log/Log.h"

#include <QFile>
#include <QMutex>
#include <QSslCertificate>

#include <optional>

namespace {
QList<QSslCertificate> g_extra;
// Reading the system roots takes tens of milliseconds; every request asks, so keep the
// result until the extra CA changes.
std::optional<QSslConfiguration> g_configuration;
QMutex g_mutex; // socket threads ask too
}

bool TlsTrust::setExtraCaFile(const QString &pemPath)
{
    QMutexLocker lock(&g_mutex);
    g_extra.clear();
    g_configuration.reset();
    if (pemPath.isEmpty())
        return true;
    QFile f(pemPath);
    if (!f.open(QIODevice::ReadOnly)) {
        qCWarning(lcPlatform, "CA file cannot be read: %s", qPrintable(pemPath));
        return false;
    }
    g_extra = QSslCertificate::fromData(f.readAll(), QSsl::Pem);
    if (g_extra.isEmpty())
        qCWarning(lcPlatform, "CA file holds no certificate: %s", qPrintable(pemPath));
    return !g_extra.isEmpty();
}

void TlsTrust::applyEnvironment()
{
    setExtraCaFile(Environment::Instance()->GetProductFlavors().ca_file);
}

QSslConfiguration TlsTrust::configuration()
{
    QMutexLocker lock(&g_mutex);
    if (g_configuration)
        return *g_configuration;
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> cas = QSslConfiguration::systemCaCertificates();
    cas += g_extra;
    conf.setCaCertificates(cas);
    conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
    g_configuration = conf;
    return conf;
}
