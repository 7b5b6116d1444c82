// The keyboard and a screen reader reach every control: Tab walks to each one of every screen,
// dialog, menu and cover (and stays inside a dialog or the open menu), each one it reaches has a
// role and a name from the language's table (or, for a prize, a tag or a pack, the words it
// shows), shows the focus ring, goes down on Space and offers the reader's press action; Space,
// Enter and the press action really trigger each kind of control. Runs against the local arcade
// with the real web view on a virtual display.
#include "AppHarness.h"
#include "ArcadeControl.h"
#include "DevFlags.h"
#include "TableFiles.h"
#include "TestIsolation.h"
#include "account/TokenCheck.h"
#include "api/NetworkManager.h"
#include "catalogue/ScenePrizeList.h"
#include "catalogue/SelectPrizeData.h"
#include "chrome/SideMenu.h"
#include "dialogs/DialogManager.h"
#include "dialogs/MultiButtonDialog.h"
#include "frame/DF.h"
#include "frame/Environment.h"
#include "frame/SceneManager.h"
#include "frame/UiText.h"
#include "platform/audio/SilentSoundBackend.h"
#include "platform/socketio/SocketIoClient.h"
#include "platform/webview/WebEngineSetup.h"
#include "play/CoverImage.h"
#include "play/DevCovers.h"
#include "play/GameStreaming.h"
#include "play/SceneGame.h"
#include "play/controls/DevControls.h"
#include "sound/SoundManager.h"
#include "storage/Preferences.h"
#include "web/SceneCustomWebView.h"

#include <QAccessible>
#include <QDir>
#include <QGuiApplication>
#include <QJsonObject>
#include <QMetaEnum>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

// Drives the running app with synthesised keys and accessibility actions against a local arcade.
// The screen tests bring up one state at a time and hand its root item to checkReached, which
// walks Tab through it and then examines each control. What it finds gathers in `faults`, and
// failOnFaults turns the list into one failure at the end, so a row reports everything at once.
// The trigger tests check the effect of a key or press action instead. The app's state lives in
// singletons, so init and cleanup run around each row, while the tests call setUp themselves.
class TstKeyboard : public QObject
{
    Q_OBJECT
    AppHarness h;
    // Started once in initTestCase and shared by the rows, so the tests that sign in call reset()
    // on it before they use it.
    ArcadeControl arcade;
    // Findings that do not stop the test, one line each. init clears the list, or a row would
    // report the faults of the rows before it.
    QStringList faults;

    SceneManager *sm() const { return SceneManager::Instance(); }
    bool idle() const { return !sm()->IsTransition() && !NetworkManager::Instance()->IsSendRequest(); }
    // Null when FindScene gives null and also when the scene is of another type, so the waits can
    // poll it before the scene exists.
    template <class T> T *scene(const char *name) const
    {
        return qobject_cast<T *>(sm()->FindScene(QString::fromLatin1(name)));
    }

    // Stores the language first, then has the texts fetched again and announces the change last,
    // so whatever reacts to the notification finds the new language in place.
    void setLanguage(int language)
    {
        Preferences::SetInt(DF::PREFS_KEY_APP_LANGUAGE, language);
        Preferences::Save();
        Environment::Instance()->GetLocalizedText(true);
        UiText::NotifyChanged();
    }
    // Collects the values, not the keys. Callers only ask whether a name is among them, so keys
    // that share one text do no harm; values that are not strings are skipped.
    static QSet<QString> tableTexts(SystemLanguage language)
    {
        QSet<QString> out;
        const QJsonObject table = TableFiles::object(language);
        for (auto it = table.begin(); it != table.end(); ++it)
            if (it->isString())
                out.insert(it->toString());
        return out;
    }
    // An input that does not take part in Tab is left out here; counted as a control, it would be
    // reported as never reached.
    static bool isTextField(const QQuickItem *i)
    {
        return i->inherits("QQuickTextInput") && i->activeFocusOnTab();
    }
    // Classes are matched by name because QQuickAbstractButton has no public C++ header. A new
    // kind of control that derives from none of these goes unchecked until it is added here.
    static bool isControl(const QQuickItem *i)
    {
        return i->inherits("QQuickAbstractButton") || i->inherits("CraneButton") || isTextField(i);
    }
    // What a person can reach under `root`: shown, enabled, with a size.
    static void collect(QQuickItem *i, QList<QQuickItem *> &out)
    {
        // Both properties already include the ancestors' state, so nothing below a hidden or
        // disabled item can be reached and the whole branch is skipped.
        if (!i->isVisible() || !i->isEnabled())
            return;
        // A control without a size is not listed, but its children are still visited, since they
        // may have a size of their own.
        if (isControl(i) && i->width() > 0 && i->height() > 0)
            out << i;
        const QList<QQuickItem *> children = i->childItems();
        for (QQuickItem *c : children)
            collect(c, out);
    }
    // A null root gives an empty list, which checkReached then reports as "no control".
    static QList<QQuickItem *> controlsUnder(QQuickItem *root)
    {
        QList<QQuickItem *> out;
        if (root)
            collect(root, out);
        return out;
    }
    // An item counts as under itself. A null item gives false, so a check on the active focus item
    // also fails when nothing has the focus.
    static bool under(const QQuickItem *item, const QQuickItem *root)
    {
        for (const QQuickItem *p = item; p; p = p->parentItem())
            if (p == root)
                return true;
        return false;
    }
    // The focus ring drawn for `item`: a shown ring among its own items.
    static bool ringShown(QQuickItem *item)
    {
        // Searches the whole subtree with a stack. A ring is told by its properties: it has a
        // cornerRadius and its `shown` is true. The item itself is left out, because a control may
        // carry properties of the same names.
        QList<QQuickItem *> stack{item};
        while (!stack.isEmpty()) {
            QQuickItem *i = stack.takeLast();
            if (i != item && i->property("shown").toBool() && i->property("cornerRadius").isValid() && i->isVisible())
                return true;
            stack << i->childItems();
        }
        return false;
    }
    static QString label(QQuickItem *i)
    {
        return QString::fromLatin1(i->metaObject()->className()) + QLatin1Char(' ') + i->objectName();
    }

    // Tab from where the focus is until every control under `root` was reached (or twice round);
    // then each one: role, name, ring, Space and the reader's press.
    void checkReached(const QString &where, QQuickItem *root, SystemLanguage language, bool modal)
    {
        // The list of controls is taken once and its plain pointers are used to the end of the
        // check, so the items must have come to rest and must outlive this call.
        h.settle();
        const QList<QQuickItem *> controls = controlsUnder(root);
        // An empty screen counts as a fault; otherwise a root that failed to load would pass with
        // nothing checked.
        if (controls.isEmpty()) {
            faults << where + QStringLiteral(": no control");
            return;
        }
        QSet<QQuickItem *> left(controls.begin(), controls.end());
        QList<QQuickItem *> seen;
        // Five controls allow 5 * 2 + 4 = 14 presses. The second round and the four extra presses
        // make room for a start in the middle of the chain and for stops that are not in the list;
        // the loop ends as soon as all were reached.
        for (qsizetype i = 0; i < controls.size() * 2 + 4 && !left.isEmpty(); ++i) {
            QTest::keyClick(h.window(), Qt::Key_Tab);
            h.step();
            QQuickItem *f = h.window()->activeFocusItem();
            if (!f)
                continue;
            seen << f;
            left.remove(f);
            // Only a modal root has to hold the focus. Elsewhere Tab may pass through items
            // outside `root` on its way.
            if (modal && !under(f, root))
                faults << where + QStringLiteral(": Tab left for ") + label(f);
        }
        const QSet<QString> texts = tableTexts(language);
        for (QQuickItem *c : controls) {
            const QString what = where + QStringLiteral(": ") + label(c);
            // The other checks are skipped for a control Tab never reached, so it gives one line
            // and not a string of follow-up faults.
            if (!seen.contains(c)) {
                faults << what + QStringLiteral(" is never reached by Tab");
                continue;
            }
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(c);
            if (!a) {
                faults << what + QStringLiteral(" has no accessible interface");
                continue;
            }
            static const QList<QAccessible::Role> roles{QAccessible::Button, QAccessible::PageTab, QAccessible::CheckBox,
                QAccessible::Link, QAccessible::EditableText};
            if (!roles.contains(a->role()))
                faults << what + QStringLiteral(" has the role %1").arg(int(a->role()));
            // The name must be a text of the row's own language, so a Japanese name left in an
            // English row is caught. An item without the nameFromData property reads as false and
            // gets the strict check.
            const QString name = a->text(QAccessible::Name);
            if (name.trimmed().isEmpty())
                faults << what + QStringLiteral(" has no name");
            else if (!c->property("nameFromData").toBool() && !texts.contains(name))
                faults << what + QStringLiteral(" is named \"") + name + QStringLiteral("\", not a text of the table");
            // A text field needs no ring or press action here, and Space would type into it, so
            // its checks end with the name.
            if (isTextField(c))
                continue;
            if (!a->actionInterface()
                || !a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()))
                faults << what + QStringLiteral(" offers no press action");
            // The reason matters: visualFocus of Qt Quick Controls is true only for focus that
            // came by keyboard, and forceActiveFocus without a reason does not count as that.
            c->forceActiveFocus(Qt::TabFocusReason);
            h.settle();
            if (!ringShown(c)) {
                // Details for the report, one shown/visible/opacity group for each item with a
                // cornerRadius: 0/1/1 is a visible, opaque ring that was not switched on. They go
                // in as an entry of their own, so a missing ring adds two to the fault count.
                QStringList rings;
                QList<QQuickItem *> st{c};
                while (!st.isEmpty()) { QQuickItem *i = st.takeLast(); if (i->property("cornerRadius").isValid()) rings << QStringLiteral("%1/%2/%3").arg(i->property("shown").toBool()).arg(i->isVisible()).arg(i->opacity()); st << i->childItems(); }
                faults << rings.join(QLatin1Char(' '));
            }
            // Tells a ring that failed to draw from a focus that never arrived: it names the item
            // holding the focus if that is another one, and reason=1 is Qt::TabFocusReason.
            if (!ringShown(c))
                faults << what + QStringLiteral(" shows no focus ring")
                        + (h.window()->activeFocusItem() != c ? QStringLiteral(" (the focus is on %1)").arg(h.window()->activeFocusItem() ? label(h.window()->activeFocusItem()) : QStringLiteral("nothing")) : QString())
                        + QStringLiteral(" vf=%1 en=%2 reason=%3").arg(c->property("visualFocus").toBool()).arg(c->isEnabled()).arg(c->property("focusReason").toInt());
            // Only these have the `pressed` property and the clicked() signal used below; the
            // signal is named as a string because the type is not public.
            if (c->inherits("QQuickAbstractButton")) {
                // Down on Space; the focus moving away lets go without a click.
                QSignalSpy clicks(c, SIGNAL(clicked()));
                QTest::keyPress(h.window(), Qt::Key_Space);
                if (!c->property("pressed").toBool())
                    faults << what + QStringLiteral(" does not go down on Space");
                // The focus goes away between press and release so that the button is not clicked.
                // A real click could close the dialog or change the screen, and the controls still
                // to be checked would be gone.
                dropFocus();
                QTest::keyRelease(h.window(), Qt::Key_Space);
                if (c->property("pressed").toBool())
                    faults << what + QStringLiteral(" stays down");
                if (!clicks.isEmpty())
                    faults << what + QStringLiteral(" was clicked by a Space let go elsewhere");
            }
        }
        // A control that skipped the Space check still holds the focus it was given above; it must
        // not carry over into what the caller does next.
        dropFocus();
    }
    // The focus leaves whatever control had it (the root taking it would not: it has it already).
    void dropFocus()
    {
        // Clearing an item inside a focus scope hands the active focus to the scope, so the loop
        // climbs scope by scope. It has to stop at the content item, which keeps the focus when
        // cleared and would make it run for ever.
        while (QQuickItem *f = h.window()->activeFocusItem()) {
            if (f == h.window()->contentItem())
                break;
            f->setFocus(false);
        }
    }
    void checkHere(const QString &where, QQuickItem *root, int language, bool modal = false)
    {
        // Gives Tab a starting point inside the current screen. For a modal check this is left
        // out, as it would pull the focus out of the dialog under test.
        if (QQuickItem *screen = sm()->CurrentScene(); screen && !modal)
            screen->forceActiveFocus();
        checkReached(where, root, SystemLanguage(language), modal);
    }
    bool noDialog()
    {
        // Waits for both signs that the dialog is gone, so that the next wait for a visible dialog
        // does not pick up the one just closed. False after the time limit.
        return h.stepUntil(
            [] { return !DialogManager::Instance()->VisibleDialog() && DialogManager::Instance()->IsHideDialog(); },
            3000);
    }
    void failOnFaults()
    {
        // QFAIL returns from this helper only, not from the test that called it, so call it last
        // or directly before a return.
        if (!faults.isEmpty())
            QFAIL(qPrintable(QStringLiteral("%1 faults:\n").arg(faults.size()) + faults.join(QLatin1Char('\n'))));
    }
    void openLogin(int language)
    {
        // The language is set before the scene opens, so the screen comes up with the row's texts.
        setLanguage(language);
        sm()->TransitionUngated(QStringLiteral("SceneLogin"));
        QVERIFY(h.stepUntil([this] { return sm()->CurrentScene() && !sm()->IsTransition(); }));
        h.stepFor(300);
    }
    // Depth first over the visual tree, starting with `root` itself, which must not be null.
    // Hidden items are found too, so a caller that needs a visible one checks that itself; null
    // when no name matches.
    QQuickItem *findIn(QQuickItem *root, const QString &name)
    {
        if (root->objectName() == name)
            return root;
        for (QQuickItem *c : root->childItems())
            if (QQuickItem *f = findIn(c, name))
                return f;
        return nullptr;
    }
    // Triggers `item` by Space, Enter or the reader's press (0, 1, 2).
    void trigger(QQuickItem *item, int how)
    {
        // The press action goes straight to the item's accessible interface and needs no focus,
        // unlike the two keys.
        if (how == 2) {
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(item);
            QVERIFY(a && a->actionInterface());
            a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            return;
        }
        // Key events go to the item with the active focus, so the item must really hold it before
        // the key is sent. Enter is sent as Key_Return, the main key, not the keypad's Key_Enter.
        item->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(item->hasActiveFocus());
        QTest::keyClick(h.window(), how == 0 ? Qt::Key_Space : Qt::Key_Return);
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppHarness::engine();
        // No screen reader connects during this test, so accessibility is switched on by hand.
        QAccessible::setActive(true);
        QString error;
        // A failure here makes Qt Test skip the test functions, so none of them runs without the
        // arcade.
        QVERIFY2(arcade.start(&error), qPrintable(error));
    }
    void cleanupTestCase() { arcade.stop(); }
    void init()
    {
        faults.clear();
        SoundManager::Instance()->UseBackend(std::make_unique<SilentSoundBackend>());
    }
    void cleanup()
    {
        // Runs after a failed row as well, so a dialog left open by an early return does not stand
        // in the way of the next one.
        if (DialogBase *d = DialogManager::Instance()->VisibleDialog())
            d->CloseDialog(false);
        h.stepFor(500);
        // signedInScreens puts booth 105 into this singleton, where it would outlast the scene and
        // be found by later rows.
        SelectPrizeData::Instance().PrizeData = PrizesResultData();
        h.tearDownApp({QStringLiteral("SceneGame"), QStringLiteral("SceneCustomWebView"), QStringLiteral("ScenePrizeList"),
            QStringLiteral("SceneLogin")});
    }

    void loginAndDialogs_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("dialog"); // empty: the login screen
        for (SystemLanguage l : { SystemLanguage::Japanese, SystemLanguage::English }) {
            QTest::newRow(qPrintable(Environment::LanguageName(l) + QStringLiteral(" login"))) << int(l) << QString();
            // Rows follow DialogNames(), so a dialog added there is covered in both languages
            // without a change here: with ten names, each language gets eleven rows, the login
            // screen included.
            for (const QString &d : DevFlags::DialogNames())
                QTest::newRow(qPrintable(Environment::LanguageName(l) + QLatin1Char(' ') + d)) << int(l) << d;
        }
    }
    void loginAndDialogs()
    {
        QFETCH(int, language);
        QFETCH(QString, dialog);
        h.setUp();
        openLogin(language);
        if (dialog.isEmpty()) {
            checkHere(QStringLiteral("login"), h.screens(), language);
            failOnFaults();
            return;
        }
        QVERIFY(DevFlags::ShowDialog(dialog));
        QVERIFY(h.stepUntil([] { return DialogManager::Instance()->VisibleDialog() != nullptr; }, 3000));
        h.stepFor(600);
        // The dialog layer is the root and the check is modal, so a Tab that lands on the screen
        // behind is a fault.
        checkHere(dialog, h.dialogLayer(), language, true);
        failOnFaults();
    }

    // The signed-in screens against the arcade: the catalogue with its entry dialogs, the side
    // menu, a web page's chrome, the play screen with every cover.
    void signedInScreens_data()
    {
        // The languages and window shapes are paired, not crossed: two rows cover both of each,
        // which keeps this long test to two runs.
        QTest::addColumn<int>("language");
        QTest::addColumn<QSize>("size");
        QTest::newRow("Japanese upright") << int(SystemLanguage::Japanese) << QSize(450, 975);
        QTest::newRow("English turned") << int(SystemLanguage::English) << QSize(975, 450);
    }
    void signedInScreens()
    {
        QFETCH(int, language);
        QFETCH(QSize, size);
        h.setUp(size);
        setLanguage(language);
        // The app is pointed at the arcade before the first scene opens, so the requests that
        // scene makes go there.
        arcade.applyToApp();
        QVERIFY(arcade.reset());
        Environment::Instance()->SetWWWPath(arcade.origin().toString());
        TokenCheck::Install();
        // An empty handler drops the URLs given to this hook, so checking the screens opens
        // nothing outside the app.
        NetworkManager::Instance()->m_OpenBrowser = [](const QUrl &) {};
        // Booth 105 is the one the play screen opens further down. Its times are milliseconds:
        // half a second to start and one minute of play.
        arcade.call("POST", QStringLiteral("/booths/105"),
            { { QStringLiteral("starting_time_ms"), 500 }, { QStringLiteral("play_time_ms"), 60000 } });
        // The token and user id are stored before the scene opens, so the catalogue starts signed
        // in and the login screen is not needed.
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("tok-alice"));
        Preferences::SetString(DF::PREFS_KEY_TAPJOY_USER_ID, QStringLiteral("1001"));
        Preferences::Save();

        sm()->TransitionUngated(QStringLiteral("ScenePrizeList"));
        auto list = [this] { return scene<ScenePrizeList>("ScenePrizeList"); };
        QVERIFY(h.stepUntil([&] {
            return list() && sm()->CurrentScene() == list() && list()->isLoadPrizeElements() && idle()
                && !list()->IsLoadingPrizeElements();
        }));
        // Entry dialogs come one after another and their number is not fixed. Each round waits for
        // the next one, checks it and closes it; with two dialogs, the third wait runs out and
        // ends the loop. The limit of eight stops a dialog that keeps coming back.
        for (int i = 0; i < 8 && h.stepUntil([] { return DialogManager::Instance()->VisibleDialog() != nullptr; }, 1500);
             ++i) {
            h.stepFor(600);
            checkHere(QStringLiteral("catalogue dialog ")
                    + QString::fromLatin1(DialogManager::Instance()->VisibleDialog()->metaObject()->className()),
                h.dialogLayer(), language, true);
            DialogManager::Instance()->VisibleDialog()->CloseDialog(true);
            noDialog();
        }
        // Routines still running could add or remove items while checkReached holds pointers to
        // them.
        QVERIFY(h.stepUntil([&] { return idle() && list()->Routines().runningCount() == 0; }));
        h.stepFor(500);
        checkHere(QStringLiteral("catalogue"), h.screens(), language);

        SideMenu *menu = list()->m_SideMenu;
        QVERIFY(menu);
        menu->Show();
        // Slide() runs from 0.0, put away, to 1.0, fully open; the check starts only when the menu
        // has arrived.
        QVERIFY(h.stepUntil([&] { return menu->Slide() >= 1.0; }, 3000));
        checkReached(QStringLiteral("side menu"), menu, SystemLanguage(language), true);

        // A public page opens without a token check: its chrome.
        QQuickItem *guide = findIn(menu, QStringLiteral("menuUserguide"));
        QVERIFY(guide);
        trigger(guide, 1);
        auto web = [this] { return scene<SceneCustomWebView>("SceneCustomWebView"); };
        QVERIFY(h.stepUntil([&] { return web() && sm()->CurrentScene() == web() && !sm()->IsTransition(); }, 20000));
        h.stepFor(300);
        QQuickItem *header = findIn(web(), QStringLiteral("webBackButton"));
        QVERIFY(header);
        // The parent of the back button is the root, so the check covers the bar around it and not
        // the contents of the page.
        checkHere(QStringLiteral("web page"), header->parentItem(), language);
        web()->onPrevButtonClicked();
        // A failure here returns before failOnFaults, so the message carries the faults found so
        // far.
        QVERIFY2(h.stepUntil([&] { return sm()->CurrentScene() == list() && idle(); }, 30000),
            qPrintable(sm()->CurrentScene()->Name() + faults.join(QLatin1Char('\n'))));

        // The play screen waiting, then every cover over it.
        PrizesResultData prize;
        prize.booth_id = 105;
        prize.prize_id = 205;
        // The scene is opened without arguments; the choice of booth and prize is passed through
        // this singleton and so must be set first.
        SelectPrizeData::Instance().PrizeData = prize;
        sm()->TransitionUngated(QStringLiteral("SceneGame"));
        auto game = [this] { return scene<SceneGame>("SceneGame"); };
        QVERIFY(h.stepUntil([&] { return game() && sm()->CurrentScene() == game() && !sm()->IsTransition(); }));
        QVERIFY(h.stepUntil([&] { return game()->CurrentPlayButtonState() == SceneGame::PlayButtonState::Play; }));
        h.stepFor(500);
        checkHere(QStringLiteral("play"), h.screens(), language);
        auto *cover = game()->findChild<CoverImage *>(QStringLiteral("gameCover"));
        QVERIFY(cover);
        const QMetaEnum types = QMetaEnum::fromType<CoverTypes>();
        for (const QString &name : DevCovers::Names()) {
            bool known = false;
            // Cover names are turned into enum values by their spelling. A name the enum does not
            // have leaves `known` false and is skipped, as are None and PAUSE.
            const auto type = CoverTypes(types.keyToValue(name.toLatin1().constData(), &known));
            if (!known || type == CoverTypes::None || type == CoverTypes::PAUSE)
                continue;
            cover->UpdateCover(type, false, type == CoverTypes::SOLD_OUT);
            h.stepFor(400);
            checkHere(QStringLiteral("play, cover ") + name, h.screens(), language);
        }
        cover->HideCover();
        // Both connections are closed and the socket threads waited for, so that none of them
        // still runs while cleanup takes the scenes down.
        game()->Socket().Disconnect();
        game()->Streaming()->Disconnect();
        QVERIFY(h.stepUntil([] { return SocketIoClient::liveThreads() == 0; }, 30000));
        failOnFaults();
    }

    // Every crane control set: its buttons reached, named and pressed by the reader.
    void craneSets_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("set");
        for (SystemLanguage l : { SystemLanguage::Japanese, SystemLanguage::English })
            for (const QString &s : DevControls::Names())
                QTest::newRow(qPrintable(Environment::LanguageName(l) + QLatin1Char(' ') + s)) << int(l) << s;
    }
    void craneSets()
    {
        QFETCH(int, language);
        QFETCH(QString, set);
        h.setUp();
        setLanguage(language);
        // The set is put straight into the screen layer, so no play scene or arcade session is
        // needed.
        QQuickItem *shown = DevControls::ShowIn(h.screens(), set);
        QVERIFY(shown);
        h.stepFor(300);
        shown->forceActiveFocus();
        checkReached(QStringLiteral("crane ") + set, shown, SystemLanguage(language), false);
        // Keeps a picture of the focused first button for each set and language. It is saved
        // before failOnFaults, so it is there for a failed row too; a set without controls has
        // none and was already reported.
        if (const QList<QQuickItem *> buttons = controlsUnder(shown); !buttons.isEmpty()) {
            buttons.first()->forceActiveFocus(Qt::TabFocusReason);
            h.settle();
            QVERIFY(h.window()->grabWindow().save(QDir(TestIsolation::outputFolder())
                    .filePath(QStringLiteral("focus_crane_%1_%2.png").arg(set).arg(language))));
        }
        failOnFaults();
    }

    // Space, Enter and the reader's press trigger each kind of control for real.
    void keysAndThePressAction_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("how"); // 0 Space, 1 Enter, 2 press action
        // Three controls by three ways of triggering give nine rows, each with its own fresh
        // dialog.
        for (const char *control : { "dialog button", "close button", "check box" }) {
            QTest::addRow("%s, space", control) << QString::fromLatin1(control) << 0;
            QTest::addRow("%s, enter", control) << QString::fromLatin1(control) << 1;
            QTest::addRow("%s, press action", control) << QString::fromLatin1(control) << 2;
        }
    }
    void keysAndThePressAction()
    {
        QFETCH(QString, control);
        QFETCH(int, how);
        h.setUp();
        setLanguage(1);
        if (control == QLatin1String("check box")) {
            QVERIFY(DevFlags::ShowDialog(QStringLiteral("play-payment")));
            QVERIFY(h.stepUntil([] { return DialogManager::Instance()->VisibleDialog() != nullptr; }, 3000));
            h.stepFor(600);
            QQuickItem *box = findIn(h.dialogLayer(), QStringLiteral("checkBox"));
            QVERIFY(box);
            // The starting state is read, not assumed, so the test asks only that one trigger
            // flips it, whichever way it stood.
            const bool before = box->property("checked").toBool();
            // The `checked` property belongs to the outer item, while its first child is the
            // button that takes the keys and that the reader sees.
            QQuickItem *button = box->childItems().value(0);
            QVERIFY(button && button->inherits("QQuickAbstractButton"));
            trigger(button, how);
            h.step();
            QCOMPARE(box->property("checked").toBool(), !before);
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(button);
            QVERIFY(a);
            QCOMPARE(a->role(), QAccessible::CheckBox);
            // The reader must be told the new state as well, not only the item's own property.
            QCOMPARE(a->state().checked, !before);
            return;
        }
        QVERIFY(DevFlags::ShowDialog(QStringLiteral("guest-warning")));
        auto *dialog = qobject_cast<MultiButtonDialog *>(DialogManager::Instance()->VisibleDialog());
        QVERIFY(dialog);
        // A dialog button only reports the choice, so the handler closes the dialog. That lets
        // both kinds of button be judged by the same sign, the dialog going out of sight.
        dialog->OnSelectButton = [&](int) { dialog->CloseDialog(true); };
        h.stepFor(600);
        QQuickItem *button = findIn(h.dialogLayer(),
            control == QLatin1String("dialog button") ? QStringLiteral("DialogButton0") : QStringLiteral("closeButton"));
        QVERIFY(button);
        QVERIFY(button->isVisible());
        bool closed = false;
        // Connected before the trigger, so a dialog that hides at once is noticed too.
        QObject::connect(dialog, &QQuickItem::visibleChanged, dialog, [&] { closed = !dialog->isVisible(); });
        trigger(button, how);
        QVERIFY(h.stepUntil([&] { return closed; }, 3000));
    }

    // The catalogue's own controls by key: the footer opens the menu, the menu's × closes it and
    // its music row switches (and says so).
    void catalogueByKeys_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("space") << 0;
        QTest::newRow("enter") << 1;
        QTest::newRow("press action") << 2;
    }
    void catalogueByKeys()
    {
        QFETCH(int, how);
        h.setUp();
        setLanguage(1);
        arcade.applyToApp();
        QVERIFY(arcade.reset());
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("tok-alice"));
        Preferences::SetString(DF::PREFS_KEY_TAPJOY_USER_ID, QStringLiteral("1001"));
        // An earlier row leaves the music switched on in the preferences. Without deleting the
        // key, the next one would not start muted and the first check of the switch would fail.
        Preferences::DeleteKey(DF::PREFS_IS_BGM_MUTED);
        Preferences::Save();
        sm()->TransitionUngated(QStringLiteral("ScenePrizeList"));
        auto list = [this] { return scene<ScenePrizeList>("ScenePrizeList"); };
        QVERIFY(h.stepUntil([&] { return list() && sm()->CurrentScene() == list() && list()->isLoadPrizeElements() && idle(); }));
        // The entry dialogs are only cleared away here; signedInScreens is the test that examines
        // them.
        while (h.stepUntil([] { return DialogManager::Instance()->VisibleDialog() != nullptr; }, 1500)) {
            DialogManager::Instance()->VisibleDialog()->CloseDialog(true);
            noDialog();
        }
        QVERIFY(h.stepUntil([&] { return idle() && list()->Routines().runningCount() == 0; }));
        SideMenu *menu = list()->m_SideMenu;
        if (how == 0) {
            // A picture of the ring for a person to look at.
            findIn(list(), QStringLiteral("footerMenu"))->forceActiveFocus(Qt::TabFocusReason);
            h.settle();
            QVERIFY(h.window()->grabWindow().save(QDir(TestIsolation::outputFolder()).filePath(QStringLiteral("focus_footer_menu.png"))));
        }
        trigger(findIn(list(), QStringLiteral("footerMenu")), how);
        QVERIFY(h.stepUntil([&] { return menu->Slide() >= 1.0; }, 3000));
        // Modal: the focus is in the menu, the screen behind takes none.
        QVERIFY(under(h.window()->activeFocusItem(), menu));
        QQuickItem *bgm = findIn(menu, QStringLiteral("menuBgm"));
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(bgm);
        QVERIFY(a);
        // A switch: the reader hears its state (Qt 6.4's controls keep the button role).
        QVERIFY(a->state().checkable);
        // A new install starts muted; the row switches the music on and puts the menu away.
        QVERIFY(!a->state().checked);
        trigger(bgm, how);
        // The default of -1 keeps a missing key apart from a stored 0, so the wait ends only once
        // the choice was really written.
        QVERIFY(h.stepUntil([] { return Preferences::GetInt(DF::PREFS_IS_BGM_MUTED, -1) == 0; }, 3000));
        QVERIFY(a->state().checked);
        QVERIFY(h.stepUntil([&] { return menu->Slide() <= 0.0; }, 3000));
        // The screen behind must be usable again once the menu is away, or the second opening by
        // key could not work.
        QVERIFY(findIn(list(), QStringLiteral("footerMenu"))->isEnabled());
        trigger(findIn(list(), QStringLiteral("footerMenu")), how);
        QVERIFY(h.stepUntil([&] { return menu->Slide() >= 1.0; }, 3000));
        trigger(findIn(menu, QStringLiteral("sideMenuClose")), how);
        QVERIFY(h.stepUntil([&] { return menu->Slide() <= 0.0; }, 3000));
        QVERIFY(findIn(list(), QStringLiteral("footerMenu"))->isEnabled());
    }
};

// Written out instead of QTEST_MAIN because Qt WebEngine has to be set up before the application
// object is constructed.
int main(int argc, char **argv)
{
    WebEngineSetup::InitializeBeforeApp();
    QGuiApplication app(argc, argv);
    TstKeyboard test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_keyboard.moc"
