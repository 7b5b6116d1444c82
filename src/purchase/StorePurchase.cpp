/*
 * Sells point packs through the platform store and has the server grant the points. Initialize
 * starts the store, OnInitialized builds a button per pack, and a click leads through the age
 * check to DoPayments, which opens a payment on the server before asking the store to charge. The
 * store answers through ProcessPurchase or OnPurchaseFailed, and DoRegisterPaymentsResult sends
 * the receipt and confirms the purchase once granted. Server work runs one job at a time from
 * m_jobs, and the payment id is kept in Preferences under the product id between the steps.
 */
#include "purchase/StorePurchase.h"

#include "account/LoginTypes.h"
#include "analytics/AdjustSettingsUtil.h"
#include "analytics/FirebaseAnalyticsUtil.h"
#include "analytics/ReproUtil.h"
#include "api/ApiCalls.h"
#include "api/NetworkManager.h"
#include "dialogs/DialogManager.h"
#include "dialogs/MultiButtonDialog.h"
#include "frame/ComponentLoader.h"
#include "frame/DF.h"
#include "frame/NavigationHooks.h"
#include "frame/SceneManager.h"
#include "frame/UiText.h"
#include "purchase/AgeVerification.h"
#include "purchase/StorePurchaseButton.h"
#include "storage/Preferences.h"

#include <QJsonDocument>

#include <algorithm>

namespace {
QString text(const char *key)
{
    return UiText::Get(QString::fromLatin1(key));
}

void attribution(const QString &tokenName, double revenue, const QString &currency)
{
    AdjustSettingsUtil::TrackRevenue(tokenName, revenue, currency);
}
}

StorePurchase::StorePurchase(QObject *parent) : QObject(parent) {}

StorePurchase::~StorePurchase()
{
    // The routines stop first, since they use the store and this object. The buttons sit in
    // another item's tree and may already be deleted, which their QPointers then show as null.
    m_pump.stopAll();
    m_age.stopAll();
    m_store.reset();
    for (const QPointer<StorePurchaseButton> &b : std::as_const(m_PurchaseButtons))
        delete b.data();
}

void StorePurchase::Step(const QString &step)
{
    if (OnFlowStep)
        OnFlowStep(step);
}

void StorePurchase::ShowIndicator()
{
    if (IBusyIndicator *i = SceneManager::Instance()->Indicator())
        i->Show();
}

void StorePurchase::HideIndicator()
{
    if (IBusyIndicator *i = SceneManager::Instance()->Indicator())
        i->Hide();
}

// The id the server is given for a product. On apple it is built from the bundle id and the pack's
// points, so a 500 point pack ends in _500; elsewhere, or for an unknown pack, it is the product
// id itself.
QString StorePurchase::StoreSpecificId(const QString &productId) const
{
    const PaymentNormalPointsResultData *pack = PackOf(productId);
    if (!pack || m_StorePlatform != QStringLiteral("apple"))
        return productId;
    return AppleBundleId + QLatin1Char('_') + QString::number(pack->point);
}

// The pointer leads into m_PaymentPointsData and goes stale when Initialize replaces that data, so
// it should not be kept across a wait.
const PaymentNormalPointsResultData *StorePurchase::PackOf(const QString &productId) const
{
    for (const PaymentNormalPointsResultData &pack : m_PaymentPointsData.normal) {
        if (ProductId(pack) == productId)
            return &pack;
    }
    return nullptr;
}

StoreProduct StorePurchase::ProductOf(const QString &productId) const
{
    if (m_store) {
        for (const StoreProduct &p : m_store->Products()) {
            if (p.id == productId)
                return p;
        }
    }
    // When the store does not list the product, the caller still gets its ids, but no price or
    // currency from the store.
    StoreProduct p;
    p.id = productId;
    p.storeSpecificId = StoreSpecificId(productId);
    return p;
}

void StorePurchase::Initialize(const PaymentPointsResultData &paymentResult, const QString &storePlatform)
{
    ShowIndicator();
    m_PaymentPointsData = paymentResult;
    m_StorePlatform = storePlatform;
    QList<StoreProductDefinition> catalogue;
    for (const PaymentNormalPointsResultData &pack : paymentResult.normal) {
        const QString id = ProductId(pack);
        // The last id must match what StoreSpecificId builds for apple, or the store and the
        // server would speak of different products.
        catalogue.append({id, id, AppleBundleId + QLatin1Char('_') + QString::number(pack.point)});
    }
    // A new start of the store: it hands out every unconfirmed purchase again.
    m_pump.stopAll();
    // Receipts still waiting in the queue can be dropped here because their purchases are
    // unconfirmed and come back from the new store.
    m_jobs.clear();
    m_buying = false;
    m_starting = true;
    m_store = IInAppStore::Create();
    auto *dialog = DialogManager::Instance()->GetOrCreateDialog<MultiButtonDialog>(QStringLiteral("PurchaseError"));
    m_Dialog = dialog;
    // Prepared now but not shown; the failure paths set their own text before showing it.
    if (dialog)
        dialog->Initialize(text("activity_purchase_004"), text("activity_purchase_005") + QStringLiteral("[PE001]"), text("dialog_close"), true);
    // Comes last so that the state above is in place when the store calls back. The indicator
    // stays up until OnInitialized or OnInitializeFailed.
    m_store->Initialize(this, storePlatform, catalogue);
}

void StorePurchase::OnInitialized()
{
    m_starting = false;
    // A repeated start rebuilds the buttons from nothing, so the packs do not appear twice.
    for (const QPointer<StorePurchaseButton> &b : std::as_const(m_PurchaseButtons))
        delete b.data();
    m_PurchaseButtons.clear();
    QList<StoreProduct> products;
    for (const StoreProduct &p : m_store->Products()) {
        if (p.availableToPurchase)
            products.append(p);
    }
    // Cheapest first; packs with equal prices keep the store's order.
    std::stable_sort(products.begin(), products.end(),
                     [](const StoreProduct &a, const StoreProduct &b) { return a.localizedPrice < b.localizedPrice; });
    std::unique_ptr<QQmlComponent> component = ComponentLoader::load(QStringLiteral("Catchova/Templates/StorePurchaseButton.qml"));
    for (const StoreProduct &product : std::as_const(products)) {
        const PaymentNormalPointsResultData *pack = PackOf(product.id);
        // A product needs a matching pack from the server, which supplies the button's points, as
        // well as a place to put it.
        if (!pack || !component || !m_ContentsRect)
            continue;
        auto *button = ComponentLoader::create<StorePurchaseButton>(*component, m_ContentsRect);
        if (!button)
            continue;
        button->setObjectName(QStringLiteral("pack_") + product.id);
        button->Initialize(*pack, product);
        const QPointer<StorePurchase> self(this);
        // The button and the age check can both outlive this object, so each step tests the
        // guarded pointer. The product is captured by value because the list ends with this
        // method.
        button->OnClicked = [self, product] {
            if (!self)
                return;
            AgeVerification::VerifyAgeBeforePurchase(product.storeSpecificId, [self, product](bool ok) {
                if (self && ok)
                    self->Payments(product);
            });
        };
        m_PurchaseButtons.append(button);
    }
    HideIndicator();
}

void StorePurchase::OnInitializeFailed(const QString &error)
{
    m_starting = false;
    qWarning("store did not start: %s", qPrintable(error));
    HideIndicator();
}

// Starts a pump only when none is running; otherwise the running one picks the job up. Jobs
// therefore never overlap, which matters because they share m_PaymentId and the indicator.
void StorePurchase::Enqueue(std::function<Routine<>()> job)
{
    m_jobs.push_back(std::move(job));
    if (m_pump.runningCount() == 0)
        m_pump.start(Pump());
}

Routine<> StorePurchase::Pump()
{
    const QPointer<StorePurchase> self(this);
    while (self && !self->m_jobs.empty()) {
        // Taken out of the queue before the wait, since other calls may add jobs meanwhile.
        std::function<Routine<>()> job = std::move(self->m_jobs.front());
        self->m_jobs.pop_front();
        co_await job();
    }
}

void StorePurchase::Payments(const StoreProduct &product)
{
    Enqueue([this, product] { return DoPayments(product); });
}

// Opens a payment on the server, stores its id and only then asks the store to charge. It ends
// there with the indicator still up; the outcome arrives later through ProcessPurchase or
// OnPurchaseFailed.
Routine<> StorePurchase::DoPayments(StoreProduct product)
{
    const QPointer<StorePurchase> self(this);
    ShowIndicator();
    m_PaymentId = -1;
    const ApiReply<PaymentPurchaseResult> reply =
        co_await NetworkManager::Instance()->Run(ApiCalls::PaymentsPurchase(m_StorePlatform, product.storeSpecificId));
    if (!self)
        co_return;
    if (!reply.record || !reply.record->Result()) {
        HideIndicator();
        // Nothing was charged; the user hears that the purchase did not go through.
        if (m_Dialog) {
            m_Dialog->Initialize(text("activity_purchase_004"), text("activity_purchase_005") + QStringLiteral("[PE001]"), text("dialog_close"), true);
            m_Dialog->ShowDialog(true);
        }
        co_return;
    }
    const int paymentId = reply.record->Data().PaymentId();
    // Saved before the store is asked, so that a receipt delivered after a restart still finds its
    // payment.
    Preferences::SetInt(product.id, paymentId);
    Preferences::Save();
    m_PaymentId = paymentId;
    Step(QStringLiteral("payment-opened"));
    if (!m_store) {
        HideIndicator();
        co_return;
    }
    m_buying = true;
    Step(QStringLiteral("purchase-requested"));
    m_store->InitiatePurchase(product.id);
}

// Also receives purchases left unconfirmed by an earlier run, so it cannot assume that DoPayments
// ran in this session. The receipt is queued and the store gets its answer at once.
bool StorePurchase::ProcessPurchase(const StoreTransaction &e)
{
    m_buying = false;
    Enqueue([this, e] { return DoRegisterPaymentsResult(e); });
    return false; // pending: confirmed once the server granted it
}

QJsonObject StorePurchase::CreateAndroidResultBody(int paymentId, const QString &storeSpecificId, const QString &receipt)
{
    QJsonObject body;
    body.insert(QStringLiteral("paymentId"), paymentId);
    body.insert(QStringLiteral("productId"), storeSpecificId);
    // The receipt is JSON nested in strings: the outer object's Payload holds text with a json
    // field, whose text is the purchase itself. If a layer cannot be parsed, the body keeps just
    // the payment and product ids.
    const QJsonObject outer = QJsonDocument::fromJson(receipt.toUtf8()).object();
    const QJsonObject payload = QJsonDocument::fromJson(outer.value(QStringLiteral("Payload")).toString().toUtf8()).object();
    const QJsonDocument json = QJsonDocument::fromJson(payload.value(QStringLiteral("json")).toString().toUtf8());
    if (!json.isObject())
        return body;
    const QJsonObject purchase = json.object();
    body.insert(QStringLiteral("orderId"), purchase.value(QStringLiteral("orderId")).toString());
    body.insert(QStringLiteral("responseCode"), 0);
    body.insert(QStringLiteral("outToken"), purchase.value(QStringLiteral("purchaseToken")).toString());
    const QJsonValue time = purchase.value(QStringLiteral("purchaseTime"));
    // Sent as text in either case: a number such as 1700000000000 becomes those digits, going
    // through qint64 to avoid an exponent.
    body.insert(QStringLiteral("purchaseTime"), time.isString() ? time.toString() : QString::number(qint64(time.toDouble())));
    return body;
}

// Carries the receipt alone, without the payment id, and is empty when the receipt has no text
// Payload.
QJsonObject StorePurchase::CreateAppleResultBody(const QString &receipt)
{
    const QJsonDocument doc = QJsonDocument::fromJson(receipt.toUtf8());
    if (!doc.isObject() || !doc.object().value(QStringLiteral("Payload")).isString())
        return {};
    return {{QStringLiteral("receipt-data"), doc.object().value(QStringLiteral("Payload")).toString()}};
}

void StorePurchase::ShowResultDialog(const QString &caption, const QString &description, std::function<void()> closed)
{
    auto *dialog = DialogManager::Instance()->GetOrCreateDialog<MultiButtonDialog>(QStringLiteral("PurchaseResult"));
    // Without a dialog the callback runs at once, so whatever depends on the closing still
    // happens.
    if (!dialog) {
        if (closed)
            closed();
        return;
    }
    dialog->Initialize(caption, description, text("dialog_close"), true);
    dialog->ShowDialog(true, [closed = std::move(closed)](bool) {
        if (closed)
            closed();
    });
}

Routine<> StorePurchase::DoRegisterPaymentsResult(StoreTransaction e)
{
    const QPointer<StorePurchase> self(this);
    // An error left from an earlier attempt would otherwise stay over this purchase's result.
    if (m_Dialog && m_Dialog->IsActive())
        m_Dialog->CloseDialog(false);
    ShowIndicator();
    const QString storeId = StoreSpecificId(e.productId);
    m_PaymentId = Preferences::GetInt(e.productId, -1);
    // No payment is stored, for example when the purchase was delivered again after its id was
    // cleared. A new one is opened so that the receipt has something to refer to.
    if (m_PaymentId == -1) {
        const ApiReply<PaymentPurchaseResult> opened =
            co_await NetworkManager::Instance()->Run(ApiCalls::PaymentsPurchase(m_StorePlatform, storeId));
        if (!self)
            co_return;
        // The purchase stays unconfirmed, so the store hands it out again at its next start.
        if (!opened.record || !opened.record->Result()) {
            ShowFailedDialog();
            co_return;
        }
        m_PaymentId = opened.record->Data().PaymentId();
        Preferences::SetInt(e.productId, m_PaymentId);
        Preferences::Save();
        Step(QStringLiteral("payment-opened"));
    }
    // Stays empty for a platform other than these two.
    QJsonObject body;
    if (m_StorePlatform == QStringLiteral("google"))
        body = CreateAndroidResultBody(m_PaymentId, storeId, e.receipt);
    else if (m_StorePlatform == QStringLiteral("apple"))
        body = CreateAppleResultBody(e.receipt);
    Step(QStringLiteral("receipt-sent"));
    const ApiReply<PaymentResultResult> reply = co_await NetworkManager::Instance()->Run(ApiCalls::PaymentsResult(m_StorePlatform, body));
    if (!self)
        co_return;
    // Writes the value that reads as no payment, so a later receipt for this product does not
    // reuse a finished one. The reference to e holds because e lives in the coroutine's frame.
    const auto clearPaymentId = [&e] {
        Preferences::SetInt(e.productId, -1);
        Preferences::Save();
    };
    if (reply.record && reply.record->Result()) {
        const PaymentResultResultData &data = reply.record->Data();
        if (data.Payment()) {
            Step(QStringLiteral("granted"));
            // Confirmed only after the server's grant: a purchase confirmed earlier would not be
            // handed out again if the grant then failed.
            if (m_store)
                m_store->ConfirmPendingPurchase(e);
            Step(QStringLiteral("confirm-requested"));
            HideIndicator();
            const PaymentNormalPointsResultData *pack = PackOf(e.productId);
            // The pack's points take precedence; the server's figure serves when the product is no
            // longer in the list.
            const QString points = QString::number(pack ? pack->point : data.Point());
            // The owner hears of the completion when the user closes this dialog, not when the
            // points are granted.
            ShowResultDialog(text("activity_purchase_001"), text("activity_purchase_006").replace(QStringLiteral("{0}"), points), [self] {
                if (self && self->OnPurchaseCompleted)
                    self->OnPurchaseCompleted();
            });
            clearPaymentId();
            ReportGranted(e.productId);
            if (data.FirstPurchase())
                ReproUtil::SendEvent(ReproUtil::Repro_Event::FIRST_PURCHASE);
            co_return;
        }
        const QString status = data.Status();
        // Neither confirms nor clears the id, so the next delivery of this purchase is sent with
        // the same payment.
        if (status == QStringLiteral("HO")) {
            HideIndicator();
            ShowResultDialog(text("activity_purchase_004"), text("activity_purchase_007"));
            co_return;
        }
        // This payment is over, so the id is cleared, but the store is not asked to confirm.
        if (status == QStringLiteral("CL")) {
            HideIndicator();
            ShowResultDialog(text("activity_purchase_004"), text("activity_purchase_user_cancelled"));
            clearPaymentId();
            co_return;
        }
        // Ends without a message; only the stored id is cleared.
        if (status == QStringLiteral("PU")) {
            HideIndicator();
            clearPaymentId();
            co_return;
        }
    }
    // Reached when the request failed or the status is none of the above. The id is kept, so the
    // receipt can be sent again for the same payment.
    HideIndicator();
    ShowResultDialog(text("activity_purchase_004"), text("activity_purchase_005") + QStringLiteral("[PE002]"));
}

// Sends the revenue to the analytics services. A guest's purchase is reported twice, once among
// all purchases and once as a guest purchase, so the two figures must not be added up.
void StorePurchase::ReportGranted(const QString &productId)
{
    const StoreProduct product = ProductOf(productId);
    const QString property = QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("課金額"), product.localizedPriceString}}).toJson(QJsonDocument::Compact));
    ReproUtil::SendEvent(ReproUtil::Repro_Event::CHARGE_COMPLETE_STORE, property);
    attribution(QStringLiteral("AdjustPurchase"), product.localizedPrice, product.isoCurrencyCode);
    FirebaseAnalyticsUtil::logPurchaseEvent(product.localizedPrice, product.isoCurrencyCode, FirebaseAnalyticsUtil::PARAMETER_AFFILIATION_ANDROID);
    if (Preferences::GetInt(DF::PREFS_KEY_LOGIN_TYPE, int(LoginTypes::NONE)) == int(LoginTypes::GUEST)) {
        attribution(QStringLiteral("AdjustPurchaseGuest"), product.localizedPrice, product.isoCurrencyCode);
        FirebaseAnalyticsUtil::logGuestPurchaseEvent(product.localizedPrice, product.isoCurrencyCode, FirebaseAnalyticsUtil::PARAMETER_AFFILIATION_ANDROID);
    }
}

// Used when no payment could be opened for a delivered receipt. The code in the text tells the
// cases apart: PE001 before the charge, PE002 after sending the receipt, PE003 here.
void StorePurchase::ShowFailedDialog()
{
    HideIndicator();
    auto *dialog = DialogManager::Instance()->GetOrCreateDialog<MultiButtonDialog>(QStringLiteral("PurchaseFailed"));
    if (!dialog)
        return;
    dialog->Initialize(text("activity_purchase_004"), text("activity_purchase_005") + QStringLiteral("[PE003]"), text("dialog_close"), true);
    dialog->ShowDialog(true);
}

void StorePurchase::OnPurchaseFailed(const StoreProduct &, StorePurchaseFailureReason reason)
{
    // The store's request is over, but the payment id stays in Preferences; the next DoPayments
    // for the product overwrites it once a new payment opens.
    m_buying = false;
    using R = StorePurchaseFailureReason;
    QString caption = text("activity_purchase_004");
    QString description;
    switch (reason) {
    case R::PurchasingUnavailable: description = text("activity_purchase_purchasing_unavailable"); break;
    case R::ExistingPurchasePending: description = text("activity_purchase_existing_purchase_pending"); break;
    case R::ProductUnavailable: description = text("activity_purchase_product_unavailable"); break;
    case R::SignatureInvalid: description = text("activity_purchase_signature_invalid"); break;
    // The one reason that changes the caption too, so a cancellation does not read as an error.
    case R::UserCancelled:
        caption = text("activity_purchase_cancelled");
        description = text("activity_purchase_user_cancelled");
        break;
    case R::PaymentDeclined: description = text("activity_purchase_payment_declined"); break;
    case R::DuplicateTransaction: description = text("activity_purchase_duplicate_transaction"); break;
    case R::Unknown: description = text("activity_purchase_unknown"); break;
    }
    if (m_Dialog) {
        m_Dialog->Initialize(caption, description, text("dialog_close"), true);
        m_Dialog->ShowDialog(true);
    }
    HideIndicator();
}
