// The app's purchase flow as a process of its own, for the crash test: it starts the store
// (which hands out what an earlier, killed run left), then buys one pack, telling the parent
// each step on stdout and going on only when the parent answers "go" on stdin. The parent
// kills it (SIGKILL) at a step of its choosing.
//   purchase_crash_child SETTINGS TOKEN APP_NAME buy|recover
#include "AppHarness.h"

#include "api/NetworkManager.h"
#include "frame/DF.h"
#include "frame/Environment.h"
#include "platform/store/SandboxStore.h"
#include "platform/tls/TlsTrust.h"
#include "purchase/PurchaseWindow.h"
#include "purchase/StorePurchase.h"
#include "storage/Preferences.h"

#include <QGuiApplication>

#include <cstdio>
#include <iostream>
#include <string>

namespace {
int confirmations = 0;

void report(const QString &step)
{
    if (step == QStringLiteral("store-confirmed"))
        ++confirmations;
    std::printf("step %s\n", qPrintable(step));
    std::fflush(stdout);
    std::string answer;
    if (!std::getline(std::cin, answer) || answer != "go")
        std::_Exit(3);
}
}

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    // The parent's own folders: the same preference store and data folder across runs.
    QCoreApplication::setApplicationName(args.at(3));
    const bool buy = args.at(4) == QStringLiteral("buy");

    Environment::SetSettingsOverride(args.at(1));
    Environment::Instance()->GetProductFlavors(true);
    TlsTrust::applyEnvironment();
    AppHarness h;
    h.setUp();
    Preferences::SetString(DF::PREFS_KEY_API_TOKEN, args.at(2));
    Preferences::Save();
    StorePurchase::OnFlowStep = report;
    SandboxStore::OnStep = report;

    PurchaseWindow *window = PurchaseWindow::Instance();
    if (!window)
        return 4;
    window->ShowStorePurchase(QStringLiteral("google"), -1);
    StorePurchase *purchase = window->Purchase();
    const auto started = [purchase] { return !purchase->PurchaseButtons().isEmpty() && !purchase->IsBusy(); };
    if (!h.stepUntil(started, 60000))
        return 5;
    const int before = confirmations;
    if (buy) {
        StoreProduct product;
        for (const StoreProduct &p : purchase->Store()->Products()) {
            if (p.id == QStringLiteral("point_n_1"))
                product = p;
        }
        if (product.id.isEmpty())
            return 6;
        purchase->Payments(product);
        const auto confirmed = [before] { return confirmations > before; };
        if (!h.stepUntil(confirmed, 60000))
            return 7;
    } else {
        // Confirmations of delivered purchases may still be on their way.
        auto *store = dynamic_cast<SandboxStore *>(purchase->Store());
        const auto quiet = [purchase, store] {
            return !purchase->IsBusy() && !NetworkManager::Instance()->IsSendRequest() && (!store || store->IsIdle());
        };
        if (!h.stepUntil(quiet, 60000))
            return 8;
    }
    std::printf("record %s\ndone\n", qPrintable(SandboxStore::RecordPath()));
    std::fflush(stdout);
    std::_Exit(0);
}
