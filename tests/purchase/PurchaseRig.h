#pragma once
// What the purchase tests share: the arcade, a signed-in account, the purchase window opened
// and its packs bought through the real buttons, and the arcade's view of the purchases.
#include "AppHarness.h"
#include "ArcadeControl.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class MultiButtonDialog;
class PurchaseWindow;
class StorePurchaseButton;

class PurchaseRig
{
public:
    AppHarness h;
    ArcadeControl arcade;

    bool startArcade();
    void stopArcade() { arcade.stop(); }
    // A fresh UI and arcade, signed in with `token`, no store record left from before.
    void setUp(const QString &token);
    void tearDown();

    QJsonObject control(const QByteArray &verb, const QString &path, const QJsonObject &body = {}) const;
    QJsonObject account(int id) const;
    int points(int id) const { return account(id).value(QStringLiteral("points")).toInt(); }
    QJsonArray ledger() const;
    int credited() const;
    void nextOutcome(const QString &outcome) const;

    // Shows the window and waits for its packs (or for the store to end its start).
    PurchaseWindow *openWindow(const QString &platform = QStringLiteral("google"));
    StorePurchaseButton *button(const QString &productId) const;
    QStringList buttonOrder() const;
    // Taps the pack and waits until no purchase work runs and a dialog or nothing is up.
    void buy(const QString &productId);
    // Waits until the flow has nothing left running.
    bool settle(int maxMs = 30000);
    static MultiButtonDialog *dialog(const QString &name);
    static bool shown(MultiButtonDialog *d);
    void closeDialog(MultiButtonDialog *d);
};
