// Every screen, dialog and cover the app shows, in each language, upright and turned, with and
// without a notch, checked for layout faults: text that overflows its item without eliding or
// scrolling, controls overlapping each other or a text, anything outside its card or the safe
// area, controls below the touch size, text too faint on its background. The app runs against
// the local arcade; what it finds is listed whole, so one run shows every fault of a case.
#include "AppHarness.h"
#include "ArcadeControl.h"
#include "DevFlags.h"
#include "LayoutCheck.h"
#include "TableFiles.h"
#include "TestIsolation.h"
#include "api/NetworkManager.h"
#include "catalogue/LoadReducedScrollLayout.h"
#include "catalogue/PrizeList.h"
#include "catalogue/ScenePrizeList.h"
#include "catalogue/SelectPrizeData.h"
#include "chrome/SafeAreaPlugin.h"
#include "chrome/SideMenu.h"
#include "dialogs/DialogManager.h"
#include "frame/DF.h"
#include "frame/Environment.h"
#include "frame/SceneManager.h"
#include "frame/UiText.h"
#include "i18n/ApplicationLanguageUtil.h"
#include "platform/socketio/SocketIoClient.h"
#include "play/CoverImage.h"
#include "play/DevCovers.h"
#include "play/GameStreaming.h"
#include "play/SceneGame.h"
#include "play/payment/UseTicketPopUp.h"
#include "storage/Preferences.h"

#include <QDir>
#include <QMetaEnum>
#include <QScopeGuard>
#include <QTest>

class TstLayout : public QObject
{
    Q_OBJECT
    AppHarness h;
    ArcadeControl arcade;
    QStringList faults;
    QString shots; // where this case saves what it checked, or empty

    SceneManager *sm() const { return SceneManager::Instance(); }
    bool idle() const { return !sm()->IsTransition() && !NetworkManager::Instance()->IsSendRequest(); }
    bool waitFor(const std::function<bool()> &pred, int realMs = 30000) { return h.stepUntil(pred, realMs); }
    template <class T> T *scene(const char *name) const
    {
        return qobject_cast<T *>(sm()->FindScene(QString::fromLatin1(name)));
    }

    void check(const QString &where, QQuickItem *root)
    {
        h.settle();
        if (!shots.isEmpty()) {
            QString file = where;
            file.replace(QLatin1Char(' '), QLatin1Char('_'));
            h.window()->grabWindow().save(QDir(shots).filePath(file + QStringLiteral(".png")));
        }
        LayoutCheck::Options o;
        o.safeArea = h.safeArea();
        o.canvasScale = h.canvas()->canvasScale();
        for (const QString &f : LayoutCheck::Faults(root, o))
            faults << where + QStringLiteral(" | ") + f;
    }
    void setLanguage(int language)
    {
        Preferences::SetInt(DF::PREFS_KEY_APP_LANGUAGE, language);
        Preferences::Save();
        Environment::Instance()->GetLocalizedText(true);
        // The app's own fonts, as main() sets them: the check measures what a user sees.
        ApplicationLanguageUtil::ApplyFont();
        UiText::NotifyChanged();
    }
    bool noDialog()
    {
        return h.stepUntil(
            [] { return !DialogManager::Instance()->VisibleDialog() && DialogManager::Instance()->IsHideDialog(); },
            3000);
    }
    void eachDialog()
    {
        for (const QString &name : DevFlags::DialogNames()) {
            QVERIFY2(DevFlags::ShowDialog(name), qPrintable(name));
            QVERIFY(h.stepUntil([] { return DialogManager::Instance()->VisibleDialog(); }, 3000));
            h.stepFor(600); // the opening animation
            check(QStringLiteral("dialog ") + name, h.dialogLayer());
            DialogManager::Instance()->VisibleDialog()->CloseDialog(false);
            QVERIFY2(noDialog(), qPrintable(name));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(arcade.start(&error), qPrintable(error));
    }
    void cleanupTestCase() { arcade.stop(); }

    void everyScreen_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("notch");
        for (SystemLanguage l : TableFiles::languages())
            for (bool wide : { false, true })
                for (bool notch : { false, true }) {
                    const QString row = Environment::LanguageName(l)
                        + (wide ? QStringLiteral(" turned") : QStringLiteral(" upright"))
                        + (notch ? QStringLiteral(" notch") : QString());
                    QTest::newRow(qPrintable(row)) << int(l) << (wide ? QSize(975, 450) : QSize(450, 975)) << notch;
                }
    }
    void everyScreen()
    {
        QFETCH(int, language);
        QFETCH(QSize, size);
        QFETCH(bool, notch);
        faults.clear();
        // Pictures of the Japanese and English cases without a notch, for a person to look at.
        shots.clear();
        if (!notch && language <= 1) {
            shots = QDir(TestIsolation::outputFolder())
                        .filePath(
                            QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
            QDir().mkpath(shots);
        }
        h.setUp(size);
        // The insets belong to this test's application object, which goes at its tear-down.
        if (notch)
            SafeAreaPlugin::Instance()->SetDevInsets(QMarginsF(0, 47, 0, 34)); // held upright
        setLanguage(language);
        arcade.applyToApp();
        QVERIFY(arcade.reset());
        // Two at night in Japan with the shop closed: the sales notice shows over the catalogue.
        QCOMPARE(arcade
                     .call("POST", QStringLiteral("/reset"),
                         { { QStringLiteral("now"), QStringLiteral("2026-06-01T02:00:00+09:00") } })
                     .status,
            200);
        QCOMPARE(arcade
                     .call("POST", QStringLiteral("/sales"),
                         { { QStringLiteral("start"), QStringLiteral("10:00") },
                             { QStringLiteral("end"), QStringLiteral("23:00") } })
                     .status,
            200);
        arcade.call("POST", QStringLiteral("/booths/105"),
            { { QStringLiteral("starting_time_ms"), 500 }, { QStringLiteral("play_time_ms"), 60000 } });
        const auto end = qScopeGuard([this] {
            SelectPrizeData::Instance().PrizeData = PrizesResultData();
            h.tearDownApp(
                { QStringLiteral("SceneGame"), QStringLiteral("ScenePrizeList"), QStringLiteral("SceneLogin") });
        });

        // The login screen, and every dialog over it.
        sm()->TransitionUngated(QStringLiteral("SceneLogin"));
        QVERIFY(waitFor([&] { return sm()->CurrentScene() && !sm()->IsTransition(); }));
        h.stepFor(500);
        check(QStringLiteral("login"), h.screens());
        eachDialog();

        // The catalogue and its side menu.
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("tok-alice"));
        Preferences::SetString(DF::PREFS_KEY_TAPJOY_USER_ID, QStringLiteral("1001"));
        Preferences::Save();
        sm()->TransitionUngated(QStringLiteral("ScenePrizeList"));
        auto list = [this] { return scene<ScenePrizeList>("ScenePrizeList"); };
        QVERIFY(waitFor([&] {
            return list() && sm()->CurrentScene() == list() && list()->isLoadPrizeElements() && idle()
                && !list()->IsLoadingPrizeElements();
        }));
        // The bonus dialogs of the entry come first.
        for (int i = 0; i < 8 && waitFor([] { return DialogManager::Instance()->VisibleDialog() != nullptr; }, 1500);
             ++i) {
            h.stepFor(600);
            check(QStringLiteral("catalogue dialog ")
                    + QString::fromLatin1(DialogManager::Instance()->VisibleDialog()->metaObject()->className()),
                h.dialogLayer());
            DialogManager::Instance()->VisibleDialog()->CloseDialog(true);
            noDialog();
        }
        QVERIFY(waitFor([&] { return idle() && list()->Routines().runningCount() == 0; }));
        h.stepFor(500);
        check(QStringLiteral("catalogue"), h.screens());
        {
            // A whole row of tiles shows from the start, turned too.
            auto *flick = list()->findChild<QQuickItem *>(QStringLiteral("prizeFlick"));
            QVERIFY(flick);
            const QRectF view = AppHarness::sceneRect(flick).adjusted(-0.5, -0.5, 0.5, 0.5);
            const int columns = size.width() > size.height() ? 4 : 2;
            for (int i = 0; i < columns; ++i) {
                QQuickItem *tile = list()->Grid()->Layout()->PlacedElement(i);
                QVERIFY(tile);
                if (!view.contains(AppHarness::sceneRect(tile)))
                    faults << QStringLiteral("catalogue | tile %1 %2 not whole in the grid's view %3")
                                  .arg(i)
                                  .arg(QDebug::toString(AppHarness::sceneRect(tile)), QDebug::toString(view));
            }
        }
        SideMenu *menu = list()->m_SideMenu;
        QVERIFY(menu);
        menu->Show();
        QVERIFY(h.stepUntil([&] { return menu->Slide() >= 1.0; }, 3000));
        // The panel over a scrim: what is behind it is not in reach.
        check(QStringLiteral("side menu"), list()->findChild<QQuickItem *>(QStringLiteral("sideMenuPanel")));
        menu->Hide();
        QVERIFY(h.stepUntil([&] { return menu->Slide() <= 0.0; }, 3000));

        // The play screen waiting, then every cover over it.
        PrizesResultData prize;
        prize.booth_id = 105;
        prize.prize_id = 205;
        SelectPrizeData::Instance().PrizeData = prize;
        sm()->TransitionUngated(QStringLiteral("SceneGame"));
        auto game = [this] { return scene<SceneGame>("SceneGame"); };
        QVERIFY(waitFor([&] { return game() && sm()->CurrentScene() == game() && !sm()->IsTransition(); }));
        QVERIFY(waitFor([&] { return game()->CurrentPlayButtonState() == SceneGame::PlayButtonState::Play; }));
        h.stepFor(500);
        check(QStringLiteral("play"), h.screens());
        auto *cover = game()->findChild<CoverImage *>(QStringLiteral("gameCover"));
        QVERIFY(cover);
        const QMetaEnum types = QMetaEnum::fromType<CoverTypes>();
        for (const QString &name : DevCovers::Names()) {
            bool known = false;
            const auto type = CoverTypes(types.keyToValue(name.toLatin1().constData(), &known));
            if (!known || type == CoverTypes::None || type == CoverTypes::PAUSE)
                continue;
            cover->UpdateCover(type, false, type == CoverTypes::SOLD_OUT);
            h.stepFor(400);
            check(QStringLiteral("cover ") + name, h.screens());
            if (type == CoverTypes::GAME_START) {
                // The "a ticket was used" note comes up while the start cover shows.
                auto *popUp = game()->findChild<UseTicketPopUp *>();
                QVERIFY(popUp);
                popUp->startPopUp();
                h.stepFor((UseTicketPopUp::START_DELAY + 0.3) * 1000);
                check(QStringLiteral("cover GAME_START with the ticket note"), h.screens());
                popUp->hide();
            }
        }
        cover->HideCover();
        game()->Socket().Disconnect();
        game()->Streaming()->Disconnect();
        QVERIFY(h.stepUntil([] { return SocketIoClient::liveThreads() == 0; }, 30000));

        if (!faults.isEmpty())
            QFAIL(
                qPrintable(QStringLiteral("%1 layout faults:\n").arg(faults.size()) + faults.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TstLayout)
#include "tst_layout.moc"
