/*
 * Runs in-app purchases against a store server over HTTP and mirrors each open purchase in a local
 * JSON record. A start takes two requests: the product list fills m_products, then the record's
 * tokens are posted, and the answer is merged with the record before open purchases are delivered.
 * A purchase or confirmation changes the record and saves it first, and only then goes on to the
 * listener or the server. Answers arrive in lambdas that check that the store still exists and,
 * except for confirmations, that no newer Initialize has run. The purchase token identifies an
 * entry everywhere.
 */
#include "platform/store/SandboxStore.h"

#include "frame/Environment.h"
#include "platform/sandbox/SandboxHttp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
// Returned by reference so that Create reads and SetFactory writes the same object. As a
// function-local static it is built on first use, so it can be set even while other globals are
// still being constructed.
IInAppStore::Factory &factory()
{
    static IInAppStore::Factory f;
    return f;
}

// The store user and token keys serve both the record file and the requests, so changing one
// alters the saved format too: an existing record would then load without its user or its tokens.
const QString kStoreUser = QStringLiteral("storeUser");
const QString kPlatform = QStringLiteral("platform");
const QString kToken = QStringLiteral("purchaseToken");

// Four 32-bit draws, each padded to eight hex digits, give "desk-" plus 32 digits. A draw of 0x1f
// becomes "0000001f"; without the padding different draws could join into the same text.
QString newStoreUser()
{
    QString id = QStringLiteral("desk-");
    for (int i = 0; i < 4; ++i)
        id += QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, QLatin1Char('0'));
    return id;
}
}

// A set factory decides alone: its result is returned as it is, even when null.
std::unique_ptr<IInAppStore> IInAppStore::Create()
{
    if (factory())
        return factory()();
    return std::make_unique<SandboxStore>();
}

// Affects later Create calls only. An empty function brings the default store back.
void IInAppStore::SetFactory(Factory f)
{
    factory() = std::move(f);
}

// The record is loaded here, so StoreUser() and RecordedCount() have their values before
// Initialize is called.
SandboxStore::SandboxStore(QUrl base, QObject *parent)
    : QObject(parent), m_http(new SandboxHttp(std::move(base), this))
{
    LoadRecord();
}

SandboxStore::~SandboxStore() = default;

QString SandboxStore::RecordPath()
{
    // AppDataLocation depends on the application and organization names, so these must be set
    // before the first store is constructed, or the record is looked for in another folder.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/store/sandbox-store.json");
}

int SandboxStore::RecordedCount() const
{
    int n = 0;
    // Entries already being confirmed do not count, although they stay in the record until the
    // server has answered.
    for (const Entry &e : m_record)
        n += e.confirming ? 0 : 1;
    return n;
}

void SandboxStore::Step(const QString &step)
{
    if (OnStep)
        OnStep(step);
}

// A missing or unparsable file leaves the root object empty, so every read below yields an empty
// value and the store starts with no entries and a new user.
void SandboxStore::LoadRecord()
{
    QFile file(RecordPath());
    QJsonObject root;
    if (file.open(QIODevice::ReadOnly))
        root = QJsonDocument::fromJson(file.readAll()).object();
    m_storeUser = root.value(kStoreUser).toString();
    m_record.clear();
    for (const auto &v : root.value(QStringLiteral("transactions")).toArray()) {
        const QJsonObject o = v.toObject();
        Entry e;
        e.transaction = TransactionOf(o);
        e.confirming = o.value(QStringLiteral("confirming")).toBool();
        // Without a token an entry could be neither matched nor confirmed, so it is not taken
        // over.
        if (!e.transaction.purchaseToken.isEmpty())
            m_record.append(e);
    }
    if (m_storeUser.isEmpty()) {
        m_storeUser = newStoreUser();
        // Saved at once, so that the next start finds the same user and with it the purchases made
        // under it.
        SaveRecord();
    }
}

bool SandboxStore::SaveRecord()
{
    QJsonArray list;
    for (const Entry &e : m_record) {
        list.append(QJsonObject{{QStringLiteral("productId"), e.transaction.productId},
                                {QStringLiteral("orderId"), e.transaction.transactionId},
                                {kToken, e.transaction.purchaseToken},
                                {QStringLiteral("receipt"), e.transaction.receipt},
                                {QStringLiteral("confirming"), e.confirming}});
    }
    const QJsonObject root{{kStoreUser, m_storeUser}, {QStringLiteral("transactions"), list}};
    const QString path = RecordPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and commit() puts it in place, so a failure on the way
    // leaves the previous record intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(root).toJson(QJsonDocument::Compact)) < 0 || !file.commit()) {
        qWarning("store record not written: %s", qPrintable(file.errorString()));
        return false;
    }
    return true;
}

// Reads record entries and server answers alike, as both use these field names. Missing fields
// become empty strings. The productId is a catalogue id in the record but the store's own id in an
// answer, which the callers translate.
StoreTransaction SandboxStore::TransactionOf(const QJsonObject &o)
{
    StoreTransaction t;
    t.productId = o.value(QStringLiteral("productId")).toString();
    t.transactionId = o.value(QStringLiteral("orderId")).toString();
    t.purchaseToken = o.value(kToken).toString();
    t.receipt = o.value(QStringLiteral("receipt")).toString();
    return t;
}

// Starts over with a new catalogue but keeps m_record, since purchases outlive a start. A platform
// other than "apple" is treated as "google".
void SandboxStore::Initialize(IStoreListener *listener, const QString &platform, const QList<StoreProductDefinition> &catalogue)
{
    m_listener = listener;
    m_platform = platform == QStringLiteral("apple") ? platform : QStringLiteral("google");
    m_catalogue = catalogue;
    m_products.clear();
    m_initialized = false;
    m_purchasing = false;
    // Each request remembers the number of its start. If Initialize runs again while start 1 is
    // waiting, the number becomes 2 and the late answer to 1 is ignored.
    const int generation = ++m_generation;
    const QPointer<SandboxStore> self(this);
    m_http->Get(QStringLiteral("/sandbox/store/products"), [self, generation](int status, const QJsonObject &answer) {
        if (!self || generation != self->m_generation || !self->m_listener)
            return;
        if (status != 200) {
            self->m_listener->OnInitializeFailed(QStringLiteral("store not reachable (%1)").arg(status));
            return;
        }
        self->FinishInitialize(answer);
    });
}

void SandboxStore::FinishInitialize(const QJsonObject &products)
{
    const QJsonArray offered = products.value(m_platform).toArray();
    // The store's own currency format; the sandbox sells in yen as the Japanese store does.
    const QLocale japan(QLocale::Japanese, QLocale::Japan);
    // Each catalogue entry yields a product, in catalogue order. One the server does not offer
    // keeps availableToPurchase false and has no price, and InitiatePurchase refuses it.
    for (const StoreProductDefinition &def : std::as_const(m_catalogue)) {
        StoreProduct p;
        p.id = def.id;
        p.storeSpecificId = m_platform == QStringLiteral("apple") ? def.appStoreId : def.googlePlayId;
        for (const auto &v : offered) {
            const QJsonObject o = v.toObject();
            if (o.value(QStringLiteral("productId")).toString() != p.storeSpecificId)
                continue;
            p.availableToPurchase = true;
            p.localizedPrice = o.value(QStringLiteral("price")).toDouble();
            p.isoCurrencyCode = o.value(QStringLiteral("currency")).toString();
            // The conversion cuts off any fraction: 1200.0 is shown as "¥1,200".
            p.localizedPriceString = japan.toCurrencyString(qint64(p.localizedPrice), QStringLiteral("¥"));
        }
        m_products.append(p);
    }
    // Confirmations a killed run left untold go out first; they are never delivered again.
    QJsonArray tokens;
    // The tokens of entries being confirmed are sent along too. Such an entry leaves the record in
    // the answer handler of SendConfirm.
    for (const Entry &e : std::as_const(m_record)) {
        tokens.append(e.transaction.purchaseToken);
        if (e.confirming)
            SendConfirm(e.transaction.purchaseToken);
    }
    const int generation = m_generation;
    const QPointer<SandboxStore> self(this);
    m_http->Post(QStringLiteral("/sandbox/store/pending"), {{kPlatform, m_platform}, {kStoreUser, m_storeUser}, {QStringLiteral("tokens"), tokens}},
         [self, generation](int status, const QJsonObject &answer) {
             if (!self || generation != self->m_generation || !self->m_listener)
                 return;
             if (status != 200) {
                 self->m_listener->OnInitializeFailed(QStringLiteral("store not reachable (%1)").arg(status));
                 return;
             }
             // Set before the listener is told, so that it can start a purchase from inside
             // OnInitialized.
             self->m_initialized = true;
             self->m_listener->OnInitialized();
             // The listener may have deleted the store or initialized it again, so both are
             // checked once more before the answer is used.
             if (self && generation == self->m_generation)
                 self->Reconcile(answer);
         });
}

// What the store says is still open is delivered, together with what only this record knows
// (a purchase whose answer reached the app but not the store's list); what the store says was
// confirmed, or never was this user's, leaves the record.
void SandboxStore::Reconcile(const QJsonObject &answer)
{
    QSet<QString> gone;
    for (const auto &v : answer.value(QStringLiteral("confirmed")).toArray())
        gone.insert(v.toString());
    for (const auto &v : answer.value(QStringLiteral("unknown")).toArray())
        gone.insert(v.toString());
    QList<StoreTransaction> deliver;
    QSet<QString> seen;
    for (const auto &v : answer.value(QStringLiteral("pending")).toArray()) {
        StoreTransaction t = TransactionOf(v.toObject());
        // The store answers with its own product ids; the app's catalogue ids come back.
        for (const StoreProduct &p : std::as_const(m_products)) {
            if (p.storeSpecificId == t.productId)
                t.productId = p.id;
        }
        // Only the first entry for a token is kept, so a purchase listed twice is delivered once.
        if (t.purchaseToken.isEmpty() || seen.contains(t.purchaseToken))
            continue;
        seen.insert(t.purchaseToken);
        deliver.append(t);
    }
    bool changed = false;
    // Runs backwards because removeAt shifts only the entries behind i, which have been visited.
    // Entries being confirmed stay even if the server calls them gone; their own confirm answer
    // removes them.
    for (qsizetype i = m_record.size() - 1; i >= 0; --i) {
        const Entry &e = m_record[i];
        if (gone.contains(e.transaction.purchaseToken) && !e.confirming) {
            m_record.removeAt(i);
            changed = true;
        }
    }
    for (const StoreTransaction &t : deliver) {
        bool known = false;
        // Entries being confirmed count as known too. A purchase the server still lists as pending
        // while its confirmation is on the way is therefore not added and delivered again.
        for (const Entry &e : std::as_const(m_record))
            known = known || e.transaction.purchaseToken == t.purchaseToken;
        if (!known) {
            m_record.append({t, false});
            changed = true;
        }
    }
    if (changed)
        SaveRecord();
    // A copy, because delivering can confirm a purchase and so change m_record during the loop.
    QList<StoreTransaction> all;
    for (const Entry &e : std::as_const(m_record)) {
        if (!e.confirming)
            all.append(e.transaction);
    }
    const int generation = m_generation;
    const QPointer<SandboxStore> self(this);
    for (const StoreTransaction &t : all) {
        // Each delivery runs listener code that may delete the store or restart it; a restart
        // delivers the open purchases itself.
        if (!self || generation != m_generation)
            return;
        Deliver(t);
    }
}

// When the listener answers false, the entry stays unconfirmed in the record and is delivered
// again after the next Initialize, unless ConfirmPendingPurchase is called first.
void SandboxStore::Deliver(const StoreTransaction &transaction)
{
    if (m_listener && m_listener->ProcessPurchase(transaction))
        ConfirmPendingPurchase(transaction);
}

// The pointer leads into m_products and holds only until that list changes; Initialize clears it.
const StoreProduct *SandboxStore::Find(const QString &productId) const
{
    for (const StoreProduct &p : m_products) {
        if (p.id == productId)
            return &p;
    }
    return nullptr;
}

StorePurchaseFailureReason SandboxStore::ReasonOf(const QString &reason)
{
    using R = StorePurchaseFailureReason;
    static const QHash<QString, R> reasons = {
        {QStringLiteral("unavailable"), R::PurchasingUnavailable},
        {QStringLiteral("existing_pending"), R::ExistingPurchasePending},
        {QStringLiteral("product_unavailable"), R::ProductUnavailable},
        {QStringLiteral("bad_signature"), R::SignatureInvalid},
        {QStringLiteral("user_cancelled"), R::UserCancelled},
        {QStringLiteral("declined"), R::PaymentDeclined},
        {QStringLiteral("duplicate"), R::DuplicateTransaction},
    };
    // A reason not in the table, the empty one included, becomes Unknown.
    return reasons.value(reason, R::Unknown);
}

void SandboxStore::InitiatePurchase(const QString &productId)
{
    if (!m_listener)
        return;
    const StoreProduct *found = Find(productId);
    // A copy that the answer handler can keep. For an id outside the catalogue a stand-alone
    // product carries the requested id, so the failure report still names it.
    const StoreProduct product = found ? *found : StoreProduct{productId, productId, false, {}, 0, {}};
    if (!m_initialized) {
        m_listener->OnPurchaseFailed(product, StorePurchaseFailureReason::PurchasingUnavailable);
        return;
    }
    if (!found || !found->availableToPurchase) {
        m_listener->OnPurchaseFailed(product, StorePurchaseFailureReason::ProductUnavailable);
        return;
    }
    // One purchase at a time: a second one is refused until the first is answered or Initialize
    // resets the flag.
    if (m_purchasing) {
        m_listener->OnPurchaseFailed(product, StorePurchaseFailureReason::ExistingPurchasePending);
        return;
    }
    m_purchasing = true;
    const int generation = m_generation;
    const QPointer<SandboxStore> self(this);
    m_http->Post(QStringLiteral("/sandbox/store/purchase"),
         {{kPlatform, m_platform}, {QStringLiteral("productId"), product.storeSpecificId}, {kStoreUser, m_storeUser}},
         [self, generation, product](int status, const QJsonObject &answer) {
             if (!self || generation != self->m_generation || !self->m_listener)
                 return;
             // Cleared before the listener hears the result, so it may start the next purchase
             // from its callback. An answer from an earlier start returns above and leaves the
             // flag of the current one alone.
             self->m_purchasing = false;
             if (status != 200 || !answer.value(QStringLiteral("result")).toBool()) {
                 // No answer: whether the store charged is unknown here; if it did, the
                 // purchase is in its list and comes at the next start.
                 const QString reason = status == 200 ? answer.value(QStringLiteral("reason")).toString() : QString();
                 self->m_listener->OnPurchaseFailed(product, ReasonOf(reason));
                 return;
             }
             StoreTransaction t = TransactionOf(answer.value(QStringLiteral("data")).toObject());
             // The answer carries the store's product id, while the record and the listener use
             // the catalogue id.
             t.productId = product.id;
             self->m_record.append({t, false});
             // Saved before delivery: if the app is killed in between, the next start finds the
             // purchase in the record and delivers it.
             self->SaveRecord();
             Step(QStringLiteral("store-charged"));
             self->Deliver(t);
         });
}

// Marks the entry by token, which takes it out of RecordedCount and of later deliveries. Calling
// it again for the same token sends the request once more.
void SandboxStore::ConfirmPendingPurchase(const StoreTransaction &transaction)
{
    bool found = false;
    for (Entry &e : m_record) {
        if (e.transaction.purchaseToken == transaction.purchaseToken) {
            e.confirming = true;
            found = true;
        }
    }
    // A transaction the record does not hold is added as already confirming, so its confirmation
    // too is repeated until the server answers.
    if (!found)
        m_record.append({transaction, true});
    // Written before the store hears it: a confirmation cut off here is finished at the next start.
    SaveRecord();
    SendConfirm(transaction.purchaseToken);
}

// The answer is not tied to a start: a confirmation stays valid across Initialize, and the entry
// is found by its token.
void SandboxStore::SendConfirm(const QString &token)
{
    Step(QStringLiteral("store-confirm-sent"));
    const QPointer<SandboxStore> self(this);
    m_http->Post(QStringLiteral("/sandbox/store/confirm"), {{kStoreUser, m_storeUser}, {kToken, token}},
         [self, token](int status, const QJsonObject &) {
             // 404 ends the matter like 200, so the entry is removed. After any other status it
             // stays marked as confirming, and FinishInitialize sends it again.
             if (!self || (status != 200 && status != 404))
                 return; // told again at the next start
             for (qsizetype i = self->m_record.size() - 1; i >= 0; --i) {
                 if (self->m_record[i].transaction.purchaseToken == token)
                     self->m_record.removeAt(i);
             }
             self->SaveRecord();
             Step(QStringLiteral("store-confirmed"));
         });
}

// Every request of this class goes through m_http, so confirmations still on their way count as
// well.
bool SandboxStore::IsIdle() const
{
    return m_http->IsIdle();
}
