// The TLS trust: a chain only the extra CA vouches for is let through, checked in full (the
// host, the CA itself); requests list no system root; the full list holds both.
#include "SioPeers.h"

#include "platform/tls/TlsTrust.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTest>

#include <memory>

namespace {
// HTTPS on every loopback address, answering any request with "ok".
class TinyHttpsServer : public QTcpServer
{
public:
    // The key is tried as RSA first and as EC if that gives a null key, so either kind of test
    // certificate works. A file that cannot be opened leaves a null member, which ready() reports.
    TinyHttpsServer(const QString &certPem, const QString &keyPem)
    {
        QFile c(certPem), k(keyPem);
        if (c.open(QIODevice::ReadOnly))
            m_cert = QSslCertificate(c.readAll(), QSsl::Pem);
        if (k.open(QIODevice::ReadOnly))
            m_key = QSslKey(k.readAll(), QSsl::Rsa, QSsl::Pem);
        if (m_key.isNull()) {
            // The first readAll() left the file at its end; without going back, the EC attempt
            // would read nothing.
            k.seek(0);
            m_key = QSslKey(k.readAll(), QSsl::Ec, QSsl::Pem);
        }
    }
    bool ready() const { return !m_cert.isNull() && !m_key.isNull(); }

protected:
    // The base class would wrap the connection in a plain QTcpSocket. Taking the raw descriptor
    // lets a QSslSocket own it, with certificate and key in place before startServerEncryption()
    // begins the handshake.
    void incomingConnection(qintptr fd) override
    {
        auto *s = new QSslSocket(this);
        if (!s->setSocketDescriptor(fd)) {
            delete s;
            return;
        }
        s->setLocalCertificate(m_cert);
        s->setPrivateKey(m_key);
        s->setPeerVerifyMode(QSslSocket::VerifyNone);
        connect(s, &QSslSocket::readyRead, s, [s] {
            if (!s->readAll().contains("\r\n\r\n"))
                return;
            // Content-Length 2 is the length of "ok". disconnectFromHost() still sends what is
            // waiting to be written, so the answer goes out whole before the close.
            s->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
            s->disconnectFromHost();
        });
        connect(s, &QSslSocket::disconnected, s, &QObject::deleteLater);
        s->startServerEncryption();
    }

private:
    QSslCertificate m_cert;
    QSslKey m_key;
};
}

class TstTlsTrust : public QObject
{
    Q_OBJECT
    TestCa m_ca;
    // Made once in initTestCase and shared by the tests. The extra CA, by contrast, is state of
    // the whole process: each test that needs it sets it, and cleanup() takes it away again.
    std::unique_ptr<TinyHttpsServer> m_server;

    // The certificates of the file the server presents, for checking without a connection. An
    // unreadable file gives an empty list, which fails the rows that expect the chain to verify.
    QList<QSslCertificate> serverChain() const
    {
        QFile f(m_ca.certPem());
        return f.open(QIODevice::ReadOnly) ? QSslCertificate::fromData(f.readAll(), QSsl::Pem) : QList<QSslCertificate>();
    }

    // A GET as the app's pipeline makes it; the body, or the error text.
    QString get(const QString &host)
    {
        // A new manager for each call, so no connection opened under another row's trust can be
        // used again. The reply is declared after it and so is destroyed first, before the manager
        // that is its parent.
        QNetworkAccessManager nam;
        // The request's own configuration does not hold the extra CA, as
        // fullListAndRequestConfiguration checks, so it is this hook on the manager that lets the
        // chain through. It has to be in place before get().
        TlsTrust::acceptExtraCa(&nam);
        QNetworkRequest req(QUrl(QStringLiteral("https://%1:%2/").arg(host).arg(m_server->serverPort())));
        req.setSslConfiguration(TlsTrust::requestConfiguration());
        std::unique_ptr<QNetworkReply> reply(nam.get(req));
        if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 20000))
            return QStringLiteral("no answer");
        return reply->error() == QNetworkReply::NoError ? QString::fromUtf8(reply->readAll()) : reply->errorString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_ca.create(&error), qPrintable(error));
        m_server = std::make_unique<TinyHttpsServer>(m_ca.certPem(), m_ca.keyPem());
        QVERIFY(m_server->ready());
        QVERIFY(m_server->listen(QHostAddress::AnyIPv4));
    }
    void cleanup() { QVERIFY(TlsTrust::setExtraCaFile(QString())); }

    void requestsPassOnlyWithTheExtraCaAndTheRightHost_data()
    {
        QTest::addColumn<bool>("trustCa");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("passes");
        QTest::newRow("extra CA, its IP") << true << QStringLiteral("127.0.0.1") << true;
        QTest::newRow("extra CA, its name") << true << QStringLiteral("localhost") << true;
        QTest::newRow("extra CA, another address") << true << QStringLiteral("127.0.0.2") << false;
        QTest::newRow("no extra CA") << false << QStringLiteral("127.0.0.1") << false;
    }
    void requestsPassOnlyWithTheExtraCaAndTheRightHost()
    {
        QFETCH(bool, trustCa);
        QFETCH(QString, host);
        QFETCH(bool, passes);
        QVERIFY(TlsTrust::setExtraCaFile(trustCa ? m_ca.caPem() : QString()));
        const QString got = get(host);
        if (passes)
            QCOMPARE(got, QStringLiteral("ok"));
        else
            QVERIFY2(got != QStringLiteral("ok"), qPrintable(got));
    }

    void chainChecks_data()
    {
        QTest::addColumn<bool>("trustCa");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("defaultRoots");
        QTest::addColumn<bool>("verifies");
        QTest::newRow("extra CA") << true << QStringLiteral("127.0.0.1") << false << true;
        QTest::newRow("extra CA and default roots") << true << QStringLiteral("localhost") << true << true;
        // The chain itself is trusted in this row, so only the host name can make it fail.
        QTest::newRow("wrong host") << true << QStringLiteral("example.com") << true << false;
        // The CA is made for this run and is not among the default roots, so these alone must not
        // be enough.
        QTest::newRow("default roots only") << false << QStringLiteral("127.0.0.1") << true << false;
        QTest::newRow("nothing trusted") << false << QStringLiteral("127.0.0.1") << false << false;
    }
    void chainChecks()
    {
        QFETCH(bool, trustCa);
        QFETCH(QString, host);
        QFETCH(bool, defaultRoots);
        QFETCH(bool, verifies);
        QVERIFY(TlsTrust::setExtraCaFile(trustCa ? m_ca.caPem() : QString()));
        QCOMPARE(TlsTrust::chainVerifies(serverChain(), host, defaultRoots), verifies);
        // An empty chain must not verify under any row's trust; having no certificate to object to
        // is not a pass.
        QVERIFY(!TlsTrust::chainVerifies({}, host, defaultRoots));
    }

    void onlyChainTrustFaultsAreTolerated_data()
    {
        QTest::addColumn<QList<int>>("errors");
        QTest::addColumn<bool>("tolerated");
        QTest::newRow("untrusted root") << QList<int>{QSslError::UnableToGetLocalIssuerCertificate, QSslError::CertificateUntrusted} << true;
        QTest::newRow("self-signed in chain") << QList<int>{QSslError::SelfSignedCertificateInChain} << true;
        // One error of another kind spoils the whole list, even next to one that would be
        // tolerated alone.
        QTest::newRow("host mismatch too") << QList<int>{QSslError::UnableToGetLocalIssuerCertificate, QSslError::HostNameMismatch} << false;
        QTest::newRow("expired") << QList<int>{QSslError::CertificateExpired} << false;
        // A leaf that signed itself is not the same as a self-signed root further up the chain,
        // and only the latter is tolerated.
        QTest::newRow("self-signed leaf") << QList<int>{QSslError::SelfSignedCertificate} << false;
        // With no errors there is nothing to tolerate: the answer is false, although "all of them
        // are chain errors" would hold for an empty list.
        QTest::newRow("none") << QList<int>{} << false;
    }
    void onlyChainTrustFaultsAreTolerated()
    {
        QFETCH(QList<int>, errors);
        QFETCH(bool, tolerated);
        QList<QSslError> list;
        // The column holds plain ints, so each value is cast back to the enumerator it came from.
        for (int e : errors)
            list << QSslError(QSslError::SslError(e));
        QCOMPARE(TlsTrust::onlyChainTrustErrors(list), tolerated);
    }

    // The full list (for sockets) holds the system roots and the extra CA; requests hold none.
    void fullListAndRequestConfiguration()
    {
        QVERIFY(TlsTrust::setExtraCaFile(m_ca.caPem()));
        const QList<QSslCertificate> all = TlsTrust::configuration().caCertificates();
        const QList<QSslCertificate> ca = TlsTrust::extraCaCertificates();
        QCOMPARE(ca.size(), 1);
        QVERIFY(all.contains(ca.first()));
        QVERIFY(!TlsTrust::requestConfiguration().caCertificates().contains(ca.first()));
        // Leaving the CA out of the request's list must not turn checking off: the peer is still
        // verified.
        QCOMPARE(TlsTrust::requestConfiguration().peerVerifyMode(), QSslSocket::VerifyPeer);
    }
};

QTEST_GUILESS_MAIN(TstTlsTrust)
#include "tst_tls_trust.moc"
