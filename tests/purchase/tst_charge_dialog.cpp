// The charge dialog against the local arcade: the ways the server offers decide its buttons,
// the store way opens the purchase window (which tells the current screen), the card way
// opens the card page, and the footer's charge button opens it. Also saves pictures of the
// charge, age and limit dialogs and the purchase window for a person to look at.
#include "PurchaseRig.h"

#include "analytics/ReproUtil.h"
#include "chrome/Footer.h"
#include "dialogs/DialogManager.h"
#include "dialogs/MultiButtonDialog.h"
#include "frame/ComponentLoader.h"
#include "frame/DF.h"
#include "frame/DfWWWPath.h"
#include "frame/Environment.h"
#include "frame/PurchaseWindowHooks.h"
#include "frame/SceneBase.h"
#include "frame/SceneManager.h"
#include "frame/UiText.h"
#include "purchase/ChargeDialog.h"
#include "purchase/PurchaseServices.h"
#include "purchase/PurchaseWindow.h"
#include "purchase/RegisterAgeDialog.h"
#include "purchase/StorePurchaseButton.h"
#include "storage/Preferences.h"
#include "TestIsolation.h"

#include <QTest>

class TstChargeDialog : public QObject
{
    Q_OBJECT
    PurchaseRig rig;

    ChargeDialog *charge() { return DialogManager::Instance()->GetOrCreateDialog<ChargeDialog>(); }
    void services(const QStringList &list)
    {
        rig.control("POST", QStringLiteral("/store/services"), {{QStringLiteral("services"), QJsonArray::fromStringList(list)}});
    }
    // Opens the dialog as the app does and waits for it to be up (or to stay away).
    bool open(bool keepFlow = false, std::function<void(bool)> closed = {})
    {
        PurchaseServices::ShowChargeDialog(keepFlow, std::move(closed));
        ChargeDialog *d = charge();
        rig.settle();
        return rig.h.stepUntil([d] { return d->IsActive() && d->IsEndAnimation(); }, 5000);
    }
    void shot(const QString &name)
    {
        rig.h.stepFor(300);
        rig.h.settle();
        const QString file = TestIsolation::outputPath(name + QStringLiteral(".png"));
        QVERIFY2(rig.h.window()->grabWindow().save(file), qPrintable(file));
    }
    void useLanguage(int language)
    {
        Preferences::SetInt(DF::PREFS_KEY_APP_LANGUAGE, language);
        Preferences::Save();
        Environment::Instance()->GetLocalizedText(true);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(rig.startArcade()); }
    void cleanupTestCase() { rig.stopArcade(); }
    void init() { rig.setUp(QStringLiteral("tok-dave")); }
    void cleanup() { rig.tearDown(); }

    // The services in order decide the buttons; of "google" and "apple" the later one wins;
    // from the booth-keep flow there is no free button and no dismissing but by cancel.
    void servicesDecideButtons_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<bool>("keepFlow");
        QTest::addColumn<bool>("store");
        QTest::addColumn<bool>("card");
        QTest::addColumn<bool>("free");
        QTest::addColumn<QString>("platform");
        QTest::newRow("all") << QStringList{QStringLiteral("sbps"), QStringLiteral("google"), QStringLiteral("apple"), QStringLiteral("tapjoy")} << false << true << true << true << QStringLiteral("apple");
        QTest::newRow("apple then google") << QStringList{QStringLiteral("apple"), QStringLiteral("google")} << false << true << false << false << QStringLiteral("google");
        QTest::newRow("card and unknown") << QStringList{QStringLiteral("sbps"), QStringLiteral("paypay")} << false << false << true << false << QStringLiteral("");
        QTest::newRow("keep flow") << QStringList{QStringLiteral("sbps"), QStringLiteral("google"), QStringLiteral("tapjoy")} << true << true << true << false << QStringLiteral("google");
    }
    void servicesDecideButtons()
    {
        QFETCH(QStringList, list);
        QFETCH(bool, keepFlow);
        services(list);
        QVERIFY(open(keepFlow));
        ChargeDialog *d = charge();
        QTEST(d->StoreShown(), "store");
        QTEST(d->CardShown(), "card");
        QTEST(d->FreeShown(), "free");
        QTEST(d->Platform(), "platform");
        if (d->StoreShown())
            QCOMPARE(d->StoreChargeText(), UiText::Get(d->Platform() == QStringLiteral("apple") ? QStringLiteral("fragment_purchase_003_iOS") : QStringLiteral("fragment_purchase_003_android")));
        QCOMPARE(d->m_CloseDialogWhenBackgroundClicked, !keepFlow);
        QCOMPARE(d->m_CloseDialogWhenPrevButtonClicked, !keepFlow);
        // A second opening while it is up does nothing.
        bool secondClosed = false;
        PurchaseServices::ShowChargeDialog(false, [&](bool) { secondClosed = true; });
        rig.settle();
        QCOMPARE(rig.arcade.requestsTo(QStringLiteral("/payments/services")), 1);
        QVERIFY(secondClosed);
        rig.h.click(d->findChild<QQuickItem *>(QStringLiteral("cancelButton")));
        QVERIFY(rig.h.stepUntil([d] { return !d->IsActive(); }, 5000));
        QVERIFY(d->canDownloadTypes);
    }

    // No service list (the token was refused): no dialog; the caller hears "not OK".
    void noServicesNoDialog()
    {
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("tok-unknown"));
        std::optional<bool> closed;
        QVERIFY(!open(false, [&](bool ok) { closed = ok; }));
        QVERIFY(!charge()->IsActive());
        QCOMPARE(closed, std::optional<bool>(false));
    }

    // The store way: the dialog closes as OK and the purchase window opens over the screen,
    // telling the hooks' owner; closing the window tells it again.
    void storeWayOpensWindow()
    {
        QObject owner;
        int visibled = 0;
        int closedHooks = 0;
        PurchaseWindowHooks::Instance().Set(&owner, [&] { ++visibled; }, [&] { ++closedHooks; });
        std::optional<bool> closed;
        QVERIFY(open(false, [&](bool ok) { closed = ok; }));
        rig.h.click(charge()->findChild<QQuickItem *>(QStringLiteral("storeChargeButton")));
        rig.settle();
        QCOMPARE(closed, std::optional<bool>(true));
        PurchaseWindow *window = PurchaseWindow::Instance();
        QVERIFY(window->IsShowWindow && window->isVisible());
        QVERIFY(rig.h.stepUntil([this, window] { return window->PageShown() && !rig.buttonOrder().isEmpty(); }, 30000));
        QCOMPARE(visibled, 1);
        QCOMPARE(rig.buttonOrder().size(), 5);
        rig.h.stepFor(1000); // the window's own opening motion, in frame time
        rig.h.click(window->findChild<QQuickItem *>(QStringLiteral("closeWindow")));
        QVERIFY(!window->IsShowWindow && !window->isVisible());
        QCOMPARE(closedHooks, 1);
        PurchaseWindowHooks::Instance().Remove(&owner);
    }

    // The card way: the card page is the next web page, the dialog closes as OK.
    void cardWayOpensCardPage()
    {
        std::optional<bool> closed;
        QVERIFY(open(false, [&](bool ok) { closed = ok; }));
        rig.h.click(charge()->findChild<QQuickItem *>(QStringLiteral("cardChargeButton")));
        QCOMPARE(closed, std::optional<bool>(true));
        // The web-view screen takes the stored page when it opens.
        QCOMPARE(Preferences::GetString(DF::PREFS_RREQUEST_WEBVIEW), DfWWWPath::WWW_POINT_CHARGE);
        const auto onWebPage = [] {
            SceneBase *s = SceneManager::Instance()->CurrentScene();
            return s && s->Name() == QStringLiteral("SceneCustomWebView") && !SceneManager::Instance()->IsTransition();
        };
        QVERIFY(rig.h.stepUntil(onWebPage, 10000));
        rig.h.tearDownApp({QStringLiteral("SceneCustomWebView")});
        rig.h.setUp();
    }

    // The footer's charge button: the token is checked, then the charge dialog opens.
    void footerOpensChargeDialog()
    {
        PurchaseServices::Install();
        auto *footer = ComponentLoader::create<Footer>(QStringLiteral("Catchova/Templates/FooterBar.qml"), rig.h.screens());
        QVERIFY(footer);
        footer->onChargeButton();
        rig.settle();
        QVERIFY(rig.h.stepUntil([this] { return charge()->IsActive(); }, 30000));
        QVERIFY(charge()->StoreShown());
        delete footer;
        Footer::s_ShowChargeDialog = {};
        Footer::s_CloseChargeDialog = {};
    }

    // Pictures: the charge dialog, the purchase window, the age dialog and the limit dialog,
    // in Japanese and English.
    void pictures_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("ja") << 0 << QStringLiteral("ja");
        QTest::newRow("en") << 1 << QStringLiteral("en");
    }
    void pictures()
    {
        QFETCH(int, language);
        QFETCH(QString, suffix);
        useLanguage(language);
        QVERIFY(open());
        shot(QStringLiteral("charge_dialog_") + suffix);
        charge()->CloseDialog(false);
        QVERIFY(rig.h.stepUntil([this] { return !charge()->IsActive(); }, 5000));

        rig.openWindow();
        shot(QStringLiteral("purchase_window_") + suffix);

        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("tok-alice"));
        auto *age = DialogManager::Instance()->GetOrCreateDialog<RegisterAgeDialog>();
        rig.h.click(rig.button(QStringLiteral("point_n_1")));
        QVERIFY(rig.h.stepUntil([age] { return age->IsActive() && age->IsEndAnimation(); }, 30000));
        rig.h.click(age->findChild<QQuickItem *>(QStringLiteral("okButton")));
        shot(QStringLiteral("age_dialog_") + suffix);
        age->CloseDialog(false);
        QVERIFY(rig.h.stepUntil([age] { return !age->IsActive(); }, 5000));
        rig.settle();

        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("tok-bob"));
        rig.buy(QStringLiteral("point_n_3"));
        MultiButtonDialog *limit = PurchaseRig::dialog(QStringLiteral("LimitPaymentDialog"));
        QVERIFY(PurchaseRig::shown(limit));
        shot(QStringLiteral("limit_dialog_") + suffix);
        rig.closeDialog(limit);
        useLanguage(0);
    }
};

QTEST_MAIN(TstChargeDialog)
#include "tst_charge_dialog.moc"
