// The play-start failure dialog: the server's message, and how each way of closing ends.
#include "AppHarness.h"
#include "LoopbackHttpServer.h"
#include "api/NetworkManager.h"
#include "dialogs/DialogManager.h"
#include "frame/Environment.h"
#include "frame/SceneManager.h"
#include "play/PlayHistoryDialog.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Answer = LoopbackHttpServer::Answer;

// Opens the dialog against a scripted loopback server and checks the text it takes from the answer
// and the result it hands to its close callback. open() scripts one answer, shows the dialog and
// waits until the request is done, so the tests can look at settled text. The dialog comes from
// DialogManager and keeps its text between openings, which the first test relies on when it checks
// that bad answers leave the old title in place.
class TstPlayHistoryDialog : public QObject
{
    Q_OBJECT
    AppHarness h;
    QTemporaryDir dir;
    std::unique_ptr<LoopbackHttpServer> server;
    // The version in this path has to match m_BaseApiVersion in the settings written by init(), or
    // the scripted answer is not the one requested.
    const QByteArray path = "/1.0/booths/getPlayHistoryErrorMessage/";
    PlayHistoryDialog *dialog() { return DialogManager::Instance()->GetOrCreateDialog<PlayHistoryDialog>(); }
    static Answer answer(const QByteArray &body)
    {
        Answer a;
        a.body = body;
        return a;
    }
    void open(const QByteArray &body, std::function<void(bool)> closed = {})
    {
        // Requests pile up over several openings in one test, so the wait looks for one more than
        // before, and then for the client to finish with the answer.
        const int before = int(server->requests().size());
        server->script(path, {answer(body)});
        dialog()->SetErrorMsg();
        dialog()->ShowDialog(std::move(closed));
        QVERIFY(dialog()->IsActive()); // shown at once, before the answer
        QVERIFY(h.stepUntil([&] { return server->requests().size() > before && !NetworkManager::Instance()->IsSendRequest(); }));
        h.stepFor(300);
    }

private Q_SLOTS:
    void initTestCase() { AppHarness::engine(); }
    void init()
    {
        h.setUp();
        server = std::make_unique<LoopbackHttpServer>();
        QFile f(dir.filePath(QStringLiteral("settings.json")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Written anew for each test, since each has its own server and so its own base address.
        f.write(QStringLiteral("{\"m_UrlApi\":\"%1\",\"m_BaseApiVersion\":\"1.0\",\"m_UrlWWW\":\"https://www.example.test\",\"m_SessionKey\":\"s\"}")
                    .arg(server->baseUrl()).toUtf8());
        f.close();
        Environment::SetSettingsOverride(f.fileName());
        Environment::Instance()->GetProductFlavors(true);
        // Replaced with an empty function so that an error path cannot end the test process.
        NetworkManager::Instance()->m_QuitApp = [] {};
    }
    void cleanup()
    {
        Environment::SetSettingsOverride({});
        h.tearDown();
        // Goes last, so the app is torn down while its server still exists.
        server.reset();
    }

    void serverMessageFillsTheDialog()
    {
        open("{\"result\":true,\"title\":\"プレイを開始できませんでした\",\"listData\":[{\"msg\":\"混み合っています。<br>時間をおいてお試しください\"},{\"msg\":\"<b>not markup</b>\"}]}");
        QCOMPARE(dialog()->Caption(), QStringLiteral("プレイを開始できませんでした"));
        // The <br> becomes one line break and the two list entries are joined by a blank line.
        // Other tags stay as typed, and the plain text format checked below keeps them from being
        // rendered.
        QCOMPARE(dialog()->Description(), QStringLiteral("混み合っています。\n時間をおいてお試しください\n\n<b>not markup</b>"));
        QCOMPARE(dialog()->OkText(), QStringLiteral("OK"));
        QCOMPARE(dialog()->m_Description->property("textFormat").toInt(), int(Qt::PlainText));
        // An empty list keeps the previous description; the title still changes.
        dialog()->CloseDialog(false);
        QVERIFY(h.stepUntil([&] { return !dialog()->IsActive(); }));
        open("{\"result\":true,\"title\":\"T2\",\"listData\":[]}");
        QCOMPARE(dialog()->Caption(), QStringLiteral("T2"));
        QVERIFY(dialog()->Description().startsWith(QStringLiteral("混み合っています。")));
        // A refused or unreadable answer changes nothing.
        dialog()->CloseDialog(false);
        QVERIFY(h.stepUntil([&] { return !dialog()->IsActive(); }));
        // The title "no" must not appear: a false result discards the whole answer, even though
        // its fields are well formed.
        open("{\"result\":false,\"title\":\"no\",\"listData\":[{\"msg\":\"x\"}]}");
        QCOMPARE(dialog()->Caption(), QStringLiteral("T2"));
        dialog()->CloseDialog(false);
        QVERIFY(h.stepUntil([&] { return !dialog()->IsActive(); }));
        open("<html/>");
        QCOMPARE(dialog()->Caption(), QStringLiteral("T2"));
    }

    void buttonsCloseAsAcceptedOrRefused_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("ok") << QStringLiteral("okButton") << true;
        QTest::newRow("cancel") << QStringLiteral("cancelButton") << false;
        QTest::newRow("header cancel") << QStringLiteral("headerCancelButton") << false;
        QTest::newRow("back key") << QStringLiteral("back") << false;
        QTest::newRow("background tap") << QStringLiteral("background") << false;
    }
    void buttonsCloseAsAcceptedOrRefused()
    {
        QFETCH(QString, how);
        QFETCH(bool, accepted);
        int calls = 0;
        // Starts as the opposite of the expected value, so the comparison passes only if the
        // callback really set it.
        bool result = !accepted;
        open("{\"result\":true,\"title\":\"t\",\"listData\":[{\"msg\":\"m\"}]}", [&](bool ok) { ++calls; result = ok; });
        h.stepFor(300); // past the guard's grace time after showing
        if (how == QStringLiteral("back"))
            SceneManager::Instance()->NotifyBackKeyDown();
        else if (how == QStringLiteral("background"))
            h.tapAt(QPoint(4, 4));
        else
            h.click(dialog()->findChild<QQuickItem *>(how));
        QVERIFY(h.stepUntil([&] { return calls == 1; }));
        QCOMPARE(result, accepted);
        QVERIFY(h.stepUntil([&] { return !dialog()->IsActive(); }));
        // Counted again once the dialog is gone, because closing must not call back a second time.
        QCOMPARE(calls, 1);
    }
};

QTEST_MAIN(TstPlayHistoryDialog)
#include "tst_playhistory.moc"
