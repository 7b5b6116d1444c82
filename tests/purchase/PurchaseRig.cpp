/*
 * Drives the purchase UI for tests and reads the outcome back from the arcade, so what the app did
 * can be compared with what the server recorded. The arcade is started first, then setUp() and
 * tearDown() enclose a test. UI steps run the harness until a condition holds, and openWindow()
 * and buy() both end in settle(). The window is looked up when needed rather than kept, because
 * tearDown() releases it.
 */
#include "PurchaseRig.h"

#include "api/NetworkManager.h"
#include "dialogs/DialogManager.h"
#include "dialogs/MultiButtonDialog.h"
#include "frame/DF.h"
#include "frame/Environment.h"
#include "platform/store/SandboxStore.h"
#include "purchase/AgeVerification.h"
#include "purchase/PurchaseWindow.h"
#include "purchase/StorePurchase.h"
#include "purchase/StorePurchaseButton.h"
#include "storage/Preferences.h"

#include <QFile>
#include <QTest>

bool PurchaseRig::startArcade()
{
    QString error;
    if (!arcade.start(&error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    return true;
}

void PurchaseRig::setUp(const QString &token)
{
    h.setUp();
    arcade.applyToApp();
    arcade.reset();
    QFile::remove(SandboxStore::RecordPath());
    // Clears the keys point_n_1 to point_n_5, so no test sees values an earlier one stored there.
    for (int id = 1; id <= 5; ++id)
        Preferences::DeleteKey(QStringLiteral("point_n_%1").arg(id));
    Preferences::SetString(DF::PREFS_KEY_API_TOKEN, token);
    Preferences::Save();
}

void PurchaseRig::tearDown()
{
    AgeVerification::Stop();
    PurchaseWindow::Release();
    Environment::SetSettingsOverride({});
    h.tearDown();
}

QJsonObject PurchaseRig::control(const QByteArray &verb, const QString &path, const QJsonObject &body) const
{
    // A reply that holds no JSON object becomes an empty one, so points() then reads 0 and
    // ledger() is empty, just like a real zero.
    return arcade.call(verb, path, body).json.object();
}

QJsonObject PurchaseRig::account(int id) const
{
    return control("GET", QStringLiteral("/accounts/%1").arg(id)).value(QStringLiteral("account")).toObject();
}

QJsonArray PurchaseRig::ledger() const
{
    return control("GET", QStringLiteral("/store")).value(QStringLiteral("ledger")).toArray();
}

int PurchaseRig::credited() const
{
    int n = 0;
    // Counts on an uncredited entry carrying an explicit null: a missing key is Undefined, not
    // Null, and would add 1. Ids 7, null, 9 give 2.
    for (const QJsonValue &v : ledger())
        n += v.toObject().value(QStringLiteral("creditedPaymentId")).isNull() ? 0 : 1;
    return n;
}

void PurchaseRig::nextOutcome(const QString &outcome) const
{
    control("POST", QStringLiteral("/store/next"), {{QStringLiteral("outcome"), outcome}});
}

PurchaseWindow *PurchaseRig::openWindow(const QString &platform)
{
    PurchaseWindow *window = PurchaseWindow::Instance();
    if (!window)
        return nullptr;
    window->ShowStorePurchase(platform, -1);
    // The result is not checked: with no packs after 30000 ms the window is still returned, so
    // callers look at the buttons themselves.
    h.stepUntil([window] { return !window->Purchase()->PurchaseButtons().isEmpty(); }, 30000);
    settle();
    return window;
}

StorePurchaseButton *PurchaseRig::button(const QString &productId) const
{
    PurchaseWindow *window = PurchaseWindow::Instance();
    if (!window)
        return nullptr;
    for (const auto &b : window->Purchase()->PurchaseButtons()) {
        if (b && b->Product().id == productId)
            return b;
    }
    return nullptr;
}

QStringList PurchaseRig::buttonOrder() const
{
    QStringList ids;
    PurchaseWindow *window = PurchaseWindow::Instance();
    if (!window)
        return ids;
    // A null button adds an empty id, which keeps the count and positions true to the window's
    // list.
    for (const auto &b : window->Purchase()->PurchaseButtons())
        ids << (b ? b->Product().id : QString());
    return ids;
}

bool PurchaseRig::settle(int maxMs)
{
    PurchaseWindow *window = PurchaseWindow::Instance();
    // Without a window, only age verification and network requests are waited for.
    const auto idle = [window] {
        return !AgeVerification::IsRunning() && (!window || !window->Purchase()->IsBusy()) && !NetworkManager::Instance()->IsSendRequest();
    };
    // A few frames first: a flow that starts from a tap starts on the next frame.
    h.stepFor(100);
    return h.stepUntil(idle, maxMs);
}

void PurchaseRig::buy(const QString &productId)
{
    StorePurchaseButton *b = button(productId);
    // On failure this leaves buy() only; the calling test runs on, already marked as failed.
    QVERIFY2(b, qPrintable(productId));
    h.settle();
    h.click(b);
    settle();
}

MultiButtonDialog *PurchaseRig::dialog(const QString &name)
{
    // May create the dialog, so a non-null result does not mean it is up; shown() tells that.
    return DialogManager::Instance()->GetOrCreateDialog<MultiButtonDialog>(name);
}

bool PurchaseRig::shown(MultiButtonDialog *d)
{
    return d && d->IsActive();
}

void PurchaseRig::closeDialog(MultiButtonDialog *d)
{
    QVERIFY(d);
    // The opening animation must end before the close handler is called, and the dialog must be
    // inactive before the test goes on.
    QVERIFY(h.stepUntil([d] { return d->IsEndAnimation(); }, 5000));
    d->onCloseButtonClicked();
    QVERIFY(h.stepUntil([d] { return !d->IsActive(); }, 5000));
}
