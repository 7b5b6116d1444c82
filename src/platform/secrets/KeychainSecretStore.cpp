#include "platform/secrets/SecretStore.h"

#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace {
// A keychain that does not answer in this time is taken as absent.
constexpr int kAnswerMs = 5000;

class KeychainSecretStore final : public SecretStore
{
public:
    explicit KeychainSecretStore(const QString &service) : m_service(service) {}

    std::optional<QString> Read(const QString &name, bool *failed) override
    {
        QKeychain::ReadPasswordJob job(m_service);
        job.setKey(name);
        const QKeychain::Error error = run(job);
        if (failed)
            *failed = error != QKeychain::NoError && error != QKeychain::EntryNotFound;
        if (error != QKeychain::NoError)
            return std::nullopt;
        return job.textData();
    }
    bool Write(const QString &name, const QString &value) override
    {
        QKeychain::WritePasswordJob job(m_service);
        job.setKey(name);
        job.setTextData(value);
        return run(job) == QKeychain::NoError;
    }
    bool Remove(const QString &name) override
    {
        QKeychain::DeletePasswordJob job(m_service);
        job.setKey(name);
        const QKeychain::Error error = run(job);
        return error == QKeychain::NoError || error == QKeychain::EntryNotFound;
    }
    QString LastError() const override { return m_error; }
    bool IsKeychain() const override { return true; }

private:
    // The job answers through the event loop; only its answer and the time-out end the wait,
    // and input stays queued meanwhile.
    QKeychain::Error run(QKeychain::Job &job)
    {
        job.setAutoDelete(false);
        QEventLoop loop;
        bool done = false;
        QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
            done = true;
            loop.quit();
        });
        QTimer::singleShot(kAnswerMs, &loop, &QEventLoop::quit);
        job.start();
        if (!done)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (!done) {
            m_error = QStringLiteral("the keychain did not answer");
            return QKeychain::OtherError;
        }
        m_error = job.error() == QKeychain::NoError ? QString() : job.errorString();
        return job.error();
    }

    QString m_service;
    QString m_error;
};
}

std::unique_ptr<SecretStore> SecretStore::Keychain(const QString &service)
{
    return std::make_unique<KeychainSecretStore>(service);
}
