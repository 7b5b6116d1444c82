/*
 * Turns command-line flags into a chosen state of the app and, for some of them, into a run that
 * ends by itself with an exit code. AddOptions declares the flags, ApplyBeforeEngine stores those
 * that must be in place early, and ApplyAfterLoad turns the rest into callbacks that wait for the
 * right screen. These callbacks poll SceneManager frame by frame instead of blocking, so the app
 * runs as usual meanwhile. Their progress lives in shared pointers captured by the lambdas, since
 * it must outlast the function that registered them. The runs that end themselves use 0 for
 * success, 2 for a picture that could not be saved and 3 for a wait that ran out.
 */
#include "DevFlags.h"

#include "catalogue/SelectPrizeData.h"
#include "chrome/SafeAreaPlugin.h"
#include "frame/Environment.h"
#include "frame/FrameDriver.h"
#include "frame/SceneBase.h"
#include "frame/SceneManager.h"
#include "log/Log.h"
#include "play/DevCovers.h"
#include "play/SceneGame.h"
#include "play/controls/DevControls.h"
#include "storage/Preferences.h"
#include "frame/DF.h"
#include "frame/UiText.h"
#include "dialogs/DialogManager.h"
#include "dialogs/MultiButtonDialog.h"
#include "dialogs/SimpleDialogs.h"
#include "i18n/SelectLanguageDialog.h"
#include "play/payment/Assist.h"
#include "play/payment/ContinueKeepDialogs.h"
#include "play/payment/PlayPaymentDialog.h"
#include "startup/SceneLogin.h"
#include "MemoryReport.h"
#include "startup/BonusTicketsDialog.h"
#include "startup/TutorialDialog.h"
#include "catalogue/PrizeDialog.h"
#include "purchase/RegisterAgeDialog.h"
#include "play/PlayHistoryDialog.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQuickWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {
// Resident memory now, for the start-up benchmark's trace; -1 where it cannot be read.
long residentKib()
{
    // This path exists on Linux; where it does not, the open fails and the caller gets -1.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Files under /proc report a size of 0, so the text is read whole and then split. From "VmRSS:
    // 20480 kB" the six-character label is cut off, the padding trimmed, and the part before the
    // blank gives 20480.
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The boot screen has handed over to the first real screen.
bool firstScreenUp()
{
    // False while there is no scene at all, so callers may use CurrentScene() without a null check
    // once this has returned true. SceneSplash already counts as up here; only SceneBootApp is
    // held back.
    SceneBase *current = SceneManager::Instance()->CurrentScene();
    return current && current->Name() != QStringLiteral("SceneBootApp");
}

// Runs `action` once, on the first frame where the first screen is up.
void onceFirstScreenUp(FrameDriver &driver, const std::function<void()> &action)
{
    // The callback needs its own id to unregister itself, but the id is known only after
    // addFrameCallback returns. Both sides therefore share this int, which is filled in before a
    // later frame reads it.
    auto id = std::make_shared<int>(0);
    *id = driver.addFrameCallback([&driver, id, action] {
        if (!firstScreenUp())
            return;
        driver.removeFrameCallback(*id);
        action();
    }, 999);
}

// Option names are plain literals at the call sites; declaring and looking up go through the same
// conversion, so the spelling is all that has to match.
QString opt(const char *name)
{
    return QString::fromLatin1(name);
}
}

// These names feed the help text of --show-dialog, while ShowDialog compares against its own
// literals. A new dialog has to be added in both places, or it is either undocumented or reported
// as unknown.
QStringList DevFlags::DialogNames()
{
    return {QStringLiteral("demo"), QStringLiteral("ok-cancel"), QStringLiteral("retry"), QStringLiteral("select-language"),
            // Play payment, continue, keep and assist.
            QStringLiteral("play-payment"), QStringLiteral("play-payment-continue"), QStringLiteral("continue"),
            QStringLiteral("booth-keep-offer"), QStringLiteral("booth-keep"), QStringLiteral("assist"),
            QStringLiteral("guest-warning"),
            // Login bonuses, the tutorial, the prize, the age question and the play history.
            QStringLiteral("login-tickets"), QStringLiteral("login-event-tickets"), QStringLiteral("login-point"),
            QStringLiteral("tutorial"), QStringLiteral("prize"), QStringLiteral("register-age"),
            QStringLiteral("play-history")};
}

// Each branch fetches its dialog from DialogManager or a helper, fills it with sample data where
// it needs some, and shows it, so no server answer is needed. False means either that the name
// matched no branch or that the dialog could not be obtained; the caller reports both in the same
// way.
bool DevFlags::ShowDialog(const QString &name)
{
    DialogManager *dm = DialogManager::Instance();
    if (name == QStringLiteral("demo")) {
        auto *d = dm->GetOrCreateDialog<MultiButtonDialog>();
        // A missing dialog ends the branch before anything is set on it; the other branches follow
        // the same pattern.
        if (!d)
            return false;
        // Texts of the current language, so the look can be checked in each.
        d->Initialize(UiText::Get(QStringLiteral("booth_keep_after_dialog_description_confirm_title")),
                      UiText::Get(QStringLiteral("booth_keep_after_dialog_description_confirm")).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                      QList<MultiButtonDialogElement>{MultiButtonDialogElement::Create(UiText::Get(QStringLiteral("charge_button_text")), DF::BaseColor),
                                                      MultiButtonDialogElement::Create(UiText::Get(QStringLiteral("dialog_close")))});
        d->ShowDialog(true);
        return true;
    }
    if (name == QStringLiteral("ok-cancel")) {
        auto *d = dm->GetOrCreateDialog<MultiButtonDialog>();
        if (!d)
            return false;
        d->OkCancelInitialize(UiText::Get(QStringLiteral("alert_game_back_button_nowplaying_caption")),
                              UiText::Get(QStringLiteral("alert_game_back_button_nowplaying")));
        d->ShowDialog(true);
        return true;
    }
    if (name == QStringLiteral("select-language")) {
        auto *d = dm->GetOrCreateDialog<SelectLanguageDialog>(QStringLiteral("SelectLanguage"));
        if (!d)
            return false;
        d->Initialize(true);
        d->ShowDialog(true);
        return true;
    }
    if (name == QStringLiteral("retry")) {
        auto *d = dm->GetOrCreateDialog<RetryDialog>();
        if (!d)
            return false;
        d->Initialize(true);
        d->ShowDialog(true);
        return true;
    }
    // Play payment, continue, keep and assist, with sample tickets of every kind.
    if (name == QStringLiteral("play-payment") || name == QStringLiteral("play-payment-continue")) {
        auto *d = dm->GetOrCreateDialog<PlayPaymentDialog>();
        if (!d)
            return false;
        // The sample imitates a successful check with five tickets, one per kind. For i = 0 the
        // ticket is id 100 of kind "login" with day 10 as its limit, and for i = 4 it is id 104 of
        // kind "subscription" with day 14, so the rows can be told apart.
        CheckPlayPaymentResult sample;
        sample.result = true;
        const char *kinds[] = {"login", "event", "new", "hoten", "subscription"};
        for (int i = 0; i < 5; ++i) {
            TicketData t;
            t.id = 100 + i;
            t.kind = QString::fromLatin1(kinds[i]);
            t.limitDate = QStringLiteral("2027/01/%1 23:59").arg(10 + i);
            sample.listData.append(t);
        }
        // One dialog serves both names. The plain one passes true and no time; the continue one
        // passes false and a time of 12.0.
        const bool isContinue = name == QStringLiteral("play-payment-continue");
        d->Initialize(sample, !isContinue, isContinue ? std::optional<double>(12.0) : std::nullopt);
        d->ShowDialog(true);
        return true;
    }
    if (name == QStringLiteral("continue")) {
        auto *d = dm->GetOrCreateDialog<ContinueDialog>();
        if (!d)
            return false;
        d->setContinueTime(20);
        // The answer goes to an empty handler, so pressing a button here starts no payment and no
        // play from this code.
        d->ShowDialog(true, [](bool) {});
        return true;
    }
    if (name == QStringLiteral("booth-keep-offer") || name == QStringLiteral("booth-keep")) {
        auto *d = dm->GetOrCreateDialog<BoothKeepDialog>();
        if (!d)
            return false;
        // The same dialog in its two modes: "booth-keep" gives it 180 and true, "booth-keep-offer"
        // gives it 20 and false. The price text is 100 followed by the unit of the current
        // language.
        const bool keep = name == QStringLiteral("booth-keep");
        d->ModeChangeDialog(keep ? 180 : 20, keep, QStringLiteral("100") + UiText::Get(QStringLiteral("icp")));
        d->ShowDialog(true, [](bool) {});
        return true;
    }
    if (name == QStringLiteral("guest-warning")) {
        // SceneLogin prepares this dialog itself, so what is shown here is set up by the login
        // screen's own code and not by a copy of it.
        auto *d = SceneLogin::PrepareGuestWarning();
        if (!d)
            return false;
        d->ShowDialog(true);
        return true;
    }
    if (name == QStringLiteral("login-tickets") || name == QStringLiteral("login-event-tickets")) {
        auto *d = dm->GetOrCreateDialog<BonusTicketsDialog>();
        if (!d)
            return false;
        // Both names share the same grant of five tickets; only the ticket type passed next to it
        // differs.
        TicketsLoginResultData grant;
        grant.num = 5;
        grant.limitDate = QStringLiteral("2027/01/31 23:59");
        d->SetTicketInfo(grant, name == QStringLiteral("login-tickets") ? TicketTypes::LOGIN : TicketTypes::EVENT);
        d->ShowDialog(true);
        return true;
    }
    if (name == QStringLiteral("login-point")) {
        auto *d = dm->GetOrCreateDialog<LoginPointDialog>(QStringLiteral("LoginBonus"));
        if (!d)
            return false;
        // The translated text carries a {0} placeholder, which is filled with 100 here before the
        // dialog gets it.
        d->Initialize(UiText::Get(QStringLiteral("login_point_bonus")),
                      UiText::Get(QStringLiteral("login_point_get")).replace(QStringLiteral("{0}"), QStringLiteral("100")),
                      UiText::Get(QStringLiteral("dialog_close")));
        d->ShowDialog(true);
        return true;
    }
    if (name == QStringLiteral("tutorial")) {
        auto *d = dm->GetOrCreateDialog<TutorialDialog>();
        if (!d)
            return false;
        d->ShowDialog(true);
        return true;
    }
    if (name == QStringLiteral("prize")) {
        auto *d = dm->GetOrCreateDialog<PrizeDialog>();
        if (!d)
            return false;
        // Only the name is set; the other fields keep whatever PrizesResultData starts with.
        PrizesResultData prize;
        // A long name, as the arcade sends it in the current language.
        prize.prize_name = Environment::Instance()->GetLanguageCode() == QStringLiteral("ja")
                               ? QStringLiteral("くまのぬいぐるみ（特大）")
                               : QStringLiteral("Bear plush (extra large)");
        d->SetItem(prize);
        d->ShowDialog(true);
        return true;
    }
    if (name == QStringLiteral("register-age")) {
        auto *d = dm->GetOrCreateDialog<RegisterAgeDialog>();
        if (!d)
            return false;
        d->ShowDialog(true);
        return true;
    }
    if (name == QStringLiteral("play-history")) {
        auto *d = dm->GetOrCreateDialog<PlayHistoryDialog>();
        if (!d)
            return false;
        // The arcade's words, as it sends them in Japanese and in English.
        const bool ja = Environment::Instance()->GetLanguageCode() == QStringLiteral("ja");
        // Built like an arcade answer and handed to Apply, with one DescriptionData per line of
        // text. The second line contains a <br>, so a break inside an entry is exercised as well
        // as the break between entries.
        GetPlayHistoryDialogResult sample;
        sample.result = true;
        sample.title = ja ? QStringLiteral("プレイ履歴について") : QStringLiteral("About the play history");
        for (const QString &line : ja ? QStringList{QStringLiteral("通信状況によりプレイ履歴の反映が遅れることがあります。"),
                                                    QStringLiteral("反映されない場合は<br>お問い合わせください。")}
                                      : QStringList{QStringLiteral("The play history may take a while to show, depending on the connection."),
                                                    QStringLiteral("If it does not show,<br>please contact us.")}) {
            DescriptionData m;
            m.msg = line;
            sample.listData.append(m);
        }
        d->Apply(sample);
        d->ShowDialog(true);
        return true;
    }
    if (name == QStringLiteral("assist")) {
        auto *d = dm->GetOrCreateDialog<AssistDialog>();
        if (!d)
            return false;
        d->ShowDialog(true);
        return true;
    }
    // Reached only when no branch above matched the name.
    return false;
}

void DevFlags::AddOptions(QCommandLineParser &parser)
{
    // The names and defaults here are what the two Apply functions rely on. An option with a
    // default, such as memory-screen, yields it from value() even when not given, while
    // screenshot-screen has none and yields an empty string, which later means any screen after
    // the boot screen.
    parser.addOptions({
        {opt("settings"), QStringLiteral("Development: settings file replacing the built-in asset."), QStringLiteral("FILE")},
        {opt("screenshot"), QStringLiteral("Development: save a PNG once the first screen is up, then quit."), QStringLiteral("FILE")},
        {opt("screenshot-screen"), QStringLiteral("Development: with --screenshot, wait for this screen (e.g. SceneLogin)."), QStringLiteral("NAME")},
        {opt("screenshot-frames"), QStringLiteral("Development: with --screenshot, frames to wait once the screen is up (default 30)."), QStringLiteral("N"), QStringLiteral("30")},
        {opt("trace-first-frames"), QStringLiteral("Development: print when each screen's first frame is shown (ms since the epoch); quit after the first screen past the splash.")},
        {opt("booth"), QStringLiteral("Development: once the prize list is up, open this booth (its prize is the booth + 100, as the arcade seeds them)."), QStringLiteral("ID")},
        {opt("show-dialog"), QStringLiteral("Development: show a dialog over the first screen (%1).").arg(DialogNames().join(QStringLiteral(", "))), QStringLiteral("NAME")},
        {opt("language"), QStringLiteral("Development: store this UI language first (ja, en, zh, zh-TW)."), QStringLiteral("CODE")},
        {opt("show-cover"), QStringLiteral("Development: show a play cover (%1).").arg(DevCovers::Names().join(QStringLiteral(", "))), QStringLiteral("TYPE")},
        {opt("show-controls"), QStringLiteral("Development: show a crane control set (%1).").arg(DevControls::Names().join(QStringLiteral(", "))), QStringLiteral("NAME")},
        {opt("safe-area"), QStringLiteral("Development: safe-area insets of the device held upright, in window pixels (e.g. 47,0,34,0 for a notch)."), QStringLiteral("TOP,RIGHT,BOTTOM,LEFT")},
        {opt("wait-limit"), QStringLiteral("Development: seconds --screenshot-screen and --booth wait before giving up (default 90)."), QStringLiteral("S"), QStringLiteral("90")},
        {opt("memory-report"), QStringLiteral("Development: once --memory-screen has been shown this many seconds, print where resident memory sits, then quit."), QStringLiteral("S")},
        {opt("memory-screen"), QStringLiteral("Development: the screen --memory-report waits for (default ScenePrizeList)."), QStringLiteral("NAME"), QStringLiteral("ScenePrizeList")},
    });
}

// False means a value was refused and the reason has been logged. Options are applied in order, so
// a language given together with a malformed safe area has already been stored when the second one
// is refused.
bool DevFlags::ApplyBeforeEngine(const QCommandLineParser &parser)
{
    if (parser.isSet(opt("settings")))
        Environment::SetSettingsOverride(parser.value(opt("settings")));
    if (parser.isSet(opt("language"))) {
        // The position in this list is the number that gets stored: "ja" is 0, "en" 1, "zh" 2 and
        // "zh-TW" 3. Reordering the list would change which language a code selects. The
        // comparison is case-sensitive, so "zh-tw" is refused.
        const QStringList codes = {QStringLiteral("ja"), QStringLiteral("en"), QStringLiteral("zh"), QStringLiteral("zh-TW")};
        const qsizetype index = codes.indexOf(parser.value(opt("language")));
        if (index < 0) {
            qCCritical(lcApp, "unknown language %s", qPrintable(parser.value(opt("language"))));
            return false;
        }
        // This is a stored preference and not a setting for one run, so after a successful save a
        // later start without --language still finds it. A failed save is only a warning and the
        // run goes on.
        Preferences::SetInt(DF::PREFS_KEY_APP_LANGUAGE, int(index));
        if (!Preferences::Save())
            qCWarning(lcApp, "the language was not saved: %s", qPrintable(Preferences::LastSaveError()));
    }
    if (parser.isSet(opt("safe-area"))) {
        // An empty result means the text could not be parsed; nothing is passed on to the plugin
        // in that case.
        const std::optional<QMarginsF> insets = SafeAreaPlugin::ParseInsets(parser.value(opt("safe-area")));
        if (!insets) {
            qCCritical(lcApp, "--safe-area wants four numbers 0..400: top,right,bottom,left");
            return false;
        }
        SafeAreaPlugin::Instance()->SetDevInsets(*insets);
    }
    return true;
}

// Everything here only registers callbacks and returns; the work happens on later frames. The
// flags are independent and can be combined, for example a dialog together with a screenshot.
// Those that need the window are skipped when it is null. The callbacks hold `app` by reference,
// so it must outlive them.
void DevFlags::ApplyAfterLoad(const QCommandLineParser &parser, QGuiApplication &app, QQuickWindow *window)
{
    FrameDriver &driver = FrameDriver::instance();
    if (parser.isSet(opt("show-dialog"))) {
        const QString name = parser.value(opt("show-dialog"));
        // The name is checked only when the dialog is due, so an unknown one is logged after the
        // first screen is up and does not end the run.
        onceFirstScreenUp(driver, [name] {
            if (!ShowDialog(name))
                qCCritical(lcApp, "unknown dialog %s", qPrintable(name));
        });
    }
    // Headless waits of the development flags end with a reason instead of hanging.
    const double waitSeconds = std::max(1.0, parser.value(opt("wait-limit")).toDouble());
    if (parser.isSet(opt("booth"))) {
        const int id = parser.value(opt("booth")).toInt();
        // Set when the booth is opened and also when the wait runs out. The callback stays
        // registered, and this flag is what keeps it from acting twice.
        auto opened = std::make_shared<bool>(false);
        auto since = std::make_shared<QElapsedTimer>();
        since->start();
        driver.addFrameCallback([id, opened, since, waitSeconds, &app] {
            SceneManager *sm = SceneManager::Instance();
            // elapsed() counts milliseconds and the limit is in seconds, so the default of 90
            // becomes 90000. The limit was raised to at least 1 second, which is also what a value
            // that is not a number ends up as.
            if (!*opened && since->elapsed() > waitSeconds * 1000) {
                *opened = true;
                const QString at = sm->CurrentScene() ? sm->CurrentScene()->Name() : QStringLiteral("no screen");
                std::fprintf(stderr, "--booth %d: the prize list was not shown within %.0f s (still on %s)\n", id, waitSeconds, qPrintable(at));
                app.exit(3);
                return;
            }
            // The list must be current and its own transition finished before the next one is
            // started.
            if (*opened || !sm->CurrentScene() || sm->CurrentScene()->Name() != QStringLiteral("ScenePrizeList") || sm->IsTransition())
                return;
            *opened = true;
            PrizesResultData prize;
            prize.booth_id = id;
            prize.prize_id = id + 100;
            // The choice is stored before the transition starts, so it is in place by the time
            // SceneGame comes up. Booth 7, for example, is stored with prize 107.
            SelectPrizeData::Instance().PrizeData = prize;
            sm->Transition(QStringLiteral("SceneGame"));
        }, 998);
    }
    if (parser.isSet(opt("show-cover"))) {
        const QString name = parser.value(opt("show-cover"));
        onceFirstScreenUp(driver, [name] {
            if (!DevCovers::Show(name))
                qCCritical(lcApp, "unknown cover %s", qPrintable(name));
        });
    }
    if (parser.isSet(opt("show-controls"))) {
        const QString name = parser.value(opt("show-controls"));
        // Works like the cover above: one attempt on the first screen, and an unknown name is
        // logged while the app keeps running.
        onceFirstScreenUp(driver, [name] {
            if (!DevControls::Show(name))
                qCCritical(lcApp, "unknown control set %s", qPrintable(name));
        });
    }
    if (parser.isSet(opt("screenshot")) && window) {
        const QString file = parser.value(opt("screenshot"));
        const QString wanted = parser.value(opt("screenshot-screen"));
        // At least one frame, because the callback treats a count that has reached `frames` as
        // finished. With 0 it would return at once every time and never save or exit.
        const int frames = std::max(1, parser.value(opt("screenshot-frames")).toInt());
        // Wait for the first screen after the boot screen, let it settle, then save.
        auto framesShown = std::make_shared<int>(0);
        // Started at registration, so the time spent on the boot screen counts against the limit.
        auto since = std::make_shared<QElapsedTimer>();
        since->start();
        driver.addFrameCallback([=, &app] {
            // The count doubles as the done mark: it equals `frames` after the picture was taken,
            // and the timeout sets it to the same value. app.exit() only asks the event loop to
            // stop, so further frames may still arrive here.
            if (*framesShown >= frames)
                return;
            // Tested before the screen is looked at, so the limit also covers the frames being
            // counted. A large --screenshot-frames may need a larger --wait-limit.
            if (since->elapsed() > waitSeconds * 1000) {
                *framesShown = frames;
                SceneBase *current = SceneManager::Instance()->CurrentScene();
                const QString at = current ? current->Name() : QStringLiteral("no screen");
                std::fprintf(stderr, "--screenshot: %s was not shown within %.0f s (still on %s)\n",
                             qPrintable(wanted.isEmpty() ? QStringLiteral("the first screen") : wanted), waitSeconds, qPrintable(at));
                app.exit(3);
                return;
            }
            // Frames during a transition are not counted, so the picture does not show one screen
            // sliding over another. The count is kept, not reset, if a transition begins midway.
            if (!firstScreenUp() || SceneManager::Instance()->IsTransition())
                return;
            if (!wanted.isEmpty() && SceneManager::Instance()->CurrentScene()->Name() != wanted)
                return;
            // Counts this frame and acts when the total is reached: with the default of 30, the
            // picture is taken on the 30th frame that passed the checks above.
            if (++*framesShown == frames) {
                // The grab gives a null image when it fails. That and a failed write both end with
                // code 2, which a script can tell from the timeout's 3.
                const QImage image = window->grabWindow();
                const bool ok = !image.isNull() && image.save(file);
                if (!ok)
                    qCCritical(lcApp, "cannot save screenshot to %s", qPrintable(file));
                app.exit(ok ? 0 : 2);
            }
        }, 1000);
    }
    if (parser.isSet(opt("memory-report"))) {
        // Zero is allowed and means the report is printed on the first frame where the screen is
        // up.
        const double settle = std::max(0.0, parser.value(opt("memory-report")).toDouble());
        const QString wanted = parser.value(opt("memory-screen"));
        // Two clocks: `since` runs from registration and limits the wait for the screen, `shown`
        // measures how long the screen has been up without a break.
        auto since = std::make_shared<QElapsedTimer>();
        auto shown = std::make_shared<QElapsedTimer>();
        auto done = std::make_shared<bool>(false);
        since->start();
        driver.addFrameCallback([=, &app] {
            if (*done)
                return;
            SceneManager *sm = SceneManager::Instance();
            const bool up = sm->CurrentScene() && sm->CurrentScene()->Name() == wanted && !sm->IsTransition();
            if (!up) {
                // Leaving the screen, or a transition on it, throws away the time gathered so far.
                // After 8 of 10 seconds and an interruption, the full 10 are needed again.
                shown->invalidate();
                // The limit applies only while the screen is not up, so a settling time of 120
                // seconds works with the default limit of 90. `since` is never restarted, though:
                // if the screen is left after the limit has passed, the run ends at once.
                if (since->elapsed() > waitSeconds * 1000) {
                    std::fprintf(stderr, "--memory-report: %s was not shown within %.0f s\n", qPrintable(wanted), waitSeconds);
                    *done = true;
                    app.exit(3);
                }
                return;
            }
            // Started on the first frame with the screen up and left alone after that; restarting
            // it each frame would keep the elapsed time near zero.
            if (!shown->isValid())
                shown->start();
            if (shown->elapsed() < settle * 1000)
                return;
            *done = true;
            MemoryReport::Print(qPrintable(wanted), MemoryReport::Take(), 30);
            app.exit(0);
        }, 997);
    }
    if (parser.isSet(opt("trace-first-frames")) && window) {
        // The start-up benchmark's clock: the first frame shown with each screen current.
        auto traced = std::make_shared<QStringList>();
        // frameSwapped can be emitted on the render thread. With `app` as the context object the
        // lambda then runs on the application's thread, where the scenes may be read, and the
        // printed time is the moment it runs there.
        QObject::connect(window, &QQuickWindow::frameSwapped, &app, [traced, &app] {
            SceneBase *current = SceneManager::Instance()->CurrentScene();
            // Each screen is traced once, by name; coming back to it prints nothing. A scene that
            // is current but not yet visible is left for a later frame.
            if (!current || !current->isVisible() || traced->contains(current->Name()))
                return;
            traced->append(current->Name());
            // The fields are the screen's name, milliseconds since the epoch and resident memory
            // in kB, or -1 where that cannot be read.
            std::printf("first-frame %s %lld %ld\n", qPrintable(current->Name()), QDateTime::currentMSecsSinceEpoch(), residentKib());
            // Output to a pipe is buffered in blocks, so without the flush a program reading along
            // would get the line late.
            std::fflush(stdout);
            // The splash and boot screens are traced but do not end the run; the first other
            // screen does, with code 0.
            if (current->Name() != QStringLiteral("SceneSplash") && current->Name() != QStringLiteral("SceneBootApp"))
                app.exit(0);
        });
    }
}
