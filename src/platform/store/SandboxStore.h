#pragma once
// The desktop's in-app store: the local arcade's sandbox store over verified TLS. Like a phone
// store it keeps each purchase until the app confirms it and hands unconfirmed ones out again
// at every start. Its own record of unconfirmed purchases (and of confirmations not yet told
// to the store) lives in the app's data folder, replaced atomically on every change, so a
// purchase survives the app being killed at any point.
#include "platform/store/InAppStore.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class SandboxHttp;

class SandboxStore : public QObject, public IInAppStore
{
    Q_OBJECT
public:
    // `base` empty: the API host of the current environment.
    explicit SandboxStore(QUrl base = {}, QObject *parent = nullptr);
    ~SandboxStore() override;

    void Initialize(IStoreListener *listener, const QString &platform, const QList<StoreProductDefinition> &catalogue) override;
    QList<StoreProduct> Products() const override { return m_products; }
    void InitiatePurchase(const QString &productId) override;
    void ConfirmPendingPurchase(const StoreTransaction &transaction) override;

    // The record file ("<data folder>/store/sandbox-store.json").
    static QString RecordPath();
    // This install's account at the store (made on first use, kept in the record).
    QString StoreUser() const { return m_storeUser; }
    // Unconfirmed purchases the record holds.
    int RecordedCount() const;
    // No request to the store on its way.
    bool IsIdle() const;

    // Told at each step a purchase passes in the binding ("store-charged", "store-confirm-sent",
    // "store-confirmed"); a crash test stops the process there.
    static inline std::function<void(const QString &step)> OnStep;

private:
    struct Entry {
        StoreTransaction transaction;
        bool confirming = false;
    };
    void LoadRecord();
    bool SaveRecord();
    void FinishInitialize(const QJsonObject &products);
    void Reconcile(const QJsonObject &answer);
    void Deliver(const StoreTransaction &transaction);
    void SendConfirm(const QString &token);
    static void Step(const QString &step);
    static StorePurchaseFailureReason ReasonOf(const QString &reason);
    static StoreTransaction TransactionOf(const QJsonObject &entry);
    const StoreProduct *Find(const QString &productId) const;

    SandboxHttp *m_http;
    IStoreListener *m_listener = nullptr;
    QString m_platform;
    QString m_storeUser;
    QList<StoreProductDefinition> m_catalogue;
    QList<StoreProduct> m_products;
    QList<Entry> m_record;
    bool m_initialized = false;
    bool m_purchasing = false;
    // Bumped by every Initialize: answers to an earlier start are dropped.
    int m_generation = 0;
};
