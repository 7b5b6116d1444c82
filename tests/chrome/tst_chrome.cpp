// The footer and the side menu on the prize list, and the contact button on the play screen,
// against the real local arcade and a real web engine: the counts the server gives, every menu
// entry's page, the music switch, the language dialog, back handling, and the inquiry page's
// path with booth and branch. Screenshots of the menu, the footer and a signed-in page go to
// the test's output folder.
#include "AppHarness.h"
#include "platform/secrets/SecretStore.h"
#include "ArcadeControl.h"
#include "TestIsolation.h"
#include "account/TokenCheck.h"
#include "api/ApiCalls.h"
#include "api/NetworkManager.h"
#include "catalogue/ScenePrizeList.h"
#include "catalogue/SelectPrizeData.h"
#include "chrome/Footer.h"
#include "chrome/SafeAreaPlugin.h"
#include "chrome/SideMenu.h"
#include "dialogs/DialogManager.h"
#include "frame/DF.h"
#include "frame/Environment.h"
#include "frame/SceneManager.h"
#include "frame/UiText.h"
#include "i18n/SelectLanguageDialog.h"
#include "platform/audio/SilentSoundBackend.h"
#include "platform/webview/WebEngineSetup.h"
#include "sound/SoundManager.h"
#include "storage/Preferences.h"
#include "web/SceneCustomWebView.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonObject>
#include <QTest>

namespace {
const QString kAliceUuid = QStringLiteral("11111111-1111-4111-8111-111111111111");
}

class TstChrome : public QObject
{
    Q_OBJECT
    AppHarness h;
    ArcadeControl arcade;

    SceneManager *sm() const { return SceneManager::Instance(); }
    QString current() const
    {
        SceneBase *s = sm()->CurrentScene();
        return s ? s->Name() : QString();
    }
    ScenePrizeList *catalogue() const { return qobject_cast<ScenePrizeList *>(sm()->FindScene(QStringLiteral("ScenePrizeList"))); }
    SceneCustomWebView *web() const { return qobject_cast<SceneCustomWebView *>(sm()->FindScene(QStringLiteral("SceneCustomWebView"))); }
    Footer *footer() const { return catalogue() ? catalogue()->m_Footer.data() : nullptr; }
    SideMenu *menu() const { return catalogue() ? catalogue()->m_SideMenu.data() : nullptr; }
    bool idle() const { return !sm()->IsTransition() && !NetworkManager::Instance()->IsSendRequest(); }

    static QQuickItem *findItem(QQuickItem *from, const QString &name)
    {
        if (!from)
            return nullptr;
        if (from->objectName() == name)
            return from;
        const QList<QQuickItem *> children = from->childItems();
        for (QQuickItem *c : children)
            if (QQuickItem *found = findItem(c, name))
                return found;
        return nullptr;
    }
    void clickName(const QString &name)
    {
        h.settle();
        QQuickItem *item = findItem(h.window()->contentItem(), name);
        QVERIFY2(item, qPrintable(name));
        QVERIFY2(item->isVisible(), qPrintable(name));
        h.click(item);
    }
    void control(const QByteArray &verb, const QString &path, const QJsonObject &body = {})
    {
        const ArcadeControl::Reply r = arcade.call(verb, path, body);
        QVERIFY2(r.status == 200, qPrintable(path + QStringLiteral(": ") + QString::number(r.status)));
    }
    void setLanguage(int language)
    {
        Preferences::SetInt(DF::PREFS_KEY_APP_LANGUAGE, language);
        Preferences::Save();
        Environment::Instance()->GetLocalizedText(true);
        UiText::NotifyChanged();
    }

    // Alice signs in as the app does: the token and the session cookie of the login answer.
    void signIn()
    {
        QVERIFY(!h.signInAsGuest(kAliceUuid, QStringLiteral("alicekey0001")).isEmpty());
    }

    // The prize list as the first screen, its footer counted.
    void openCatalogue()
    {
        if (Secrets::ApiToken().isEmpty())
            Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("tok-alice"));
        Preferences::Save();
        sm()->CreateBootScene(QStringLiteral("ScenePrizeList"));
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("ScenePrizeList") && catalogue()->isLoadPrizeElements() && idle(); }, 30000));
        QVERIFY(footer() && menu());
        // The entry's work is done (its requests come one after another, so a free request
        // turn alone says little) and the footer has its counts.
        QVERIFY(h.stepUntil([&] { return catalogue()->Routines().runningCount() == 0 && footer()->Ticket() >= 0 && settled(); }, 30000));
    }
    // No request running and none about to start for a few frames.
    bool settled()
    {
        for (int i = 0; i < 10; ++i) {
            if (!idle())
                return false;
            h.step();
        }
        return idle();
    }
    void openMenu()
    {
        clickName(QStringLiteral("footerMenu"));
        QVERIFY(menu()->IsVisible());
        QVERIFY(h.stepUntil([&] { return menu()->Slide() >= 1.0; }, 2000));
    }
    void backToCatalogue()
    {
        QVERIFY(web());
        web()->onPrevButtonClicked();
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("ScenePrizeList") && idle(); }, 30000));
    }
    void grab(const QString &name)
    {
        h.settle();
        QVERIFY(h.window()->grabWindow().save(TestIsolation::outputFolder() + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(arcade.start(&error), qPrintable(error));
    }
    void cleanupTestCase() { arcade.stop(); }
    void init()
    {
        h.setUp({450, 975});
        // A real window for the web engine, but no sound card.
        SoundManager::Instance()->UseBackend(std::make_unique<SilentSoundBackend>());
        arcade.applyToApp();
        QVERIFY(arcade.reset());
        Environment::Instance()->SetWWWPath(arcade.origin().toString());
        TokenCheck::Install();
        NetworkManager::Instance()->m_OpenBrowser = [](const QUrl &) {};
        Preferences::DeleteKey(DF::PREFS_KEY_API_TOKEN);
        Secrets::ForgetApiToken();
        Preferences::DeleteKey(DF::PREFS_IS_BGM_MUTED);
        Preferences::SetInt(DF::PREFS_KEY_SMS_CHECK, 0);
        Preferences::Save();
    }
    void cleanup()
    {
        Footer::s_ShowChargeDialog = {};
        SafeAreaPlugin::Instance()->SetDevInsets({});
        h.tearDownApp({QStringLiteral("ScenePrizeList"), QStringLiteral("SceneGame"), QStringLiteral("SceneCustomWebView")});
    }

    // The footer shows what the server counts; a refused answer leaves the old count.
    void footerShowsTheServersCounts()
    {
        control("POST", QStringLiteral("/accounts/1001"), {{QStringLiteral("points"), 12345}});
        openCatalogue();
        QCOMPARE(footer()->UserPointText(), QStringLiteral("12,345"));
        // Alice's seed: five valid tickets and one expired.
        QCOMPARE(footer()->UserTicketText(), QStringLiteral("5"));
        QCOMPARE(footer()->UserPointCaptionText(), UiText::Get(QStringLiteral("possession_point")));
        QCOMPARE(footer()->UnitText(), QStringLiteral("MP"));
        QVERIFY(!footer()->ContactShown());
        QVERIFY(findItem(footer(), QStringLiteral("footerMenu"))->isVisible());
        QVERIFY(!findItem(footer(), QStringLiteral("footerContact"))->isVisible());

        control("POST", QStringLiteral("/accounts/1001"), {{QStringLiteral("points"), 7}});
        control("POST", QStringLiteral("/faults"), {{QStringLiteral("path"), QStringLiteral("/1.0/points/index*")}, {QStringLiteral("status"), 200},
                                                    {QStringLiteral("body"), QStringLiteral("{\"result\":false}")}});
        const int ticketCalls = arcade.requestsTo(QStringLiteral("/1.0/tickets/index"));
        footer()->Initialize(false);
        QVERIFY(h.stepUntil([&] { return arcade.requestsTo(QStringLiteral("/1.0/tickets/index")) > ticketCalls && idle(); }, 20000));
        h.stepFor(200);
        QCOMPARE(footer()->UserPointText(), QStringLiteral("12,345"));
        // The next answer is good again.
        footer()->Initialize(false);
        QVERIFY(h.stepUntil([&] { return footer()->Point() == 7; }, 20000));
        QCOMPARE(footer()->UserPointText(), QStringLiteral("7"));
    }

    // Every web entry opens its page in the web view; back returns to the catalogue.
    void menuEntriesOpenTheirPages_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("path");
        QTest::newRow("my page") << QStringLiteral("menuMyPage") << QStringLiteral("/users#account");
        QTest::newRow("phone check") << QStringLiteral("menuSmsCheck") << QStringLiteral("/smsCheck");
        QTest::newRow("tickets") << QStringLiteral("menuTickets") << QStringLiteral("/tickets2");
        QTest::newRow("points") << QStringLiteral("menuPoints") << QStringLiteral("/users/coupon_point");
        QTest::newRow("deliveries") << QStringLiteral("menuDeliver") << QStringLiteral("/users/delivery");
        QTest::newRow("digital gifts") << QStringLiteral("menuDigitalGift") << QStringLiteral("/users/digital_gifts");
        QTest::newRow("ranking") << QStringLiteral("menuRanking") << QStringLiteral("/rankings");
        QTest::newRow("notices") << QStringLiteral("menuNotices") << QStringLiteral("/notices");
        QTest::newRow("user guide") << QStringLiteral("menuUserguide") << QStringLiteral("/pages/about");
        QTest::newRow("inquiry") << QStringLiteral("menuInquiry") << QStringLiteral("/inquiry");
    }
    void menuEntriesOpenTheirPages()
    {
        QFETCH(QString, button);
        QFETCH(QString, path);
        openCatalogue();
        openMenu();
        QQuickItem *row = findItem(menu(), button);
        QVERIFY(row);
        // The list scrolls in landscape; in portrait every entry is in view.
        QMetaObject::invokeMethod(findItem(menu(), QStringLiteral("sideMenuList")), "returnToBounds");
        const int checks = arcade.requestsTo(QStringLiteral("/1.0/auth/checkToken"));
        clickName(button);
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("SceneCustomWebView") && !sm()->IsTransition(); }, 20000));
        QCOMPARE(web()->targetURL(), QUrl(arcade.origin().toString() + path));
        QVERIFY(Preferences::GetString(DF::PREFS_RREQUEST_WEBVIEW).isEmpty());
        // Public pages open without a token check, the account's pages after one.
        const bool isPublic = TokenCheck::PublicWebPaths().contains(path);
        QCOMPARE(arcade.requestsTo(QStringLiteral("/1.0/auth/checkToken")) - checks, isPublic ? 0 : 1);
        backToCatalogue();
        // The screen's entry puts the menu away.
        QVERIFY(!menu()->IsVisible());
        QVERIFY(!menu()->isVisible());
    }

    // A verified user never sees the phone check, and cannot reach it.
    void verifiedUserHasNoPhoneCheck()
    {
        Preferences::SetInt(DF::PREFS_KEY_SMS_CHECK, 1);
        openCatalogue();
        openMenu();
        QQuickItem *sms = findItem(menu(), QStringLiteral("menuSmsCheck"));
        QVERIFY(!sms->isVisible());
        menu()->onEntry(SideMenu::SMSCheck);
        h.stepFor(300);
        QCOMPARE(current(), QStringLiteral("ScenePrizeList"));
        QVERIFY(!sm()->IsTransition());
        menu()->Hide();
        Preferences::SetInt(DF::PREFS_KEY_SMS_CHECK, 0);
        menu()->Show();
        QVERIFY(sms->isVisible());
    }

    // The slide runs on the frame clock; a tap while it slides out does nothing; the backdrop
    // and the close button put it away.
    void slideAndTapsWhileSlidingOut()
    {
        openCatalogue();
        QVERIFY(!menu()->isVisible());
        clickName(QStringLiteral("footerMenu"));
        QVERIFY(menu()->isVisible() && menu()->AnimatorVisible());
        h.stepFor(SideMenu::kSlideSeconds * 500);
        QVERIFY2(menu()->Slide() > 0.3 && menu()->Slide() < 0.7, qPrintable(QString::number(menu()->Slide())));
        h.stepFor(SideMenu::kSlideSeconds * 600);
        QCOMPARE(menu()->Slide(), 1.0);

        clickName(QStringLiteral("sideMenuClose"));
        QVERIFY(!menu()->IsVisible());
        h.step();
        QVERIFY(menu()->Slide() < 1.0 && menu()->isVisible());
        h.click(findItem(menu(), QStringLiteral("menuRanking")));
        h.stepFor(300);
        QCOMPARE(current(), QStringLiteral("ScenePrizeList"));
        QVERIFY(!menu()->isVisible()); // slid out: nothing left to tap
        QCOMPARE(menu()->Slide(), 0.0);

        openMenu();
        // The backdrop, left of the panel.
        h.tapAt(QPoint(20, 300));
        QVERIFY(!menu()->IsVisible());
        h.stepFor(400);
        QVERIFY(!menu()->isVisible());
    }

    // Back with the menu open closes it and refreshes the points; with it closed, the exit
    // question comes.
    void backClosesTheMenuFirst()
    {
        openCatalogue();
        openMenu();
        const int pointCalls = arcade.requestsTo(QStringLiteral("/1.0/points/index"));
        catalogue()->onPrevButtonClicked();
        QVERIFY(!menu()->IsVisible());
        QVERIFY(h.stepUntil([&] { return arcade.requestsTo(QStringLiteral("/1.0/points/index")) > pointCalls; }, 20000));
        QVERIFY(!DialogManager::Instance()->VisibleDialog());
        QVERIFY(h.stepUntil([&] { return idle(); }, 20000));
        catalogue()->onPrevButtonClicked();
        QVERIFY(h.stepUntil([&] { return DialogManager::Instance()->VisibleDialog() != nullptr; }, 2000));
        DialogManager::Instance()->VisibleDialog()->CloseDialog(false);
    }

    // The music switch: a new install starts muted; each tap flips the stored preference and
    // the volume, swaps the icon and puts the menu away.
    void musicSwitch()
    {
        openCatalogue();
        QVERIFY(menu()->IsBgmMuted());
        openMenu();
        clickName(QStringLiteral("menuBgm"));
        QVERIFY(!menu()->IsVisible());
        QVERIFY(!menu()->IsBgmMuted());
        QCOMPARE(Preferences::GetInt(DF::PREFS_IS_BGM_MUTED, -1), 0);
        QCOMPARE(SoundManager::Instance()->Volume(), 1.0f);
        h.stepFor(400);
        openMenu();
        clickName(QStringLiteral("menuBgm"));
        QVERIFY(menu()->IsBgmMuted());
        QCOMPARE(Preferences::GetInt(DF::PREFS_IS_BGM_MUTED, -1), 1);
        QCOMPARE(SoundManager::Instance()->Volume(), 0.0f);
    }

    // The language entry opens the language dialog; its choice changes the menu's, the
    // footer's and the catalogue's texts.
    void languageChangesTheTexts()
    {
        openCatalogue();
        openMenu();
        QQuickItem *myPage = findItem(menu(), QStringLiteral("menuMyPage"));
        QCOMPARE(myPage->property("text").toString(), QStringLiteral("マイページ"));
        QCOMPARE(findItem(menu(), QStringLiteral("sideMenuTitle"))->property("text").toString(), QStringLiteral("メニュー"));
        clickName(QStringLiteral("menuLanguage"));
        QVERIFY(!menu()->IsVisible());
        QVERIFY(h.stepUntil([&] { return DialogManager::Instance()->VisibleDialog() != nullptr; }, 2000));
        auto *dialog = qobject_cast<SelectLanguageDialog *>(DialogManager::Instance()->VisibleDialog());
        QVERIFY(dialog);
        h.stepFor(300);
        dialog->SetSelectedIndex(1); // English
        clickName(QStringLiteral("okButton"));
        QVERIFY(h.stepUntil([&] { return !DialogManager::Instance()->VisibleDialog(); }, 3000));
        QCOMPARE(myPage->property("text").toString(), QStringLiteral("My Page"));
        QCOMPARE(findItem(menu(), QStringLiteral("sideMenuTitle"))->property("text").toString(), QStringLiteral("MENU"));
        QCOMPARE(catalogue()->AllText(), QStringLiteral("All"));
        QVERIFY(h.stepUntil([&] { return footer()->UserPointCaptionText() == QStringLiteral("Your points"); }, 2000));
        QCOMPARE(footer()->ChargeButtonText(), QStringLiteral("Charge"));
        QVERIFY(h.stepUntil([&] { return idle(); }, 20000));
        setLanguage(0);
    }

    // The charge button checks the token first, then the store's dialog opens; without one
    // the card charge page does. The busy indicator goes in either case.
    void chargeChecksTheTokenFirst()
    {
        openCatalogue();
        int shown = 0;
        Footer::s_ShowChargeDialog = [&] { ++shown; };
        const int checks = arcade.requestsTo(QStringLiteral("/1.0/auth/checkToken"));
        clickName(QStringLiteral("footerCharge"));
        QVERIFY(sm()->Indicator()->IsVisible());
        QVERIFY(h.stepUntil([&] { return shown == 1; }, 20000));
        QCOMPARE(arcade.requestsTo(QStringLiteral("/1.0/auth/checkToken")), checks + 1);
        QVERIFY(h.stepUntil([&] { return !sm()->Indicator()->IsVisible(); }, 2000));

        // A refused token: no dialog, the server's message, no indicator left up.
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("tok-unknown"));
        clickName(QStringLiteral("footerCharge"));
        QVERIFY(h.stepUntil([&] { return DialogManager::Instance()->VisibleDialog() != nullptr; }, 20000));
        QCOMPARE(shown, 1);
        QVERIFY(!sm()->Indicator()->IsVisible());
        DialogManager::Instance()->VisibleDialog()->CloseDialog(false);
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("tok-alice"));
        QVERIFY(h.stepUntil([&] { return !DialogManager::Instance()->VisibleDialog() && settled(); }, 20000));
        h.stepFor(500);

        Footer::s_ShowChargeDialog = {};
        clickName(QStringLiteral("footerCharge"));
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("SceneCustomWebView") && !sm()->IsTransition(); }, 20000));
        QCOMPARE(web()->targetURL().path(), QStringLiteral("/points/index"));
    }

    // The play screen's contact button opens the inquiry page of its booth and branch after a
    // token check; back resumes the play screen as it was.
    void contactButtonCarriesBoothAndBranch()
    {
        openCatalogue();
        const PrizeList *grid = catalogue()->Grid();
        const PrizeEntry *chosen = nullptr;
        for (int i = 0; i < grid->PrizeCount() && !chosen; ++i)
            if (!grid->EntryAt(i)->data.branch_num.isEmpty())
                chosen = grid->EntryAt(i);
        QVERIFY(chosen);
        const PrizesResultData prize = chosen->data;
        SelectPrizeData::Instance().PrizeData = prize;
        sm()->Transition(QStringLiteral("SceneGame"));
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("SceneGame") && idle(); }, 30000));
        // The button in the play screen's header, both ways up.
        grab(QStringLiteral("game_contact_portrait"));
        h.resize({975, 450});
        h.stepFor(500);
        grab(QStringLiteral("game_contact_landscape"));
        h.resize({450, 975});
        h.stepFor(500);
        const int checks = arcade.requestsTo(QStringLiteral("/1.0/auth/checkToken"));
        clickName(QStringLiteral("gameContactButton"));
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("SceneCustomWebView") && !sm()->IsTransition(); }, 20000));
        const QString expected = QStringLiteral("/inquiry/index/%1/%2").arg(prize.booth_id).arg(prize.branch_num);
        QCOMPARE(web()->targetURL(), QUrl(arcade.origin().toString() + expected));
        QCOMPARE(arcade.requestsTo(QStringLiteral("/1.0/auth/checkToken")), checks + 1);
        // The page the view asked for.
        QVERIFY(h.stepUntil([&] { return arcade.requestsTo(expected) > 0; }, 30000));
        web()->onPrevButtonClicked();
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("SceneGame") && idle(); }, 30000));

        // No booth selected (the catalogue): the bare page, without a check.
        Preferences::SetInt(DF::PREFS_KEY_BOOTH_ID, -1);
        Preferences::SetString(DF::PREFS_KEY_BOOTH_BRANCH, QString());
        const int before = arcade.requestsTo(QStringLiteral("/1.0/auth/checkToken"));
        Footer::OpenContactPage();
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("SceneCustomWebView") && !sm()->IsTransition(); }, 20000));
        QCOMPARE(web()->targetURL().path(), QStringLiteral("/inquiry/index"));
        QCOMPARE(arcade.requestsTo(QStringLiteral("/1.0/auth/checkToken")), before);
    }

    // For a look: the footer and the open menu over the catalogue, and a signed-in page, in
    // both languages and orientations; one portrait set with a notch's safe area.
    void screenshots_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("notch");
        QTest::addColumn<QString>("name");
        QTest::newRow("ja portrait") << 0 << QSize(450, 975) << false << QStringLiteral("ja_portrait");
        QTest::newRow("en portrait") << 1 << QSize(450, 975) << false << QStringLiteral("en_portrait");
        QTest::newRow("ja landscape") << 0 << QSize(975, 450) << false << QStringLiteral("ja_landscape");
        QTest::newRow("en landscape") << 1 << QSize(975, 450) << false << QStringLiteral("en_landscape");
        QTest::newRow("en portrait notch") << 1 << QSize(450, 975) << true << QStringLiteral("en_portrait_notch");
        QTest::newRow("ja landscape notch") << 0 << QSize(975, 450) << true << QStringLiteral("ja_landscape_notch");
    }
    void screenshots()
    {
        QFETCH(int, language);
        QFETCH(QSize, size);
        QFETCH(bool, notch);
        QFETCH(QString, name);
        if (notch)
            SafeAreaPlugin::Instance()->SetDevInsets(QMarginsF(0, 47, 0, 34));
        setLanguage(language);
        signIn();
        if (QTest::currentTestFailed())
            return;
        openCatalogue();
        // Turned once the screen is up, as a phone is: the screen follows the new orientation.
        h.resize(size);
        h.stepFor(1500);
        grab(QStringLiteral("footer_") + name);
        openMenu();
        h.stepFor(300);
        grab(QStringLiteral("side_menu_") + name);
        clickName(QStringLiteral("menuMyPage"));
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("SceneCustomWebView") && !sm()->IsTransition(); }, 20000));
        QVERIFY(h.stepUntil([&] { return web()->WebView()->CurrentUrl().path() == QStringLiteral("/users"); }, 30000));
        // The engine paints a moment after the load.
        QElapsedTimer painted;
        painted.start();
        h.stepUntil([&] { return painted.elapsed() > 1500; }, 3000);
        grab(QStringLiteral("web_signed_in_") + name);
        setLanguage(0);
    }
};

int main(int argc, char **argv)
{
    WebEngineSetup::InitializeBeforeApp();
    QGuiApplication app(argc, argv);
    TstChrome test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_chrome.moc"
