// Point packs bought through the purchase window against the local arcade: the server opens
// and grants every payment, the sandbox store charges and keeps unconfirmed purchases, and the
// store hears "confirmed" only after the grant.
#include "PurchaseRig.h"

#include "analytics/Analytics.h"
#include "analytics/FirebaseAnalyticsUtil.h"
#include "api/ApiCalls.h"
#include "api/NetworkManager.h"
#include "frame/DF.h"
#include "dialogs/DialogManager.h"
#include "dialogs/MultiButtonDialog.h"
#include "frame/UiText.h"
#include "platform/store/SandboxStore.h"
#include "purchase/PurchaseWindow.h"
#include "purchase/RegisterAgeDialog.h"
#include "purchase/StorePurchase.h"
#include "purchase/StorePurchaseButton.h"
#include "storage/Preferences.h"
#include "text/RichText.h"

#include <QJsonDocument>
#include <QTest>

namespace {
constexpr int kDave = 1004;  // adult, birth month registered, 0 points
constexpr int kBob = 1002;   // 15, spent 9,000 yen this month
constexpr int kAlice = 1001; // no birth month
QString t(const char *key) { return UiText::Get(QString::fromLatin1(key)); }
QString plain(const QString &s) { return StripRichTextMarkup(s); }

// A listener that takes what the store delivers and does nothing more: the app stopped
// before the receipt reached the server.
struct GoneListener : IStoreListener {
    bool initialized = false;
    QList<StoreTransaction> delivered;
    void OnInitialized() override { initialized = true; }
    void OnInitializeFailed(const QString &) override {}
    bool ProcessPurchase(const StoreTransaction &e) override
    {
        delivered << e;
        return false;
    }
    void OnPurchaseFailed(const StoreProduct &, StorePurchaseFailureReason) override {}
};
}

class TstStorePurchase : public QObject
{
    Q_OBJECT
    PurchaseRig rig;

    MultiButtonDialog *result() { return PurchaseRig::dialog(QStringLiteral("PurchaseResult")); }
    MultiButtonDialog *error() { return PurchaseRig::dialog(QStringLiteral("PurchaseError")); }
    QJsonObject ledgerEntry(int i) { return rig.ledger().at(i).toObject(); }

private Q_SLOTS:
    void initTestCase()
    {
        // The staging arcade: the analytics SDK logs only when told to.
        FirebaseAnalyticsUtil::SetEnableLogEventOverride(true);
        QVERIFY(rig.startArcade());
    }
    void cleanupTestCase() { rig.stopArcade(); }
    void init() { rig.setUp(QStringLiteral("tok-dave")); }
    void cleanup() { rig.tearDown(); }

    // One pack bought: the server's points once, the store confirmed, the window closes after
    // the dialog, and a new start of the store delivers nothing again.
    void purchaseCreditedOnce()
    {
        Analytics::ClearRecorded();
        PurchaseWindow *window = rig.openWindow();
        QVERIFY(window && window->IsShowWindow);
        rig.buy(QStringLiteral("point_n_3"));
        MultiButtonDialog *d = result();
        QVERIFY(PurchaseRig::shown(d));
        QCOMPARE(d->Caption(), t("activity_purchase_001"));
        QCOMPARE(d->Description(), t("activity_purchase_006").replace(QStringLiteral("{0}"), QStringLiteral("1000")));
        QCOMPARE(rig.points(kDave), 1050);
        QCOMPARE(rig.credited(), 1);
        QCOMPARE(Preferences::GetInt(QStringLiteral("point_n_3"), 0), -1);
        QVERIFY(rig.h.stepUntil([&] { return ledgerEntry(0).value(QStringLiteral("confirmed")).toBool(); }, 10000));
        bool revenue = false;
        for (const Analytics::Event &e : Analytics::RecordedEvents())
            revenue = revenue || (e.service == QStringLiteral("adjust") && e.type == QStringLiteral("revenue") && e.params.value(QStringLiteral("revenue")).toDouble() == 1200.0);
        QVERIFY(revenue);
        rig.closeDialog(d);
        QVERIFY(!window->IsShowWindow);

        rig.openWindow();
        QVERIFY(!PurchaseRig::shown(result()));
        QCOMPARE(rig.points(kDave), 1050);
        QCOMPARE(rig.ledger().size(), 1);
    }

    // The store charged and the app went away before the receipt reached the server: the next
    // start of the store delivers it, it is registered and credited once. Without a payment
    // number kept, a payment is opened for it first.
    void chargedThenGoneBeforeReceipt_data()
    {
        QTest::addColumn<bool>("paymentNumberKept");
        QTest::newRow("payment number kept") << true;
        QTest::newRow("no payment number") << false;
    }
    void chargedThenGoneBeforeReceipt()
    {
        QFETCH(bool, paymentNumberKept);
        if (paymentNumberKept) {
            // What the flow stores once the server opened the payment.
            std::optional<PaymentPurchaseResult> opened;
            bool answered = false;
            NetworkManager *net = NetworkManager::Instance();
            net->Routines().start(net->Run(ApiCalls::PaymentsPurchase(QStringLiteral("google"), QStringLiteral("point_n_2")),
                                           [&](std::optional<PaymentPurchaseResult> r) {
                                               answered = true;
                                               opened = r;
                                           }));
            QVERIFY(rig.h.stepUntil([&] { return answered; }, 30000));
            QVERIFY(opened && opened->Result());
            Preferences::SetInt(QStringLiteral("point_n_2"), opened->Data().PaymentId());
            Preferences::Save();
        }
        {
            SandboxStore store;
            GoneListener gone;
            store.Initialize(&gone, QStringLiteral("google"), {{QStringLiteral("point_n_2"), QStringLiteral("point_n_2"), QString()}});
            QVERIFY(rig.h.stepUntil([&] { return gone.initialized; }, 30000));
            store.InitiatePurchase(QStringLiteral("point_n_2"));
            QVERIFY(rig.h.stepUntil([&] { return !gone.delivered.isEmpty(); }, 30000));
            QCOMPARE(store.RecordedCount(), 1);
        }
        if (!paymentNumberKept)
            Preferences::SetInt(QStringLiteral("point_n_2"), -1);
        QCOMPARE(rig.points(kDave), 0);

        rig.openWindow();
        QVERIFY(PurchaseRig::shown(result()));
        QCOMPARE(rig.points(kDave), 500);
        QCOMPARE(rig.credited(), 1);
        rig.closeDialog(result());
        rig.openWindow();
        QCOMPARE(rig.points(kDave), 500);
        QVERIFY(!PurchaseRig::shown(result()));
    }

    // "HO": the payment is on hold at the store. The purchase stays unconfirmed with its
    // payment number, comes again at every start, and is credited once the store settles it.
    void onHoldStaysPending()
    {
        rig.nextOutcome(QStringLiteral("pending"));
        rig.openWindow();
        rig.buy(QStringLiteral("point_n_1"));
        QVERIFY(PurchaseRig::shown(result()));
        QCOMPARE(result()->Description(), t("activity_purchase_007"));
        const int paymentId = Preferences::GetInt(QStringLiteral("point_n_1"), -1);
        QVERIFY(paymentId > 0);
        QCOMPARE(rig.points(kDave), 0);
        QCOMPARE(ledgerEntry(0).value(QStringLiteral("confirmed")).toBool(), false);
        rig.closeDialog(result());

        rig.openWindow();
        QVERIFY(PurchaseRig::shown(result()));
        QCOMPARE(result()->Description(), t("activity_purchase_007"));
        QCOMPARE(Preferences::GetInt(QStringLiteral("point_n_1"), -1), paymentId);
        rig.closeDialog(result());

        const QString token = ledgerEntry(0).value(QStringLiteral("purchaseToken")).toString();
        rig.control("POST", QStringLiteral("/store/tokens/") + token, {{QStringLiteral("outcome"), QStringLiteral("purchased")}});
        rig.openWindow();
        QVERIFY(PurchaseRig::shown(result()));
        QCOMPARE(result()->Caption(), t("activity_purchase_001"));
        QCOMPARE(rig.points(kDave), 100);
        QCOMPARE(Preferences::GetInt(QStringLiteral("point_n_1"), 0), -1);
        QVERIFY(rig.h.stepUntil([&] { return ledgerEntry(0).value(QStringLiteral("confirmed")).toBool(); }, 10000));
    }

    // "CL" and "PU" clear the payment number; "CL" tells the user, "PU" says nothing. Nothing
    // is credited and the store is not told the purchase is done.
    void cancelledOrNothingToGrant_data()
    {
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<bool>("message");
        QTest::newRow("CL") << QStringLiteral("cancelled") << true;
        QTest::newRow("PU") << QStringLiteral("PU") << false;
    }
    void cancelledOrNothingToGrant()
    {
        QFETCH(QString, outcome);
        QFETCH(bool, message);
        rig.nextOutcome(outcome);
        rig.openWindow();
        rig.buy(QStringLiteral("point_n_1"));
        QCOMPARE(Preferences::GetInt(QStringLiteral("point_n_1"), 0), -1);
        QCOMPARE(PurchaseRig::shown(result()), message);
        if (message)
            QCOMPARE(result()->Description(), t("activity_purchase_user_cancelled"));
        QVERIFY(!PurchaseRig::shown(error()));
        QCOMPARE(rig.points(kDave), 0);
        QCOMPARE(rig.credited(), 0);
        QCOMPARE(ledgerEntry(0).value(QStringLiteral("confirmed")).toBool(), false);
    }

    // Only packs both the store and the server have are shown, ordered by the store's price,
    // each with the server's points and bonus and the store's price text.
    void buttonsFollowTheStore()
    {
        rig.control("POST", QStringLiteral("/store/shelf"),
                    {{QStringLiteral("hide"), QJsonArray{QStringLiteral("point_n_2")}},
                     {QStringLiteral("prices"), QJsonObject{{QStringLiteral("point_n_1"), 7000}}},
                     {QStringLiteral("extra"), QJsonArray{QJsonObject{{QStringLiteral("productId"), QStringLiteral("point_n_77")}, {QStringLiteral("price"), 10}}}}});
        rig.openWindow();
        QCOMPARE(rig.buttonOrder(), (QStringList{QStringLiteral("point_n_3"), QStringLiteral("point_n_4"), QStringLiteral("point_n_1"), QStringLiteral("point_n_5")}));
        StorePurchaseButton *b = rig.button(QStringLiteral("point_n_3"));
        QCOMPARE(b->PointText(), ToQtRichText(QStringLiteral("<color=#ff0066><size=81>1000</size></color> MP")));
        QVERIFY(b->BonusShown());
        QCOMPARE(b->BonusText(), QStringLiteral("(+50MP BONUS)"));
        QCOMPARE(b->PriceText(), QStringLiteral("¥1,200"));
        QVERIFY(!rig.button(QStringLiteral("point_n_1"))->BonusShown());
        QCOMPARE(rig.button(QStringLiteral("point_n_1"))->PriceText(), QStringLiteral("¥7,000"));
    }

    // A minor over the monthly limit: the limit dialog with this month's spending, no payment
    // opened, nothing charged.
    void minorOverMonthlyLimit()
    {
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("tok-bob"));
        Preferences::Save();
        const int before = rig.points(kBob);
        rig.openWindow();
        rig.buy(QStringLiteral("point_n_3"));
        MultiButtonDialog *limit = PurchaseRig::dialog(QStringLiteral("LimitPaymentDialog"));
        QVERIFY(PurchaseRig::shown(limit));
        QCOMPARE(limit->Caption(), t("over_limit_payment_dialog_caption"));
        QVERIFY2(plain(limit->Description()).contains(QStringLiteral("9000")), qPrintable(limit->Description()));
        QCOMPARE(rig.arcade.requestsTo(QStringLiteral("/payments/purchase/")), 0);
        QCOMPARE(rig.ledger().size(), 0);
        QCOMPARE(rig.points(kBob), before);
        // A pack within the limit goes through.
        rig.closeDialog(limit);
        rig.buy(QStringLiteral("point_n_1"));
        QVERIFY(PurchaseRig::shown(result()));
        QCOMPARE(rig.points(kBob), before + 100);
    }

    // Each refusal of the store gives its own dialog; nothing is charged or credited.
    void storeFailureReasons_data()
    {
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::newRow("unavailable") << "unavailable" << "activity_purchase_004" << "activity_purchase_purchasing_unavailable";
        QTest::newRow("pending") << "existing_pending" << "activity_purchase_004" << "activity_purchase_existing_purchase_pending";
        QTest::newRow("product") << "product_unavailable" << "activity_purchase_004" << "activity_purchase_product_unavailable";
        QTest::newRow("signature") << "bad_signature" << "activity_purchase_004" << "activity_purchase_signature_invalid";
        QTest::newRow("cancelled") << "user_cancelled" << "activity_purchase_cancelled" << "activity_purchase_user_cancelled";
        QTest::newRow("declined") << "declined" << "activity_purchase_004" << "activity_purchase_payment_declined";
        QTest::newRow("duplicate") << "duplicate" << "activity_purchase_004" << "activity_purchase_duplicate_transaction";
        QTest::newRow("unknown") << "unknown" << "activity_purchase_004" << "activity_purchase_unknown";
    }
    void storeFailureReasons()
    {
        QFETCH(QString, outcome);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        rig.nextOutcome(outcome);
        rig.openWindow();
        rig.buy(QStringLiteral("point_n_1"));
        QVERIFY(PurchaseRig::shown(error()));
        QCOMPARE(error()->Caption(), UiText::Get(caption));
        QCOMPARE(error()->Description(), UiText::Get(text));
        QVERIFY(!PurchaseRig::shown(result()));
        QCOMPARE(rig.ledger().size(), 0);
        QCOMPARE(rig.points(kDave), 0);
    }

    // The receipt bodies: the Google Play purchase read out of the store's nested receipt text,
    // the App Store's payload passed on; what cannot be read stops the filling there.
    void receiptBodies_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("receipt");
        QTest::addColumn<QJsonObject>("body");
        const QString purchase = QStringLiteral(R"({"orderId":"GPA.1","purchaseToken":"tok.9","purchaseTime":1700000000000})");
        const QString payload = QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("json"), purchase}, {QStringLiteral("signature"), QStringLiteral("s")}}).toJson(QJsonDocument::Compact));
        const QString google = QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("Store"), QStringLiteral("GooglePlay")}, {QStringLiteral("Payload"), payload}}).toJson(QJsonDocument::Compact));
        QTest::newRow("google") << QStringLiteral("google") << google
                                << QJsonObject{{QStringLiteral("paymentId"), 7}, {QStringLiteral("productId"), QStringLiteral("point_n_3")},
                                               {QStringLiteral("orderId"), QStringLiteral("GPA.1")}, {QStringLiteral("responseCode"), 0},
                                               {QStringLiteral("outToken"), QStringLiteral("tok.9")}, {QStringLiteral("purchaseTime"), QStringLiteral("1700000000000")}};
        QTest::newRow("google unreadable") << QStringLiteral("google") << QStringLiteral("{\"Payload\": 5")
                                           << QJsonObject{{QStringLiteral("paymentId"), 7}, {QStringLiteral("productId"), QStringLiteral("point_n_3")}};
        QTest::newRow("apple") << QStringLiteral("apple") << QStringLiteral(R"({"Store":"AppleAppStore","Payload":"eyJ4IjoxfQ=="})")
                               << QJsonObject{{QStringLiteral("receipt-data"), QStringLiteral("eyJ4IjoxfQ==")}};
        QTest::newRow("apple unreadable") << QStringLiteral("apple") << QStringLiteral("not json") << QJsonObject();
    }
    void receiptBodies()
    {
        QFETCH(QString, platform);
        QFETCH(QString, receipt);
        const QJsonObject body = platform == QStringLiteral("google") ? StorePurchase::CreateAndroidResultBody(7, QStringLiteral("point_n_3"), receipt)
                                                                     : StorePurchase::CreateAppleResultBody(receipt);
        QTEST(body, "body");
    }

    // No birth month at the server: the age dialog first. Cancel: nothing, no message. OK
    // without a choice: the error and the dialog stays. A choice: registered, then bought.
    void ageRegisteredBeforeFirstPurchase()
    {
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("tok-alice"));
        Preferences::Save();
        const int before = rig.points(kAlice);
        rig.openWindow();
        auto *age = DialogManager::Instance()->GetOrCreateDialog<RegisterAgeDialog>();
        QVERIFY(age);
        rig.h.click(rig.button(QStringLiteral("point_n_1")));
        QVERIFY(rig.h.stepUntil([age] { return age->IsActive() && age->IsEndAnimation(); }, 30000));
        QCOMPARE(age->Years().size(), 100);
        QCOMPARE(age->Years().at(1).toInt(), QDate::currentDate().year() - 1);
        QCOMPARE(age->Years().last().toInt(), QDate::currentDate().year() - 99);
        QCOMPARE(age->Months().size(), 13);
        rig.h.click(age->findChild<QQuickItem *>(QStringLiteral("headerCloseButton")));
        rig.settle();
        QVERIFY(rig.h.stepUntil([age] { return !age->IsActive(); }, 5000));
        QCOMPARE(rig.arcade.requestsTo(QStringLiteral("/users/setBirthday")), 0);
        QCOMPARE(rig.arcade.requestsTo(QStringLiteral("/payments/purchase/")), 0);
        QVERIFY(DialogManager::Instance()->VisibleDialogs().isEmpty());

        rig.h.click(rig.button(QStringLiteral("point_n_1")));
        QVERIFY(rig.h.stepUntil([age] { return age->IsActive() && age->IsEndAnimation(); }, 30000));
        age->SetYearIndex(10); // ten years back from last year: a minor
        rig.h.click(age->findChild<QQuickItem *>(QStringLiteral("okButton")));
        rig.h.stepFor(100);
        QVERIFY(age->IsActive());
        QVERIFY(age->ErrorShown());
        age->SetMonthIndex(4);
        rig.h.click(age->findChild<QQuickItem *>(QStringLiteral("okButton")));
        rig.settle();
        const QString birthday = QStringLiteral("%1-04-01").arg(QDate::currentDate().year() - 10);
        QCOMPARE(rig.account(kAlice).value(QStringLiteral("birthday")).toString(), birthday);
        QVERIFY(PurchaseRig::shown(result()));
        QCOMPARE(rig.points(kAlice), before + 100);
    }
};

QTEST_MAIN(TstStorePurchase)
#include "tst_store_purchase.moc"
