#pragma once
// The platform's in-app store as the purchase flow needs it, shaped like the phone stores:
// initialise with a catalogue, products with localized prices, purchase, purchases delivered
// until they are confirmed (again at every start), confirm, and the failure reasons.
#include <QList>
#include <QString>

#include <functional>
#include <memory>

struct StoreProductDefinition {
    QString id;              // "point_n_3"
    QString googlePlayId;    // the store-specific ids
    QString appStoreId;
};

struct StoreProduct {
    QString id;
    QString storeSpecificId;
    bool availableToPurchase = false;
    QString localizedPriceString; // "¥1,200"
    double localizedPrice = 0;
    QString isoCurrencyCode;      // "JPY"
};

// A purchase the store made and has not seen confirmed.
struct StoreTransaction {
    QString productId;       // catalogue id
    QString transactionId;   // the store's order id
    QString purchaseToken;   // the store's handle for confirming it
    QString receipt;         // the store's receipt text (Unity-style: Store, TransactionID, Payload)
};

enum class StorePurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown,
};

class IStoreListener
{
public:
    virtual ~IStoreListener() = default;
    virtual void OnInitialized() = 0;
    virtual void OnInitializeFailed(const QString &error) = 0;
    // A bought product, also one left unconfirmed by an earlier run. Answer true ("complete")
    // to have it confirmed at once, false ("pending") to confirm it later.
    virtual bool ProcessPurchase(const StoreTransaction &transaction) = 0;
    virtual void OnPurchaseFailed(const StoreProduct &product, StorePurchaseFailureReason reason) = 0;
};

class IInAppStore
{
public:
    virtual ~IInAppStore() = default;
    // `platform` is "google" or "apple". The listener must outlive the store.
    virtual void Initialize(IStoreListener *listener, const QString &platform, const QList<StoreProductDefinition> &catalogue) = 0;
    virtual QList<StoreProduct> Products() const = 0;
    virtual void InitiatePurchase(const QString &productId) = 0;
    // Tells the store the purchase is finished; it is never delivered again.
    virtual void ConfirmPendingPurchase(const StoreTransaction &transaction) = 0;

    // The binding the app runs with (the desktop's sandbox store unless replaced).
    using Factory = std::function<std::unique_ptr<IInAppStore>()>;
    static std::unique_ptr<IInAppStore> Create();
    static void SetFactory(Factory factory);
};
