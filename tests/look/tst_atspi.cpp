// What a screen reader on the desktop gets, through the real stack: the app on the AT-SPI bus
// of a private D-Bus session, its tree read by another process over D-Bus. The login screen's
// buttons are there with their words from the table and can be used; with a dialog up, its
// buttons are, and what is behind it is out of reach; the reader's press action answers it.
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
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

class TstAtspi : public QObject
{
    Q_OBJECT
    AppHarness h;

    struct Node {
        QString role, name;
        QStringList states;
        bool usable() const { return states.contains(QStringLiteral("enabled")) && states.contains(QStringLiteral("sensitive")); }
    };

    // The tree as the reader sees it; frames run meanwhile, so the app answers.
    QList<Node> readTree(const QString &press = {}, bool *pressed = nullptr)
    {
        QProcess reader;
        QStringList args{QStringLiteral(CATCHOVA_ATSPI_READER), QString::number(QCoreApplication::applicationPid())};
        if (!press.isEmpty())
            args << QStringLiteral("--press") << press;
        // Debian's interpreter, the one python3-gi belongs to (not whatever python3 is first on PATH).
        reader.start(QStringLiteral("/usr/bin/python3"), args);
        const bool ended = h.stepUntil([&] { return reader.state() == QProcess::NotRunning; }, 60000);
        if (!ended) {
            reader.kill();
            reader.waitForFinished(5000);
        }
        [&] { QVERIFY2(ended && reader.exitCode() == 0, reader.readAllStandardError().replace('\n', " | ").constData()); }();
        QList<Node> nodes;
        for (const QByteArray &line : reader.readAllStandardOutput().split('\n')) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            if (o.contains(QStringLiteral("pressed")) && pressed)
                *pressed = true;
            if (!o.contains(QStringLiteral("role")))
                continue;
            QStringList states;
            for (const QJsonValue &s : o.value(QStringLiteral("states")).toArray())
                states << s.toString();
            nodes << Node{o.value(QStringLiteral("role")).toString(), o.value(QStringLiteral("name")).toString(), states};
        }
        return nodes;
    }
    static const Node *button(const QList<Node> &nodes, const QString &name)
    {
        for (const Node &n : nodes)
            if (n.role == QLatin1String("push button") && n.name == name)
                return &n;
        return nullptr;
    }
    void openLogin()
    {
        Preferences::SetInt(DF::PREFS_KEY_APP_LANGUAGE, int(SystemLanguage::English));
        Preferences::Save();
        Environment::Instance()->GetLocalizedText(true);
        UiText::NotifyChanged();
        SceneManager::Instance()->TransitionUngated(QStringLiteral("SceneLogin"));
        QVERIFY(h.stepUntil(
            [] { return SceneManager::Instance()->CurrentScene() && !SceneManager::Instance()->IsTransition(); }));
        h.stepFor(300);
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppHarness::engine();
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("no D-Bus session (the test runs under dbus-run-session)");
    }
    void init() { h.setUp(); }
    void cleanup()
    {
        if (DialogBase *d = DialogManager::Instance()->VisibleDialog())
            d->CloseDialog(false);
        h.stepFor(500);
        h.tearDown();
    }

    void loginScreen()
    {
        openLogin();
        const QList<Node> nodes = readTree();
        QVERIFY2(!nodes.isEmpty(), "the tree is empty");
        // Every push button the reader finds is named by the table and can be used.
        const QJsonObject table = TableFiles::object(SystemLanguage::English);
        QStringList texts;
        for (auto it = table.begin(); it != table.end(); ++it)
            texts << it->toString();
        int buttons = 0;
        for (const Node &n : nodes) {
            if (n.role != QLatin1String("push button") || !n.states.contains(QStringLiteral("showing")))
                continue;
            ++buttons;
            QVERIFY2(texts.contains(n.name), qPrintable(QStringLiteral("a button named \"%1\"").arg(n.name)));
            QVERIFY2(n.usable(), qPrintable(n.name));
        }
        QVERIFY2(buttons >= 3, qPrintable(QString::number(buttons)));
        QVERIFY(button(nodes, UiText::Get(QStringLiteral("guest_login_button_text"))));
    }

    void dialogIsModalAndPressable()
    {
        openLogin();
        QVERIFY(DevFlags::ShowDialog(QStringLiteral("guest-warning")));
        auto *dialog = qobject_cast<MultiButtonDialog *>(DialogManager::Instance()->VisibleDialog());
        QVERIFY(dialog);
        bool selected = false;
        dialog->OnSelectButton = [&](int) {
            selected = true;
            dialog->CloseDialog(true);
        };
        h.stepFor(600);
        QQuickItem *first = nullptr;
        for (QQuickItem *i : h.dialogLayer()->findChildren<QQuickItem *>())
            if (i->objectName() == QLatin1String("DialogButton0") && i->isVisible())
                first = i;
        QVERIFY(first);
        const QString name = first->property("text").toString();
        bool pressed = false;
        const QList<Node> nodes = readTree(name, &pressed);
        const Node *b = button(nodes, name);
        QVERIFY2(b, qPrintable(name));
        QVERIFY(b->usable());
        // Behind the dialog: out of the reader's reach.
        const Node *guest = button(nodes, UiText::Get(QStringLiteral("guest_login_button_text")));
        QVERIFY(!guest || !guest->usable());
        QVERIFY(pressed);
        QVERIFY(h.stepUntil([&] { return selected; }, 5000));
    }
};

QTEST_MAIN(TstAtspi)
#include "tst_atspi.moc"
