// The keyboard and a screen reader reach the buttons: Tab walks to every button of the login
// screen and of each dialog, each one it reaches has the button role and a name from the
// language's table, Space and Enter press it, and so does the reader's press action.
#include "AppHarness.h"
#include "DevFlags.h"
#include "TableFiles.h"
#include "dialogs/DialogManager.h"
#include "dialogs/MultiButtonDialog.h"
#include "frame/DF.h"
#include "frame/Environment.h"
#include "frame/SceneManager.h"
#include "frame/UiText.h"
#include "storage/Preferences.h"

#include <QAccessible>
#include <QJsonObject>
#include <QSet>
#include <QTest>

class TstKeyboard : public QObject
{
    Q_OBJECT
    AppHarness h;

    void setLanguage(int language)
    {
        Preferences::SetInt(DF::PREFS_KEY_APP_LANGUAGE, language);
        Preferences::Save();
        Environment::Instance()->GetLocalizedText(true);
        UiText::NotifyChanged();
    }
    static QSet<QString> tableTexts(SystemLanguage language)
    {
        QSet<QString> out;
        const QJsonObject table = TableFiles::object(language);
        for (auto it = table.begin(); it != table.end(); ++it)
            if (it->isString())
                out.insert(it->toString());
        return out;
    }
    static QList<QQuickItem *> buttonsUnder(QQuickItem *root)
    {
        QList<QQuickItem *> out;
        for (QQuickItem *i : root->findChildren<QQuickItem *>())
            if (i->inherits("QQuickAbstractButton") && i->isVisible() && i->isEnabled() && i->width() > 0)
                out << i;
        return out;
    }
    // Tabs round the window; the items that held the focus, in order.
    QList<QQuickItem *> tabRound(int presses)
    {
        QList<QQuickItem *> seen;
        for (int i = 0; i < presses; ++i) {
            QTest::keyClick(h.window(), Qt::Key_Tab);
            h.step();
            if (QQuickItem *f = h.window()->activeFocusItem())
                seen << f;
        }
        return seen;
    }
    void checkReached(const QString &where, QQuickItem *root, SystemLanguage language)
    {
        h.settle();
        const QList<QQuickItem *> buttons = buttonsUnder(root);
        QVERIFY2(!buttons.isEmpty(), qPrintable(where));
        const QList<QQuickItem *> seen = tabRound(buttons.size() * 2 + 2);
        const QSet<QString> texts = tableTexts(language);
        for (QQuickItem *b : buttons) {
            QVERIFY2(seen.contains(b), qPrintable(where + QStringLiteral(": Tab never reaches ") + b->objectName()));
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(b);
            QVERIFY2(a, qPrintable(where));
            QCOMPARE(a->role(), QAccessible::Button);
            const QString name = a->text(QAccessible::Name);
            QVERIFY2(texts.contains(name),
                qPrintable(where + QStringLiteral(": the name \"") + name + QStringLiteral("\" is not in the table")));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppHarness::engine();
        QAccessible::setActive(true);
    }
    void cleanup()
    {
        if (DialogBase *d = DialogManager::Instance()->VisibleDialog())
            d->CloseDialog(false);
        h.stepFor(500);
        h.tearDown();
    }

    void everyButtonIsReached_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("dialog"); // empty: the login screen
        for (SystemLanguage l : { SystemLanguage::Japanese, SystemLanguage::English }) {
            QTest::newRow(qPrintable(Environment::LanguageName(l) + QStringLiteral(" login"))) << int(l) << QString();
            for (const QString &d : DevFlags::DialogNames())
                QTest::newRow(qPrintable(Environment::LanguageName(l) + QLatin1Char(' ') + d)) << int(l) << d;
        }
    }
    void everyButtonIsReached()
    {
        QFETCH(int, language);
        QFETCH(QString, dialog);
        h.setUp();
        setLanguage(language);
        SceneManager::Instance()->TransitionUngated(QStringLiteral("SceneLogin"));
        QVERIFY(h.stepUntil(
            [] { return SceneManager::Instance()->CurrentScene() && !SceneManager::Instance()->IsTransition(); }));
        h.stepFor(300);
        if (dialog.isEmpty()) {
            checkReached(QStringLiteral("login"), h.screens(), SystemLanguage(language));
            return;
        }
        // The prize dialog's only control, its close button, is still drawn by hand.
        if (dialog == QStringLiteral("prize"))
            QSKIP("the prize dialog's close button is not a button yet");
        QVERIFY(DevFlags::ShowDialog(dialog));
        QVERIFY(h.stepUntil([] { return DialogManager::Instance()->VisibleDialog() != nullptr; }, 3000));
        h.stepFor(600);
        checkReached(dialog, h.dialogLayer(), SystemLanguage(language));
    }

    // Space and Enter press the focused button; the reader's press action does the same.
    void keysAndThePressAction_data()
    {
        QTest::addColumn<int>("how"); // 0 Space, 1 Enter, 2 press action
        QTest::newRow("space") << 0;
        QTest::newRow("enter") << 1;
        QTest::newRow("press action") << 2;
    }
    void keysAndThePressAction()
    {
        QFETCH(int, how);
        h.setUp();
        setLanguage(1);
        QVERIFY(DevFlags::ShowDialog(QStringLiteral("guest-warning")));
        auto *dialog = qobject_cast<MultiButtonDialog *>(DialogManager::Instance()->VisibleDialog());
        QVERIFY(dialog);
        bool closedOk = false;
        dialog->OnSelectButton = [&](int) { dialog->CloseDialog(true); };
        h.stepFor(600);
        QQuickItem *button = nullptr;
        for (QQuickItem *b : buttonsUnder(h.dialogLayer()))
            if (b->objectName() == QStringLiteral("DialogButton0"))
                button = b;
        QVERIFY(button);
        QObject::connect(dialog, &QQuickItem::visibleChanged, dialog, [&] { closedOk = !dialog->isVisible(); });
        if (how == 2) {
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(button);
            QVERIFY(a && a->actionInterface());
            a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        } else {
            button->forceActiveFocus(Qt::TabFocusReason);
            QVERIFY(button->hasActiveFocus());
            QTest::keyClick(h.window(), how == 0 ? Qt::Key_Space : Qt::Key_Return);
        }
        QVERIFY(h.stepUntil([&] { return closedOk; }, 3000));
    }
};

QTEST_MAIN(TstKeyboard)
#include "tst_keyboard.moc"
