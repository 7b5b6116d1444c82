#include "platform/secrets/SecretStore.h"

#include <qt6keychain/keychain.h>

#include <memory>

namespace {
// A keychain that does not answer in this time is taken as absent.
constexpr double kAnswerSeconds = 5.0;

class KeychainSecretStore final : public SecretStore
{
public:
    explicit KeychainSecretStore(const QString &service) : m_service(service) {}

    Routine<SecretAnswer> Read(QString name) override
    {
        auto job = std::make_unique<QKeychain::ReadPasswordJob>(m_service);
        job->setKey(name);
        SecretAnswer answer = co_await run(job.get());
        if (answer.ok)
            answer.value = job->textData();
        else if (job->error() == QKeychain::EntryNotFound)
            answer = {true, std::nullopt, {}};
        co_return answer;
    }
    Routine<SecretAnswer> Write(QString name, QString value) override
    {
        auto job = std::make_unique<QKeychain::WritePasswordJob>(m_service);
        job->setKey(name);
        job->setTextData(value);
        co_return co_await run(job.get());
    }
    Routine<SecretAnswer> Remove(QString name) override
    {
        auto job = std::make_unique<QKeychain::DeletePasswordJob>(m_service);
        job->setKey(name);
        SecretAnswer answer = co_await run(job.get());
        if (!answer.ok && job->error() == QKeychain::EntryNotFound)
            answer = {true, std::nullopt, {}};
        co_return answer;
    }
    bool IsKeychain() const override { return true; }

private:
    // The job answers over D-Bus; the routine resumes on its answer or gives up after the
    // time-out. The caller's routine owns the job, so a cancelled wait deletes it.
    static Routine<SecretAnswer> run(QKeychain::Job *job)
    {
        job->setAutoDelete(false);
        auto finished = waitSignal(job, &QKeychain::Job::finished, kAnswerSeconds);
        job->start();
        if (!co_await finished)
            co_return SecretAnswer{false, std::nullopt, QStringLiteral("the keychain did not answer")};
        if (job->error() != QKeychain::NoError)
            co_return SecretAnswer{false, std::nullopt, job->errorString()};
        co_return SecretAnswer{true, std::nullopt, {}};
    }

    QString m_service;
};
}

std::unique_ptr<SecretStore> SecretStore::Keychain(const QString &service)
{
    return std::make_unique<KeychainSecretStore>(service);
}
