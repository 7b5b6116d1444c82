// The free-points offerwall against the local arcade's sandbox offerwall: bound to the signed-in
// user's hashed id, its placement loaded, shown from the charge dialog, an offer completed and
// credited by the arcade; no content gives the error dialog; refused user ids are retried
// three times.
#include "PurchaseRig.h"

#include "analytics/Analytics.h"
#include "dialogs/DialogManager.h"
#include "dialogs/MultiButtonDialog.h"
#include "frame/DF.h"
#include "frame/UiText.h"
#include "platform/offerwall/SandboxOfferwall.h"
#include "purchase/ChargeDialog.h"
#include "purchase/PurchaseServices.h"
#include "purchase/TapjoyUtil.h"
#include "storage/Preferences.h"

#include <QTest>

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
    void initTestCase() { QVERIFY(rig.startArcade()); }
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
        int earned = 0;
        const QString offer = wall()->Offers().at(0).toObject().value(QStringLiteral("id")).toString();
        const int points = wall()->Offers().at(0).toObject().value(QStringLiteral("points")).toInt();
        wall()->CompleteOffer(offer);
        QVERIFY(rig.h.stepUntil([&] { return rig.points(1004) == points; }, 30000));
        earned = rig.points(1004);
        QCOMPARE(earned, points);
        wall()->Dismiss();
        // The next showing is prepared at once.
        QVERIFY(TapjoyUtil::Instance()->isContentRequest);
        QVERIFY(ready());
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
