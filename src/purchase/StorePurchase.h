#pragma once
// Sells point packs through the platform's in-app store with the server as the judge of every
// payment: a payment is opened on the server before the store charges, the store's receipt is
// registered with the server, and the store hears "confirmed" only once the server granted
// the points. A purchase cut off anywhere stays unconfirmed at the store, is delivered again at
// the next store start and is finished then.
#include "api/records/PaymentRecords.h"
#include "frame/Routine.h"
#include "platform/store/InAppStore.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

#include <deque>
#include <functional>
#include <memory>

class MultiButtonDialog;
class StorePurchaseButton;

class StorePurchase : public QObject, public IStoreListener
{
    Q_OBJECT
public:
    // The App Store's ids are the bundle id, "_" and the pack's points.
    static inline const QString AppleBundleId = QStringLiteral("jp.co.tinderloft.catchova");
    static QString ProductId(const PaymentNormalPointsResultData &pack) { return QStringLiteral("point_n_") + QString::number(pack.id); }

    explicit StorePurchase(QObject *parent = nullptr);
    ~StorePurchase() override;

    // Where the buttons go (the purchase window's grid).
    void SetContentsRect(QQuickItem *rect) { m_ContentsRect = rect; }
    // Builds the store catalogue from the server's packs and starts the store.
    void Initialize(const PaymentPointsResultData &paymentResult, const QString &storePlatform);
    // Starts a purchase of one product (after the age check passed).
    void Payments(const StoreProduct &product);
    void ShowFailedDialog();

    void OnInitialized() override;
    void OnInitializeFailed(const QString &error) override;
    bool ProcessPurchase(const StoreTransaction &e) override;
    void OnPurchaseFailed(const StoreProduct &product, StorePurchaseFailureReason reason) override;

    static QJsonObject CreateAndroidResultBody(int paymentId, const QString &storeSpecificId, const QString &receipt);
    static QJsonObject CreateAppleResultBody(const QString &receipt);
    // The store-specific id of a pack on this platform.
    QString StoreSpecificId(const QString &productId) const;

    const QList<QPointer<StorePurchaseButton>> &PurchaseButtons() const { return m_PurchaseButtons; }
    IInAppStore *Store() const { return m_store.get(); }
    int PaymentId() const { return m_PaymentId; }
    // Registrations and purchase starts waiting or running.
    bool IsBusy() const { return m_starting || m_pump.runningCount() > 0 || m_buying; }

    // After a granted purchase's dialog closed: the window closes.
    std::function<void()> OnPurchaseCompleted;
    // Told at each step of the flow ("payment-opened", "purchase-requested", "receipt-sent",
    // "granted", "confirm-requested"); a crash test stops the process there.
    static inline std::function<void(const QString &step)> OnFlowStep;

private:
    Routine<> DoPayments(StoreProduct product);
    Routine<> DoRegisterPaymentsResult(StoreTransaction e);
    Routine<> Pump();
    void Enqueue(std::function<Routine<>()> job);
    void ShowResultDialog(const QString &caption, const QString &text, std::function<void()> closed = {});
    void ReportGranted(const QString &productId);
    const PaymentNormalPointsResultData *PackOf(const QString &productId) const;
    StoreProduct ProductOf(const QString &productId) const;
    static void Step(const QString &step);
    static void ShowIndicator();
    static void HideIndicator();

    QPointer<QQuickItem> m_ContentsRect;
    std::unique_ptr<IInAppStore> m_store;
    QList<QPointer<StorePurchaseButton>> m_PurchaseButtons;
    QString m_StorePlatform;
    int m_PaymentId = -1;
    PaymentPointsResultData m_PaymentPointsData;
    QPointer<MultiButtonDialog> m_Dialog;
    // One registration or purchase start at a time, in arrival order: the payment number
    // memory is per product and must not be rewritten under a running registration.
    std::deque<std::function<Routine<>()>> m_jobs;
    bool m_buying = false;
    // From Initialize until the store answered: its deliveries come right after it started.
    bool m_starting = false;
    RoutineOwner m_pump;
    RoutineOwner m_age;
};
