// The free-points offerwall against the local arcade's sandbox offerwall: bound to the signed-in
// user's hashed id, its placement loaded, shown from the charge dialog, an offer completed and
// credited by the arcade; no content gives the error dialog; refused user ids are retried
// three times.
#include "PurchaseRig.h"

#include "analytics/Analytics.h"
#include "analytics/FirebaseAnalyticsUtil.h"
#include "dialogs/DialogManager.h"
#include "dialogs/MultiButtonDialog.h"
#include "frame/DF.h"
#include "frame/UiText.h"
#include "platform/offerwall/SandboxOfferwall.h"
#include "purchase/ChargeDialog.h"
#include "purchase/OfferwallPage.h"
#include "purchase/PurchaseServices.h"
#include "purchase/TapjoyUtil.h"
#include "storage/Preferences.h"

#include <QTest>

namespace {
// The visual tree under `root` in its order (the page's offers as a person sees them).
QList<QQuickItem *> itemsNamed(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> out;
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name)
            out.append(child);
        out.append(itemsNamed(child, name));
    }
    return out;
}
}

class TstOfferwall : public QObject
{
    Q_OBJECT
    PurchaseRig rig;

    ChargeDialog *charge() { return DialogManager::Instance()->GetOrCreateDialog<ChargeDialog>(); }
    SandboxOfferwall *wall() { return dynamic_cast<SandboxOfferwall *>(TapjoyUtil::Instance()->Offerwall()); }
    // The offerwall connected, the user id accepted, the placement's first request answered.
    bool ready()
    {
        TapjoyUtil *t = TapjoyUtil::Instance();
        return rig.h.stepUntil([t] { return t->m_IsAlreadySetUserId && t->HasPlacement() && !t->isContentRequest; }, 30000);
    }
    void tapFree()
    {
        PurchaseServices::ShowChargeDialog();
        ChargeDialog *d = charge();
        QVERIFY(rig.h.stepUntil([d] { return d->IsActive() && d->IsEndAnimation(); }, 30000));
        QVERIFY(d->FreeShown());
        rig.h.click(d->findChild<QQuickItem *>(QStringLiteral("freePointButton")));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The staging arcade: the analytics SDK logs only when told to.
        FirebaseAnalyticsUtil::SetEnableLogEventOverride(true);
        QVERIFY(rig.startArcade());
    }
    void cleanupTestCase() { rig.stopArcade(); }
    void init()
    {
        rig.setUp(QStringLiteral("tok-dave"));
        PurchaseServices::Install();
        Analytics::ClearRecorded();
    }
    void cleanup() { rig.tearDown(); }

    void offerCompletedIsCredited()
    {
        QVERIFY(ready());
        QCOMPARE(TapjoyUtil::PlacementName(), DF::TapjoyTestPlacementName); // staging
        QVERIFY(TapjoyUtil::Instance()->IsTjPlacementReady());
        QVERIFY(!Preferences::GetString(DF::PREFS_KEY_TAPJOY_USER_ID).isEmpty());
        tapFree();
        QVERIFY(rig.h.stepUntil([this] { return wall()->IsShown(); }, 30000));
        QVERIFY(charge()->IsActive()); // the dialog stays open under the offerwall
        bool screen = false;
        for (const Analytics::Event &e : Analytics::RecordedEvents())
            screen = screen || e.params.value(QStringLiteral("screen_name")).toString() == QStringLiteral("TapjoyWindow");
        QVERIFY(screen);
        // The offerwall's page over the charge dialog: the arcade's offers.
        OfferwallPage *page = DialogManager::Instance()->GetOrCreateDialog<OfferwallPage>();
        QVERIFY(rig.h.stepUntil([page] { return page->IsActive() && page->IsEndAnimation(); }, 10000));
        QCOMPARE(page->Offers().size(), wall()->Offers().size());
        QCOMPARE(page->Offers().at(0).toMap().value(QStringLiteral("title")).toString(),
                 wall()->Offers().at(0).toObject().value(QStringLiteral("title")).toString());
        const int points = wall()->Offers().at(0).toObject().value(QStringLiteral("points")).toInt();
        // The list is drawn again at each change: its buttons are looked up each time.
        const auto take = [page](int i) { return itemsNamed(page, QStringLiteral("takeOffer")).value(i); };
        QCOMPARE(itemsNamed(page, QStringLiteral("takeOffer")).size(), page->Offers().size());
        rig.h.click(take(0));
        QVERIFY(page->Busy());
        rig.h.click(take(1)); // one offer at a time
        QVERIFY(rig.h.stepUntil([page] { return !page->Busy(); }, 30000));
        QCOMPARE(rig.points(1004), points);
        QCOMPARE(page->Message(), UiText::Get(QStringLiteral("offerwall_earned")).replace(QStringLiteral("{0}"), QString::number(points)));
        QVERIFY(page->Offers().at(0).toMap().value(QStringLiteral("done")).toBool());
        // A done offer is not taken again.
        rig.h.click(take(0));
        QVERIFY(!page->Busy());
        const int requests = rig.arcade.requestsTo(QStringLiteral("/sandbox/offerwall/content"));
        rig.h.click(page->findChild<QQuickItem *>(QStringLiteral("closeButton")));
        QVERIFY(!wall()->IsShown());
        // The next showing is prepared at once.
        QVERIFY(TapjoyUtil::Instance()->isContentRequest);
        QVERIFY(rig.h.stepUntil([page] { return !page->IsActive(); }, 10000));
        QVERIFY(ready());
        QCOMPARE(rig.arcade.requestsTo(QStringLiteral("/sandbox/offerwall/content")), requests + 1);
        QVERIFY(TapjoyUtil::Instance()->isRequestContentAvailable);
    }

    void noContentShowsTheError()
    {
        rig.control("POST", QStringLiteral("/offerwall/sandbox"), {{QStringLiteral("available"), false}});
        QVERIFY(ready());
        tapFree();
        MultiButtonDialog *error = PurchaseRig::dialog(QStringLiteral("TapjoyError"));
        QVERIFY(rig.h.stepUntil([error] { return error->IsActive(); }, 30000));
        QCOMPARE(error->Caption(), UiText::Get(QStringLiteral("tapjoy_error_title")));
        QCOMPARE(error->Description(), UiText::Get(QStringLiteral("activity_purchase_purchasing_unavailable")));
        QVERIFY(rig.h.stepUntil([this] { return !charge()->IsActive(); }, 5000));
        QVERIFY(!wall()->IsShown());
    }

    // Refused user ids: three more tries in this run, then none.
    void refusedUserIdRetriedThreeTimes()
    {
        rig.control("POST", QStringLiteral("/offerwall/sandbox"), {{QStringLiteral("refuse_users"), 10}});
        TapjoyUtil *t = TapjoyUtil::Instance();
        QVERIFY(rig.h.stepUntil([t] { return t->failureCount == 4; }, 30000));
        rig.settle();
        rig.h.stepFor(500);
        QCOMPARE(t->failureCount, 4);
        QCOMPARE(rig.arcade.requestsTo(QStringLiteral("/auth/user_id_hash")), 4);
        QVERIFY(!t->m_IsAlreadySetUserId);
        QVERIFY(!t->HasPlacement());
    }
};

QTEST_MAIN(TstOfferwall)
#include "tst_offerwall.moc"
