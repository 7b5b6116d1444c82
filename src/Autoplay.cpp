/*
 * Plays scripted scenarios through the app's own window: it finds QML items by object name, sends
 * them mouse and key events, and waits for the screen to answer. Points and play results are
 * arranged beforehand over the arcade's HTTP control interface. The command line becomes Options,
 * Start() hands them to a Player, and its Run() coroutine works through the scenario table. A step
 * names itself with begin() and then awaits helpers that log success or call fail(); the resulting
 * false is passed up by co_return and ends the run with code 1. Beside the routines, a frame
 * callback pictures screens that have settled.
 */
#include "Autoplay.h"
#include "frame/LatencyOverlay.h"
#include <QCommandLineParser>

#include "dialogs/DialogBase.h"
#include "dialogs/DialogManager.h"
#include "frame/DF.h"
#include "frame/FrameDriver.h"
#include "frame/Routine.h"
#include "frame/SceneBase.h"
#include "frame/SceneManager.h"
#include "frame/UiText.h"
#include "platform/tls/TlsTrust.h"
#include "storage/Preferences.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QGuiApplication>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// The booths the scenarios use, as the arcade seeds them, and a keyword that finds each.
struct BoothUse {
    // Goes into the control path that sets the booth's next results and into the step texts.
    int booth;
    // Has to match exactly one prize, because enterBooth() waits until a single tile is left
    // before it taps. Plain ASCII, as keys() types it one Latin-1 character at a time.
    const char *keyword;
};
// Offers the choice between points and a ticket, which TooFewPoints and TicketPlay both depend on:
// they tap pointButton and ticketButton in that dialog.
constexpr BoothUse kTicketBooth{101, "bear"};     // points or a ticket, 100 MP
constexpr BoothUse kWinBooth{112, "penguin"};     // two steps, points or a ticket
// The price matters to LoseContinueKeep: 600 MP pays for the first play and one continue at 300
// each, which leaves nothing for a third.
constexpr BoothUse kPointsOnlyBooth{113, "dragon"}; // two steps, points only, 300 MP

// GCC 12 mishandles a routine awaited inside a larger expression (`co_return co_await …`,
// `if (!co_await …)`: the awaited frame can be destroyed while it waits, and the player stops
// for good) and temporaries that need destroying inside a co_await: every awaited result is a
// declaration of its own, and lambdas and computed strings handed to a routine are named first.
class Player : public QObject
{
public:
    // Sets up what Run() needs before its first step: the clock behind the transcript's times, the
    // output folder, the arcade's address and the picture watcher.
    Player(QQuickWindow *window, Autoplay::Options options, std::function<void(int)> finished)
        : m_window(window), m_options(std::move(options)), m_finished(std::move(finished))
    {
        // Transcript times and the total at the end count from here, so they include the wait for
        // the splash.
        m_clock.start();
        // The folder has to exist first: opening a file for writing creates the file but not the
        // folders above it.
        QDir().mkpath(m_options.dir);
        m_transcript.setFileName(QDir(m_options.dir).filePath(QStringLiteral("transcript.txt")));
        m_transcript.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
        // Takes the arcade's address from the app's own settings, so the control calls go to the
        // server the app talks to. Scheme, host and port are kept and the path is dropped. If the
        // file cannot be opened, m_origin stays empty and control() has no host to ask.
        QFile settings(m_options.settingsFile);
        if (settings.open(QIODevice::ReadOnly)) {
            const QUrl api(QJsonDocument::fromJson(settings.readAll()).object().value(QStringLiteral("m_UrlApi")).toString());
            m_origin = api.scheme() + QStringLiteral("://") + api.authority();
        }
        m_net = new QNetworkAccessManager(this);
        // Every screen and dialog passed leaves a picture once it has settled.
        m_watch = FrameDriver::instance().addFrameCallback([this] { watchScreens(); }, 1001);
    }
    // The frame callback captures this, so it has to be gone before the members it reads are
    // destroyed.
    ~Player() override { FrameDriver::instance().removeFrameCallback(m_watch); }

    Routine<> Run();
    // Start() launches Run() in here. The coroutine works on the player's members throughout, so
    // it belongs to the same object.
    RoutineOwner routines;

    using Scenario = Routine<bool> (Player::*)();
    // One row of the scenario table. Adding a scenario means a member function returning
    // Routine<bool> plus a row in Table(); the name list, the printed table and the run all read
    // from there.
    struct Entry {
        // The word given to --autoplay-scenario. It also becomes part of the picture file names.
        const char *name;
        const char *what;
        // A pointer to member, called on the running player. A false result means fail() has
        // already recorded the reason.
        Scenario run;
    };
    static const QList<Entry> &Table();

private:
    // --- transcript --------------------------------------------------------------------------
    void begin(const QString &step)
    {
        // The text stands in each transcript row until the next begin(). A step that is begun
        // again, such as the splash wait after a language question, gets a new number.
        m_step = step;
        // Counts on through the whole run without a reset per scenario, so a step number names one
        // place in the transcript.
        ++m_stepNo;
    }
    // Writes the row for something that was seen to happen. Its columns match the header written
    // by Run(): time, step number, scenario with step text, screen, and what was checked.
    void checked(const QString &what)
    {
        // 12345 ms is printed as 12.3s. The four texts go in through one arg() call, which
        // replaces them in a single pass, so a percent sign and digit inside a dialog's text is
        // not taken for another placeholder.
        const QString line = QStringLiteral("%1s\t%2\t%3: %4\t%5\t%6")
                                 .arg(m_clock.elapsed() / 1000.0, 0, 'f', 1)
                                 .arg(m_stepNo)
                                 .arg(m_scenario, m_step, screen(), what);
        write(line);
    }
    // Returns false so that a routine can end with co_return fail(...). The caller then passes the
    // false on without calling fail() again.
    bool fail(const QString &why)
    {
        // The first failure is the one reported at the end; a later call still writes its row but
        // leaves this text alone.
        if (m_failure.isEmpty())
            m_failure = QStringLiteral("step %1 (%2: %3) did not happen: %4").arg(m_stepNo).arg(m_scenario, m_step, why);
        write(QStringLiteral("%1s\t%2\t%3: %4\t%5\tFAILED: %6")
                  .arg(m_clock.elapsed() / 1000.0, 0, 'f', 1)
                  .arg(m_stepNo)
                  .arg(m_scenario, m_step, screen(), why));
        // Pictures the screen as it stands at the moment of failure, before anything else can
        // change it.
        shot(QStringLiteral("failed"));
        return false;
    }
    void write(const QString &line)
    {
        // Console and file are both flushed after each line, so the transcript is complete up to
        // the last step even if the process then hangs or crashes.
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
        // When the transcript could not be opened, the run goes on with console output alone.
        if (m_transcript.isOpen()) {
            m_transcript.write(line.toUtf8() + '\n');
            m_transcript.flush();
        }
    }
    // Saves the window's current contents as a numbered PNG. The label is a screen name or a word
    // chosen by the scenario.
    void shot(const QString &label)
    {
        const QImage image = m_window->grabWindow();
        // The number is padded to two digits so that files sort in the order taken: the third
        // picture of the side menu scenario could be 03-side-menu-web-page-side-menu.png. The
        // counter moves on even if the grab comes back empty, which then leaves a gap in the
        // numbers.
        QString name = QStringLiteral("%1-%2-%3.png").arg(++m_shots, 2, 10, QLatin1Char('0')).arg(m_scenario, label);
        name.replace(QLatin1Char(' '), QLatin1Char('-'));
        if (!image.isNull())
            image.save(QDir(m_options.dir).filePath(name));
        // Set for pictures with their own label too, so watchScreens() and tap() do not take a
        // second one of the same screen.
        m_lastShotScreen = screen();
    }
    // The current screen and the dialogs over it.
    QString screen() const
    {
        SceneManager *sm = SceneManager::Instance();
        QString s = sm->CurrentScene() ? sm->CurrentScene()->Name() : QStringLiteral("-");
        // Asks whether the dialog manager exists before calling Instance(), so merely looking at
        // the screen does not reach for it too early.
        if (DialogManager::HasInstance())
            for (DialogBase *d : DialogManager::Instance()->VisibleDialogs())
                s += QStringLiteral("+") + QString::fromLatin1(d->metaObject()->className()).remove(QRegularExpression(QStringLiteral("_QMLTYPE_\\d+$")));
        // With a dialog open the result looks like "SceneGame+BoothKeepDialog". The numbered
        // suffix the QML engine adds to class names has been cut off, which keeps the text
        // comparable between runs; LoseContinueKeep searches it for dialog names.
        return s;
    }
    // Called by the frame driver. A picture is due when the screen text has stayed the same for
    // 700 ms, no scene change is running and this screen was not the last one pictured. Coming
    // back to a screen after another was pictured therefore gives a new picture.
    void watchScreens()
    {
        const QString now = screen();
        // Any change restarts the wait, including a dialog that opens or closes, because screen()
        // lists the dialogs as well.
        if (now != m_seenScreen) {
            m_seenScreen = now;
            m_seenSince.restart();
            return;
        }
        if (now == m_lastShotScreen || SceneManager::Instance()->IsTransition() || m_seenSince.elapsed() < 700)
            return;
        shotOfScreen();
    }
    // Uses the screen text as the label, with the plus signs between scene and dialogs turned into
    // underscores for the file name.
    void shotOfScreen()
    {
        QString label = screen();
        label.replace(QLatin1Char('+'), QLatin1Char('_'));
        shot(label);
    }

    // --- finding items -------------------------------------------------------------------------
    bool shown(QQuickItem *item) const
    {
        // An item without an area has no centre that a tap could land in. isVisible() already
        // takes hidden ancestors into account.
        if (!item || !item->isVisible() || item->width() <= 0 || item->height() <= 0)
            return false;
        // Opacity, unlike visibility, is not reflected in the children's own property, so the
        // ancestors are walked. Each value is tested by itself: a panel faded to 0.04 hides its
        // whole contents.
        for (QQuickItem *i = item; i; i = i->parentItem())
            if (i->opacity() < 0.05)
                return false;
        // The centre is what counts, because that is where tap() clicks. A tile scrolled half out
        // is still shown while its centre lies inside the window.
        const QPointF c = centre(item);
        return QRectF(QPointF(0, 0), QSizeF(m_window->size())).contains(c);
    }
    // Goes through mapToScene, so positions, scales and rotations of the ancestors are included.
    // The result is used as the window position for mouse events.
    static QPointF centre(QQuickItem *item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)); }
    // The item a person would see under this name: inside the top dialog while one is shown.
    QQuickItem *find(const QString &name) const
    {
        // Breadth-first order puts the item nearest the root first, and that one is taken when no
        // dialog decides.
        const QList<QQuickItem *> all = findAll(name);
        if (DialogManager::HasInstance()) {
            // The dialog shown last is the one on top, the only one that takes a touch.
            const QList<DialogBase *> shownDialogs = DialogManager::Instance()->VisibleDialogs();
            if (DialogBase *top = shownDialogs.isEmpty() ? nullptr : shownDialogs.constLast()) {
                for (QQuickItem *i : all)
                    if (top->isAncestorOf(i))
                        return i;
            }
        }
        // Also reached when the top dialog holds no item of this name, so the result can lie
        // beneath a dialog. closeDialogs() checks the ancestry again for that reason.
        return all.isEmpty() ? nullptr : all.constFirst();
    }
    // Gives all items of this name that pass shown(), level by level from the window's content
    // item.
    QList<QQuickItem *> findAll(const QString &name) const
    {
        // The visual tree, as a touch would reach it (dialogs are placed in their layer, not
        // owned by it).
        QList<QQuickItem *> out;
        QList<QQuickItem *> todo{m_window->contentItem()};
        while (!todo.isEmpty()) {
            QQuickItem *i = todo.takeFirst();
            // Skipping an invisible item skips its subtree too, as nothing below it can be
            // visible.
            if (!i->isVisible())
                continue;
            if (i->objectName() == name && shown(i))
                out.append(i);
            // Children go to the back of the queue, which makes the walk breadth-first. They are
            // added whether or not the item itself matched.
            todo.append(i->childItems());
        }
        return out;
    }
    // Counts the tiles whose centre is inside the window, not the length of the list behind them.
    // The scenarios therefore compare it with 0 or 1 and not with an expected total.
    int shownTiles() const { return int(findAll(QStringLiteral("tileButton")).size()); }
    // The bare scene name without dialogs, for exact comparison; empty while there is no scene.
    QString currentScene() const
    {
        SceneBase *s = SceneManager::Instance()->CurrentScene();
        return s ? s->Name() : QString();
    }

    // --- waits and input -----------------------------------------------------------------------
    Routine<bool> until(std::function<bool()> pred, double seconds)
    {
        // Held by a shared pointer, so copies of the closure below read the same running timer.
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        const qint64 limit = qint64(seconds * 1000);
        // Ends the wait on success or on time-out. pred may be called many times and should have
        // no side effects.
        const std::function<bool()> ready = [pred, timer, limit] { return pred() || timer->elapsed() > limit; };
        co_await waitUntil(ready);
        // Asks once more instead of remembering which half ended the wait, so a condition that
        // comes true right at the limit still counts as met.
        co_return pred();
    }
    // Input goes in from the event loop, outside any frame, as the platform delivers it.
    Routine<> input(std::function<void()> action)
    {
        // The queued closure and the waiting routine share the flag, which lives until both have
        // let go of it.
        auto done = std::make_shared<bool>(false);
        // The zero timer moves the action out of the frame that resumed this routine. With this as
        // context object, the action is dropped if the player is destroyed first.
        QTimer::singleShot(0, this, [action, done] {
            action();
            *done = true;
        });
        const std::function<bool()> ran = [done] { return *done; };
        // Waiting for the action keeps input in order: a press has been delivered before hold()
        // starts to count its time.
        co_await waitUntil(ran, 10);
    }
    // Waits until the named scene is current and the change to it has finished, then logs it.
    // Callers need no checked() of their own.
    Routine<bool> screenIs(QString name, double seconds = 30)
    {
        const std::function<bool()> there = [this, name] { return currentScene() == name && !SceneManager::Instance()->IsTransition(); };
        if (const bool happened = co_await until(there, seconds); !happened)
            co_return fail(QStringLiteral("%1 was not shown within %2 s").arg(name).arg(seconds));
        checked(QStringLiteral("screen %1 shown").arg(name));
        co_return true;
    }
    // Waits for an item by name. Scene changes are not considered here, so an item that slides in
    // counts as soon as its centre is inside the window.
    Routine<bool> visible(QString name, double seconds = 15)
    {
        const std::function<bool()> there = [this, name] { return find(name) != nullptr; };
        if (const bool happened = co_await until(there, seconds); !happened)
            co_return fail(QStringLiteral("%1 was not shown within %2 s").arg(name).arg(seconds));
        checked(QStringLiteral("%1 shown").arg(name));
        co_return true;
    }
    // Waits for the item (shown, no screen change running), then a tap on its centre.
    Routine<bool> tap(QString name, double seconds = 15)
    {
        // A running scene change delays the tap, since the item found could still belong to the
        // scene that is leaving.
        const std::function<bool()> ready = [this, name] { return find(name) != nullptr && !SceneManager::Instance()->IsTransition(); };
        if (const bool happened = co_await until(ready, seconds); !happened)
            co_return fail(QStringLiteral("no %1 to tap within %2 s").arg(name).arg(seconds));
        // Set when the run is not headless; it puts a pause before each tap.
        if (m_options.slow)
            co_await waitRealtime(0.8);
        // Dialogs and panels slide in: tap once the item stands still.
        QPointF last(-1, -1);
        // Counts samples in a row with an unchanged centre. The first sample always differs from
        // (-1, -1), because shown items have their centre inside the window, so four matches take
        // at least five samples of 50 ms, about 0.25 s. An item that keeps moving is tapped after
        // 60 samples, about 3 s.
        int still = 0;
        for (int i = 0; i < 60 && still < 4; ++i) {
            co_await waitRealtime(0.05);
            QQuickItem *now = find(name);
            if (!now)
                break;
            const QPointF c = centre(now);
            still = (c == last) ? still + 1 : 0;
            last = c;
        }
        // Looked up afresh, because the item may have been replaced or removed while the loop
        // above was waiting.
        QPointer<QQuickItem> item = find(name);
        if (!item)
            co_return fail(QStringLiteral("%1 went away before the tap").arg(name));
        // Whatever is on screen gets its picture before the tap leaves it.
        if (screen() != m_lastShotScreen)
            shotOfScreen();
        // Measured after the picture, directly before the click is queued, so it is the latest
        // position known.
        const QPoint at = centre(item).toPoint();
        // The click runs later from the event loop, when the window may already be gone; the
        // guarded pointer is then null and the click does nothing.
        QPointer<QQuickWindow> window = m_window;
        // Named first: a lambda built inside a co_await is destroyed twice by GCC 12.
        const std::function<void()> click = [window, at] {
            if (window)
                QTest::mouseClick(window, Qt::LeftButton, {}, at);
        };
        co_await input(click);
        checked(QStringLiteral("tapped %1").arg(name));
        co_return true;
    }
    // A finger held on the item for `holdSeconds`, once it takes touches.
    Routine<bool> hold(QString name, double holdSeconds, double seconds = 20)
    {
        // Being visible is not enough for a control: its isActive property has to be true as well.
        // An item without that property reads as false and ends in the "not enabled" failure.
        const std::function<bool()> active = [this, name] {
            QQuickItem *i = find(name);
            return i && i->property("isActive").toBool();
        };
        if (const bool happened = co_await until(active, seconds); !happened)
            co_return fail(QStringLiteral("%1 was not enabled within %2 s").arg(name).arg(seconds));
        // Press and release use this one point, even if the item moves while it is held.
        const QPoint at = centre(find(name)).toPoint();
        QPointer<QQuickWindow> window = m_window;
        const std::function<void()> press = [window, at] {
            if (window)
                QTest::mousePress(window, Qt::LeftButton, {}, at);
        };
        const std::function<void()> release = [window, at] {
            if (window)
                QTest::mouseRelease(window, Qt::LeftButton, {}, at);
        };
        co_await input(press);
        // Starts after the press has been delivered and runs in real time, so the button stays
        // down for at least holdSeconds.
        co_await waitRealtime(holdSeconds);
        co_await input(release);
        checked(QStringLiteral("held %1 for %2 s").arg(name).arg(holdSeconds));
        co_return true;
    }
    // Sends key clicks to the window, where they reach whatever has the focus. The caller has to
    // open the field first, as search() does.
    Routine<> keys(QString text, bool enter)
    {
        QPointer<QQuickWindow> window = m_window;
        const std::function<void()> type = [window, text, enter] {
            if (!window)
                return;
            // Keywords are plain ASCII: one key per character, as a keyboard sends them.
            for (const QChar c : text)
                QTest::keyClick(window, c.toLatin1());
            // Return submits the text. It goes out in the same event loop turn as the characters,
            // so nothing else gets in between.
            if (enter)
                QTest::keyClick(window, Qt::Key_Return);
        };
        co_await input(type);
    }
    // Whatever dialogs come up on their own (bonuses, tutorial) are closed as a person would.
    Routine<bool> closeDialogs(double quietSeconds)
    {
        // Succeeds once no dialog has been open for quietSeconds at a stretch. Each dialog that is
        // closed restarts this timer, because another may follow it.
        QElapsedTimer quiet;
        quiet.start();
        // Bounds the whole loop, since a stream of new dialogs would keep restarting the quiet
        // timer.
        QElapsedTimer total;
        total.start();
        while (quiet.elapsed() < quietSeconds * 1000) {
            if (total.elapsed() > 60000)
                co_return fail(QStringLiteral("dialogs kept coming for 60 s"));
            co_await waitRealtime(0.2);
            if (!DialogManager::HasInstance() || !DialogManager::Instance()->VisibleDialog())
                continue;
            bool tapped = false;
            // The order decides which button wins when a dialog has several: with both okButton
            // and cancelButton present, it is accepted and not cancelled.
            static const char *const closers[] = {"okButton", "DialogButton0", "closeButton", "headerCloseButton", "headerCancelButton", "cancelButton"};
            // The closer of the dialog on top: a lower dialog's buttons take no touch.
            const QList<DialogBase *> shownDialogs = DialogManager::Instance()->VisibleDialogs();
            DialogBase *top = shownDialogs.isEmpty() ? nullptr : shownDialogs.constLast();
            // find() falls back to items outside the top dialog, so the ancestry is tested here;
            // otherwise a button beneath the dialog could be picked and the tap would not close
            // anything.
            const auto inTop = [this, top](const QString &name) {
                QQuickItem *i = find(name);
                return i && (!top || top->isAncestorOf(i));
            };
            for (const char *name : closers) {
                if (inTop(QString::fromLatin1(name))) {
                    const QString closer = QString::fromLatin1(name);
                    // tap() records its own failure, so the false is simply passed on.
                    if (const bool happened = co_await tap(closer); !happened)
                        co_return false;
                    tapped = true;
                    break;
                }
            }
            // Fails at once and does not wait on, because a dialog without a known button would
            // stay open until the time limit. A new kind of dialog needs its button's name in the
            // list above.
            if (!tapped)
                co_return fail(QStringLiteral("a dialog has no button to close it"));
            quiet.restart();
        }
        co_return true;
    }

    // --- the arcade's control API ---------------------------------------------------------------
    // Arguments made in a co_await expression must not need destroying (GCC 12 destroys such
    // temporaries twice): callers pass named strings and a literal verb.
    Routine<std::optional<QJsonDocument>> control(const char *verb, QString path, QJsonObject body = {})
    {
        // Sends one request to the arcade's control interface and gives back the parsed answer, or
        // nullopt if the request failed or took longer than 20 s.
        QNetworkRequest req(QUrl(m_origin + QStringLiteral("/__control") + path));
        req.setSslConfiguration(TlsTrust::configuration());
        req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        // GET goes out without a body. Other verbs send the object even when it is empty, as {}.
        const QByteArray payload = qstrcmp(verb, "GET") == 0 ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
        // The network manager owns the reply, hence the guarded pointer: the reply can vanish
        // while the routine waits.
        QPointer<QNetworkReply> reply = m_net->sendCustomRequest(req, verb, payload);
        const std::function<bool()> finished = [reply] { return !reply || reply->isFinished(); };
        co_await until(finished, 20);
        // Covers the time-out, connection and TLS errors, and HTTP error statuses, which Qt also
        // reports through error().
        if (!reply || !reply->isFinished() || reply->error() != QNetworkReply::NoError) {
            if (reply)
                reply->deleteLater();
            co_return std::nullopt;
        }
        // An answer that is not JSON becomes a null document, which still counts as an answer: the
        // request itself went through.
        const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll());
        reply->deleteLater();
        co_return doc;
    }
    // A control call that is a step of its own: logged when it went through, a failure when it did
    // not. The contents of the answer are not looked at.
    Routine<bool> arcade(QString what, const char *verb, QString path, QJsonObject body = {})
    {
        const std::optional<QJsonDocument> answer = co_await control(verb, path, body);
        if (!answer)
            co_return fail(QStringLiteral("the arcade refused %1 %2").arg(QLatin1String(verb), path));
        checked(QStringLiteral("arcade: %1").arg(what));
        co_return true;
    }
    // The signed-in account: its number is the stored offerwall id; before that is stored, the
    // newest account the arcade made.
    Routine<int> accountId()
    {
        // toInt() clears this for an empty or non-numeric setting, which leads on to the account
        // list.
        bool ok = false;
        const int stored = Preferences::GetString(DF::PREFS_KEY_TAPJOY_USER_ID).toInt(&ok);
        if (ok && stored > 0)
            co_return stored;
        const std::optional<QJsonDocument> list = co_await control("GET", QStringLiteral("/accounts"));
        // The highest id is taken as the newest: ids 3, 7 and 5 give 7. With no accounts or no
        // answer it stays 0, which setPoints() treats as no account.
        int newest = 0;
        if (list) {
            const QJsonArray accounts = list->object().value(QStringLiteral("accounts")).toArray();
            for (const QJsonValue a : accounts)
                newest = std::max(newest, a.toObject().value(QStringLiteral("id")).toInt());
        }
        co_return newest;
    }
    // Changes the balance at the arcade, not in the app; a figure already on screen stays until
    // the app asks again.
    Routine<bool> setPoints(int points)
    {
        const int id = co_await accountId();
        if (id <= 0)
            co_return fail(QStringLiteral("no account at the arcade"));
        QJsonObject body;
        body.insert(QStringLiteral("points"), points);
        const QString what = QStringLiteral("account %1 holds %2 MP").arg(id).arg(points);
        const QString path = QStringLiteral("/accounts/%1").arg(id);
        const bool outcome = co_await arcade(what, "POST", path, body);
        co_return outcome;
    }
    // Fixes the outcome of the booth's next plays. The count has to cover continues too:
    // LoseContinueKeep asks for two losses, as its continue is a second play.
    Routine<bool> nextResults(int booth, QString result, int count)
    {
        QJsonObject body;
        body.insert(QStringLiteral("result"), result);
        body.insert(QStringLiteral("count"), count);
        const QString what = QStringLiteral("booth %1 will %2 %3 time(s)").arg(booth).arg(result).arg(count);
        const QString path = QStringLiteral("/booths/%1/result").arg(booth);
        const bool outcome = co_await arcade(what, "POST", path, body);
        co_return outcome;
    }

    // --- pieces of flows --------------------------------------------------------------------------
    Routine<bool> signIn(bool checkUserId);
    Routine<bool> search(QString keyword);
    Routine<bool> enterBooth(BoothUse use);
    Routine<bool> playNormal(QString why);
    Routine<bool> leaveBooth();
    Routine<bool> backToCatalogue();

    // --- the scenarios ------------------------------------------------------------------------------
    Routine<bool> GuestSignIn()
    {
        // Signing in is the whole scenario here, so Run() leaves out its prelude when this one
        // comes first.
        const bool outcome = co_await signIn(true);
        co_return outcome;
    }
    Routine<bool> TabAndSearch();
    Routine<bool> SearchNoHits();
    Routine<bool> SideMenuWebPage();
    Routine<bool> LoseContinueKeep();
    Routine<bool> BoothWon();
    Routine<bool> TooFewPoints();
    Routine<bool> ConnectionDropped();
    Routine<bool> TicketPlay();
    Routine<bool> TimeLeft();
    Routine<bool> FreePoints();

    // The window is not owned by the player. The guarded pointer turns null when it is destroyed,
    // which the input closures test before they use it.
    QPointer<QQuickWindow> m_window;
    Autoplay::Options m_options;
    // Called at the end of Run() with 0 when everything happened and 1 otherwise.
    std::function<void(int)> m_finished;
    QElapsedTimer m_clock;
    QFile m_transcript;
    // Scheme and authority of the arcade, to which control() appends its path.
    QString m_origin;
    QNetworkAccessManager *m_net = nullptr;
    int m_watch = 0;
    // Holds "start" until Run() names the prelude or a scenario, so pictures and rows from before
    // that can be told apart.
    QString m_scenario = QStringLiteral("start");
    QString m_step;
    int m_stepNo = 0;
    int m_shots = 0;
    // Keeps the first failure's text and stays empty while all goes well.
    QString m_failure;
    // The screen as of the last frame, which m_seenSince times. m_lastShotScreen is separate,
    // because shots asked for by scenarios set it as well.
    QString m_seenScreen;
    QElapsedTimer m_seenSince;
    QString m_lastShotScreen;
};

// The single list of scenarios. Its order is the order of play when none are named, and
// guest-sign-in has to stay first: it starts at the splash, while the others start signed in on
// the catalogue.
const QList<Player::Entry> &Player::Table()
{
    static const QList<Entry> table = {
        {"guest-sign-in", "from the splash to the catalogue as a guest; the user id is fetched", &Player::GuestSignIn},
        {"tab-and-search", "a tab, a keyword with hits, back to every prize", &Player::TabAndSearch},
        {"search-no-hits", "a keyword without hits; the All tab and an emptied field bring every prize back", &Player::SearchNoHits},
        {"side-menu-web-page", "the side menu and one web page", &Player::SideMenuWebPage},
        {"lose-continue-keep", "watch, pay with points, lose, continue once, lose, keep the booth, leave", &Player::LoseContinueKeep},
        {"booth-won", "a won play says what happens to the prize", &Player::BoothWon},
        {"too-few-points", "too few points for a play: told so, with the way to charge", &Player::TooFewPoints},
        {"connection-dropped", "the booth connection drops; one tap enters the booth again", &Player::ConnectionDropped},
        {"ticket-play", "the connection figures switched on; a play paid with a ticket, lost, continue refused", &Player::TicketPlay},
        {"time-left", "the time left of a play shows on two-step controls", &Player::TimeLeft},
        {"free-points", "the charge dialog's free points: an offer on the offerwall's page credited, the footer shows it", &Player::FreePoints},
    };
    return table;
}

// Plays the wanted scenarios one after the other and stops at the first that fails, since later
// ones depend on the catalogue the earlier ones return to. Whatever the outcome, it closes the
// transcript and reports a code.
Routine<> Player::Run()
{
    QStringList wanted = m_options.scenarios;
    // No names means the whole table, so the list has at least one entry when constFirst() is
    // called below.
    if (wanted.isEmpty())
        for (const Entry &e : Table())
            wanted.append(QString::fromLatin1(e.name));
    write(QStringLiteral("time\tstep\tscenario: step\tscreen\tchecked"));
    bool ok = true;
    // Every other scenario starts signed in, on the catalogue.
    if (wanted.constFirst() != QStringLiteral("guest-sign-in")) {
        // The sign-in is logged under this name, so a failure there is not blamed on the first
        // scenario. If guest-sign-in is asked for together with others, it has to be named first,
        // because it waits for a login screen that the prelude leaves behind.
        m_scenario = QStringLiteral("prelude");
        ok = co_await signIn(false);
    }
    for (const QString &name : std::as_const(wanted)) {
        if (!ok)
            break;
        for (const Entry &e : Table()) {
            if (name != QString::fromLatin1(e.name))
                continue;
            m_scenario = name;
            write(QStringLiteral("# %1: %2").arg(name, QString::fromLatin1(e.what)));
            // Calls the member function on this player and keeps its result in a variable first,
            // in line with the rule for awaited calls above the class.
            ok = co_await (this->*e.run)();
            // Puts the starting state back for the next scenario, and a failure to get there
            // counts against the one that just ran. Signing in already ends on the catalogue and
            // needs no such step.
            if (ok && name != QStringLiteral("guest-sign-in"))
                ok = co_await backToCatalogue();
        }
    }
    if (ok) {
        write(QStringLiteral("# every step happened (%1 s)").arg(m_clock.elapsed() / 1000.0, 0, 'f', 1));
    } else {
        // The reason goes to stderr as well, for callers that do not read the transcript.
        std::fprintf(stderr, "autoplay: %s\n", qPrintable(m_failure));
        write(QStringLiteral("# %1").arg(m_failure));
    }
    // Closed before the code is handed over, so the file is complete by the time the process ends.
    m_transcript.close();
    if (m_finished)
        m_finished(ok ? 0 : 1);
}

// Goes from the splash to a catalogue that can be used: login screen, guest button, its warning,
// then the dialogs that open by themselves. The user id is waited for on request; other scenarios
// do without it, because accountId() can fall back to the arcade's list.
Routine<bool> Player::signIn(bool checkUserId)
{
    begin(QStringLiteral("the splash hands over to the login screen"));
    {
        // A device whose language the app does not speak is asked for one first.
        QElapsedTimer waited;
        waited.start();
        // A loop of its own in place of screenIs(), because a language dialog may stand in the way
        // and has to be answered before the login screen can come.
        while (currentScene() != QStringLiteral("SceneLogin") || SceneManager::Instance()->IsTransition()) {
            if (waited.elapsed() > 90000)
                co_return fail(QStringLiteral("SceneLogin was not shown within 90 s"));
            // find() is asked as well, so a dialog whose button has not come into view yet is
            // simply looked at again 0.2 s later.
            if (DialogManager::HasInstance() && DialogManager::Instance()->VisibleDialog() && find(QStringLiteral("okButton"))) {
                begin(QStringLiteral("the language asked for is confirmed"));
                if (const bool happened = co_await tap(QStringLiteral("okButton")); !happened)
                    co_return false;
                // Goes back to the first step text, so a time-out after the dialog is reported as
                // the missing login screen and not as the language question.
                begin(QStringLiteral("the splash hands over to the login screen"));
            }
            co_await waitRealtime(0.2);
        }
        checked(QStringLiteral("screen SceneLogin shown"));
    }
    begin(QStringLiteral("guest sign-in"));
    if (const bool happened = co_await tap(QStringLiteral("guestButton")); !happened)
        co_return false;
    begin(QStringLiteral("the guest warning is confirmed"));
    if (const bool happened = co_await tap(QStringLiteral("DialogButton0")); !happened)
        co_return false;
    begin(QStringLiteral("the catalogue is shown"));
    if (const bool happened = co_await screenIs(QStringLiteral("ScenePrizeList"), 60); !happened)
        co_return false;
    begin(QStringLiteral("the bonus dialogs are closed"));
    // Waits longer for quiet than the 1.0 s used elsewhere, as this is where the sign-in bonuses
    // and the tutorial may come one after another.
    if (const bool happened = co_await closeDialogs(2.5); !happened)
        co_return false;
    // More than one tile tells the full list from a single search hit or an empty page.
    const std::function<bool()> tiles = [this] { return shownTiles() > 1; };
    if (const bool happened = co_await until(tiles, 30); !happened)
        co_return fail(QStringLiteral("no prize tiles"));
    checked(QStringLiteral("%1 tiles shown").arg(shownTiles()));
    if (checkUserId) {
        begin(QStringLiteral("the signed-in user's id is fetched"));
        // The same setting that accountId() reads. Any text is enough here, while accountId() also
        // wants a positive number.
        const std::function<bool()> stored = [] { return !Preferences::GetString(DF::PREFS_KEY_TAPJOY_USER_ID).isEmpty(); };
        if (const bool happened = co_await until(stored, 20); !happened)
            co_return fail(QStringLiteral("\"tapjoy_user_id\" was never stored"));
        checked(QStringLiteral("user id %1 stored").arg(Preferences::GetString(DF::PREFS_KEY_TAPJOY_USER_ID)));
    }
    co_return true;
}

// Types a keyword into the search panel and waits for an answer of either kind, hits or none.
Routine<bool> Player::search(QString keyword)
{
    begin(QStringLiteral("search for \"%1\"").arg(keyword));
    if (const bool happened = co_await tap(QStringLiteral("searchFieldWrapper")); !happened)
        co_return false;
    if (const bool happened = co_await visible(QStringLiteral("searchPanel")); !happened)
        co_return false;
    // Leaves the panel a moment before typing, since the keys go to whatever has the focus by
    // then.
    co_await waitRealtime(0.3);
    co_await keys(keyword, true);
    // Says that the panel has closed and some result is up, not which result. Callers go on to
    // wait for the tile count or panel they expect.
    const std::function<bool()> done = [this] {
        return !find(QStringLiteral("searchPanel")) && (find(QStringLiteral("searchResultLine")) || find(QStringLiteral("notHitPanel")));
    };
    if (const bool happened = co_await until(done, 20); !happened)
        co_return fail(QStringLiteral("no search result for \"%1\"").arg(keyword));
    checked(QStringLiteral("result of \"%1\" shown").arg(keyword));
    co_return true;
}

// Undoes what a scenario may have left: open dialogs first, as they would take the taps, then a
// search still in effect.
Routine<bool> Player::backToCatalogue()
{
    begin(QStringLiteral("back on the catalogue with every prize"));
    if (const bool happened = co_await screenIs(QStringLiteral("ScenePrizeList"), 30); !happened)
        co_return false;
    if (const bool happened = co_await closeDialogs(1.0); !happened)
        co_return false;
    // The button is not there in every state of the catalogue, so its absence is no failure.
    if (find(QStringLiteral("showTopButton"))) {
        if (const bool happened = co_await tap(QStringLiteral("showTopButton")); !happened)
            co_return false;
    }
    // Checked even when nothing had to be tapped, so the next scenario finds several tiles and no
    // panel for an empty search.
    const std::function<bool()> all = [this] { return shownTiles() > 1 && !find(QStringLiteral("notHitPanel")); };
    if (const bool happened = co_await until(all, 20); !happened)
        co_return fail(QStringLiteral("the whole catalogue did not come back"));
    checked(QStringLiteral("%1 tiles shown").arg(shownTiles()));
    co_return true;
}

Routine<bool> Player::TabAndSearch()
{
    begin(QStringLiteral("the category tab"));
    if (const bool happened = co_await tap(QStringLiteral("tabCategory")); !happened)
        co_return false;
    if (const bool happened = co_await visible(QStringLiteral("tabMenu"), 20); !happened)
        co_return false;
    // One tile is enough here, because a category may be small.
    const std::function<bool()> tiles = [this] { return shownTiles() > 0 && !SceneManager::Instance()->IsTransition(); };
    if (const bool happened = co_await until(tiles, 20); !happened)
        co_return fail(QStringLiteral("the category shows no prizes"));
    {
        // The list has come once the busy indicator has gone.
        const std::function<bool()> calm = [this] { return !find(QStringLiteral("spinner")); };
        // Tiles alone do not prove the new list: the previous tiles can still be up while the
        // category loads.
        if (const bool happened = co_await until(calm, 20); !happened)
            co_return fail(QStringLiteral("the category list kept loading"));
    }
    checked(QStringLiteral("%1 tiles of the category").arg(shownTiles()));
    co_await waitRealtime(0.8);
    shot(QStringLiteral("category"));
    begin(QStringLiteral("the All tab"));
    if (const bool happened = co_await tap(QStringLiteral("tabAll")); !happened)
        co_return false;
    // Needs the category menu gone as well as several tiles, because the tiles of the category
    // alone could already be more than one.
    const std::function<bool()> hidden = [this] { return !find(QStringLiteral("tabMenu")) && shownTiles() > 1; };
    if (const bool happened = co_await until(hidden, 20); !happened)
        co_return fail(QStringLiteral("the All tab did not list every prize"));
    checked(QStringLiteral("%1 tiles").arg(shownTiles()));
    const QString bear = QString::fromLatin1(kTicketBooth.keyword);
    if (const bool happened = co_await search(bear); !happened)
        co_return false;
    begin(QStringLiteral("one hit"));
    // Hit line and exactly one tile together: the tile count shows that the list itself was
    // narrowed and not just the headline.
    const std::function<bool()> one = [this] { return find(QStringLiteral("searchResultLine")) && shownTiles() == 1; };
    if (const bool happened = co_await until(one, 20); !happened)
        co_return fail(QStringLiteral("\"%1\" did not list exactly one prize (%2 shown)").arg(QString::fromLatin1(kTicketBooth.keyword)).arg(shownTiles()));
    checked(QStringLiteral("the hit line and one tile"));
    co_await waitRealtime(1.0);
    shot(QStringLiteral("one-hit"));
    begin(QStringLiteral("back to every prize"));
    if (const bool happened = co_await tap(QStringLiteral("showTopButton")); !happened)
        co_return false;
    // Several tiles are not enough; the hit line has to be gone too, which shows that the search
    // has ended.
    const std::function<bool()> all = [this] { return shownTiles() > 1 && !find(QStringLiteral("searchResultLine")); };
    if (const bool happened = co_await until(all, 20); !happened)
        co_return fail(QStringLiteral("every prize did not come back"));
    checked(QStringLiteral("%1 tiles").arg(shownTiles()));
    co_return true;
}

Routine<bool> Player::SearchNoHits()
{
    // Matches no prize, which the scenario relies on. It is four characters long, and the
    // backspaces further down have to cover it.
    const QString nothing = QStringLiteral("zzqx");
    if (const bool happened = co_await search(nothing); !happened)
        co_return false;
    begin(QStringLiteral("the no-hit panel"));
    if (const bool happened = co_await visible(QStringLiteral("notHitPanel")); !happened)
        co_return false;
    // Its way on lies above the footer, upright and turned.
    for (const QSize size : {m_window->size(), QSize(m_window->height(), m_window->width())}) {
        // Both sizes were computed before the loop began, so the second is the starting size with
        // its sides swapped: 450x975 becomes 975x450. The first pass leaves the window as it is.
        if (size != m_window->size()) {
            begin(QStringLiteral("turned to landscape"));
            m_window->resize(size);
            co_await waitRealtime(1.0);
        }
        // Looked up again on each pass, because turning the window may lay the page out anew.
        QQuickItem *button = find(QStringLiteral("notHitSearchButton"));
        QQuickItem *footer = find(QStringLiteral("footerSlot"));
        if (!button || !footer)
            co_return fail(QStringLiteral("no search-again button or footer"));
        const qreal buttonBottom = button->mapToScene(QPointF(0, button->height())).y();
        const qreal footerTop = footer->mapToScene(QPointF(0, 0)).y();
        // Half a pixel is allowed for rounding: with the footer's top at 900, a button ending at
        // 900.4 passes and one ending at 900.6 fails.
        if (buttonBottom > footerTop + 0.5)
            co_return fail(QStringLiteral("the search-again button (bottom %1) lies under the footer (top %2) at %3x%4")
                               .arg(buttonBottom).arg(footerTop).arg(size.width()).arg(size.height()));
        checked(QStringLiteral("search-again button above the footer at %1x%2").arg(size.width()).arg(size.height()));
        shot(QStringLiteral("no-hits-%1x%2").arg(size.width()).arg(size.height()));
    }
    // The window is in landscape by now, so swapping its sides once more restores the size it
    // started with, which the later steps and scenarios use.
    m_window->resize(QSize(m_window->height(), m_window->width()));
    co_await waitRealtime(1.0);
    begin(QStringLiteral("the All tab brings every prize back"));
    if (const bool happened = co_await tap(QStringLiteral("tabAll")); !happened)
        co_return false;
    const std::function<bool()> all = [this] { return !find(QStringLiteral("notHitPanel")) && shownTiles() > 1; };
    if (const bool happened = co_await until(all, 20); !happened)
        co_return fail(QStringLiteral("the All tab left the search without hits on screen"));
    checked(QStringLiteral("%1 tiles").arg(shownTiles()));
    // Searches a second time because the All tab has just cleared the first search, and the
    // emptied field is a separate way back that needs something to clear.
    if (const bool happened = co_await search(nothing); !happened)
        co_return false;
    begin(QStringLiteral("emptying the field brings every prize back"));
    if (const bool happened = co_await tap(QStringLiteral("searchFieldWrapper")); !happened)
        co_return false;
    co_await waitRealtime(0.3);
    {
        QPointer<QQuickWindow> window = m_window;
        const std::function<void()> empty = [window] {
            if (!window)
                return;
            // End puts the cursor behind the text so that Backspace reaches all of it. Twelve
            // presses are more than the four letters need; the rest do nothing in an empty field.
            QTest::keyClick(window, Qt::Key_End);
            for (int i = 0; i < 12; ++i)
                QTest::keyClick(window, Qt::Key_Backspace);
            // Submits the empty text; this is what has to bring the prizes back.
            QTest::keyClick(window, Qt::Key_Return);
        };
        co_await input(empty);
    }
    if (const bool happened = co_await until(all, 20); !happened)
        co_return fail(QStringLiteral("an emptied field left the search without hits on screen"));
    checked(QStringLiteral("%1 tiles").arg(shownTiles()));
    co_return true;
}

Routine<bool> Player::SideMenuWebPage()
{
    begin(QStringLiteral("the side menu"));
    if (const bool happened = co_await tap(QStringLiteral("footerMenu")); !happened)
        co_return false;
    if (const bool happened = co_await visible(QStringLiteral("sideMenuPanel")); !happened)
        co_return false;
    co_await waitRealtime(0.8);
    shot(QStringLiteral("side-menu"));
    begin(QStringLiteral("the notices page"));
    if (const bool happened = co_await tap(QStringLiteral("menuNotices")); !happened)
        co_return false;
    if (const bool happened = co_await screenIs(QStringLiteral("SceneCustomWebView"), 30); !happened)
        co_return false;
    // Gives the page time to appear for the picture. Its contents are not checked; the step rests
    // on the scene having opened.
    co_await waitRealtime(3.0);
    shot(QStringLiteral("notices-page"));
    begin(QStringLiteral("back from the page"));
    if (const bool happened = co_await tap(QStringLiteral("webBackButton")); !happened)
        co_return false;
    // The back button has to lead straight to the catalogue, the screen the menu was opened from.
    const bool outcome = co_await screenIs(QStringLiteral("ScenePrizeList"), 30);
    co_return outcome;
}

// Goes from the catalogue through a search to a booth that can be played. It expects the catalogue
// to be on screen and returns with the play button ready.
Routine<bool> Player::enterBooth(BoothUse use)
{
    const QString keyword = QString::fromLatin1(use.keyword);
    if (const bool happened = co_await search(keyword); !happened)
        co_return false;
    begin(QStringLiteral("the tile of booth %1").arg(use.booth));
    // Waits for a single tile, because tap() takes the first item named tileButton and with
    // several left it could open another booth.
    const std::function<bool()> one = [this] { return shownTiles() == 1; };
    if (const bool happened = co_await until(one, 20); !happened)
        co_return fail(QStringLiteral("\"%1\" did not list its one prize").arg(QString::fromLatin1(use.keyword)));
    if (const bool happened = co_await tap(QStringLiteral("tileButton")); !happened)
        co_return false;
    if (const bool happened = co_await screenIs(QStringLiteral("SceneGame"), 30); !happened)
        co_return false;
    begin(QStringLiteral("booth %1 can be played").arg(use.booth));
    // The button is on screen before the booth can be played, so its ready property is what the
    // step waits for.
    const std::function<bool()> ready = [this] {
        QQuickItem *b = find(QStringLiteral("playButton"));
        return b && b->property("ready").toBool();
    };
    if (const bool happened = co_await until(ready, 30); !happened)
        co_return fail(QStringLiteral("the play button never became ready"));
    checked(QStringLiteral("play button ready"));
    co_return true;
}

// One play on the two-step controls: across, then back, each held a moment.
Routine<bool> Player::playNormal(QString why)
{
    // The caller's text goes in front of each step, so the first and the continued play can be
    // told apart in the transcript.
    begin(QStringLiteral("%1: the play starts").arg(why));
    if (const bool happened = co_await visible(QStringLiteral("coverGameStart"), 30); !happened)
        co_return false;
    begin(QStringLiteral("%1: across").arg(why));
    // hold() waits up to 20 s for the control to become active, which also keeps the order: the
    // second press is not sent until its own control takes touches.
    if (const bool happened = co_await hold(QStringLiteral("normalAcross"), 0.8); !happened)
        co_return false;
    begin(QStringLiteral("%1: back").arg(why));
    if (const bool happened = co_await hold(QStringLiteral("normalBack"), 0.6); !happened)
        co_return false;
    co_return true;
}

Routine<bool> Player::leaveBooth()
{
    begin(QStringLiteral("leave the booth"));
    co_await waitRealtime(1.6); // a result cover goes by itself
    // Taps the button in the game scene, so the caller should have closed its dialogs: with one
    // open, the click would land on the dialog.
    if (const bool happened = co_await tap(QStringLiteral("gameBackButton")); !happened)
        co_return false;
    const bool outcome = co_await screenIs(QStringLiteral("ScenePrizeList"), 30);
    co_return outcome;
}

// Follows a play through two losses to the keep offer. Balance and results are arranged before the
// booth is entered, so each dialog comes from a known state.
Routine<bool> Player::LoseContinueKeep()
{
    begin(QStringLiteral("the arcade is set up"));
    // Pays for exactly two plays at 300 MP. After the continue the balance is 0, which is why the
    // second loss brings the keep offer and not another continue.
    if (const bool happened = co_await setPoints(600); !happened)
        co_return false;
    // One loss for the first play and one for the continued play.
    if (const bool happened = co_await nextResults(kPointsOnlyBooth.booth, QStringLiteral("lose"), 2); !happened)
        co_return false;
    if (const bool happened = co_await enterBooth(kPointsOnlyBooth); !happened)
        co_return false;
    begin(QStringLiteral("play with points"));
    if (const bool happened = co_await tap(QStringLiteral("playButton")); !happened)
        co_return false;
    if (const bool happened = co_await playNormal(QStringLiteral("first play")); !happened)
        co_return false;
    begin(QStringLiteral("lost: the continue offer"));
    if (const bool happened = co_await visible(QStringLiteral("view"), 30); !happened)
        co_return false;
    // Accepts the continue, which spends the second 300 MP.
    if (const bool happened = co_await tap(QStringLiteral("okButton")); !happened)
        co_return false;
    if (const bool happened = co_await playNormal(QStringLiteral("continued play")); !happened)
        co_return false;
    begin(QStringLiteral("lost again without points: the keep offer"));
    // Tests the dialog's class name as well as the button, because okButton appears in other
    // dialogs too, among them the continue offer just accepted.
    const std::function<bool()> offer = [this] { return screen().contains(QStringLiteral("BoothKeepDialog")) && find(QStringLiteral("okButton")); };
    if (const bool happened = co_await until(offer, 30); !happened)
        co_return fail(QStringLiteral("no keep offer after the second loss"));
    checked(QStringLiteral("keep offer shown"));
    if (const bool happened = co_await tap(QStringLiteral("okButton")); !happened)
        co_return false;
    // Keeping the booth opens the ways to charge; closed without buying, the keep dialog comes
    // back in keep mode.
    begin(QStringLiteral("the ways to charge are closed"));
    const std::function<bool()> charge = [this] { return screen().contains(QStringLiteral("ChargeDialog")) && find(QStringLiteral("cancelButton")); };
    if (const bool happened = co_await until(charge, 30); !happened)
        co_return fail(QStringLiteral("keeping the booth opened no charge dialog"));
    checked(QStringLiteral("charge dialog shown"));
    if (const bool happened = co_await tap(QStringLiteral("cancelButton")); !happened)
        co_return false;
    begin(QStringLiteral("the booth is kept"));
    // The charge dialog has to be gone as well, since both names can stand in screen() at once
    // while the two overlap.
    const std::function<bool()> kept = [this] {
        return screen().contains(QStringLiteral("BoothKeepDialog")) && !screen().contains(QStringLiteral("ChargeDialog")) && find(QStringLiteral("cancelButton"));
    };
    if (const bool happened = co_await until(kept, 30); !happened)
        co_return fail(QStringLiteral("the keep dialog did not come back in keep mode"));
    co_await waitRealtime(1.0);
    shot(QStringLiteral("booth-kept"));
    checked(QStringLiteral("keep dialog shown"));
    begin(QStringLiteral("give the kept booth up"));
    // Gives the booth up, so that the scenario can leave it and the next one does not find it
    // still kept.
    if (const bool happened = co_await tap(QStringLiteral("cancelButton")); !happened)
        co_return false;
    const bool outcome = co_await leaveBooth();
    co_return outcome;
}

Routine<bool> Player::BoothWon()
{
    begin(QStringLiteral("the arcade is set up"));
    // Enough for the play; the exact balance is not checked afterwards.
    if (const bool happened = co_await setPoints(500); !happened)
        co_return false;
    if (const bool happened = co_await nextResults(kWinBooth.booth, QStringLiteral("win"), 1); !happened)
        co_return false;
    if (const bool happened = co_await enterBooth(kWinBooth); !happened)
        co_return false;
    begin(QStringLiteral("play"));
    if (const bool happened = co_await tap(QStringLiteral("playButton")); !happened)
        co_return false;
    const std::function<bool()> pointDialog = [this] { return find(QStringLiteral("pointButton")) != nullptr; };
    // The choice between points and a ticket need not come up, so this wait may run out without
    // failing the step. If it does come up, points are chosen.
    if (const bool happened = co_await until(pointDialog, 5); happened) {
        if (const bool happened = co_await tap(QStringLiteral("pointButton")); !happened)
            co_return false;
    }
    if (const bool happened = co_await playNormal(QStringLiteral("the play")); !happened)
        co_return false;
    begin(QStringLiteral("won"));
    if (const bool happened = co_await visible(QStringLiteral("coverWin"), 30); !happened)
        co_return false;
    begin(QStringLiteral("what happens to the prize"));
    // A short limit, because the text belongs to the win cover that is already on screen.
    if (const bool happened = co_await visible(QStringLiteral("winHandOver"), 5); !happened)
        co_return false;
    co_await waitRealtime(1.0);
    shot(QStringLiteral("won"));
    const bool outcome = co_await leaveBooth();
    co_return outcome;
}

Routine<bool> Player::FreePoints()
{
    begin(QStringLiteral("the arcade is set up"));
    // The starting balance is fixed so that the end can be checked exactly: 100 MP plus the 30 the
    // offer brings make the 130 looked for below.
    if (const bool happened = co_await setPoints(100); !happened)
        co_return false;
    // The footer still shows the balance it last asked for: only the refresh after the offer
    // makes it 130.
    begin(QStringLiteral("the charge dialog"));
    if (const bool happened = co_await tap(QStringLiteral("footerCharge")); !happened)
        co_return false;
    begin(QStringLiteral("free points"));
    if (const bool happened = co_await tap(QStringLiteral("freePointButton"), 20); !happened)
        co_return false;
    begin(QStringLiteral("the offerwall's page"));
    if (const bool happened = co_await visible(QStringLiteral("offer_survey"), 30); !happened)
        co_return false;
    if (const bool happened = co_await tap(QStringLiteral("takeOffer")); !happened)
        co_return false;
    begin(QStringLiteral("credited"));
    // Any non-empty message counts, because its wording depends on the language. The credited
    // amount itself is checked in the footer afterwards.
    const std::function<bool()> credited = [this] {
        QQuickItem *m = find(QStringLiteral("message"));
        return m && !m->property("text").toString().isEmpty();
    };
    if (const bool happened = co_await until(credited, 30); !happened)
        co_return fail(QStringLiteral("the offer was not credited"));
    checked(QStringLiteral("told: %1").arg(find(QStringLiteral("message"))->property("text").toString()));
    begin(QStringLiteral("the footer shows the points"));
    const std::function<bool()> shows = [this] {
        // Looks at all items of this name, because find() would prefer one inside the open dialog
        // and there may be several footers. The text has to be exactly 130, so a longer number
        // containing it does not pass.
        const QList<QQuickItem *> all = findAll(QStringLiteral("footerPoint"));
        for (QQuickItem *p : all)
            if (p->property("text").toString() == QStringLiteral("130"))
                return true;
        return false;
    };
    if (const bool happened = co_await until(shows, 30); !happened)
        co_return fail(QStringLiteral("the footer did not show 130 MP"));
    checked(QStringLiteral("footer: 130 MP"));
    shot(QStringLiteral("credited"));
    begin(QStringLiteral("the page closed"));
    // The offerwall's page is closed here by its own button; the charge dialog that opened it may
    // still be up and is left to closeDialogs().
    if (const bool happened = co_await tap(QStringLiteral("closeButton")); !happened)
        co_return false;
    const bool outcome = co_await closeDialogs(1.0);
    co_return outcome;
}

Routine<bool> Player::TooFewPoints()
{
    begin(QStringLiteral("the arcade is set up"));
    // With no points at all, the play is refused whatever the price.
    if (const bool happened = co_await setPoints(0); !happened)
        co_return false;
    if (const bool happened = co_await enterBooth(kTicketBooth); !happened)
        co_return false;
    begin(QStringLiteral("play with points"));
    if (const bool happened = co_await tap(QStringLiteral("playButton")); !happened)
        co_return false;
    if (const bool happened = co_await tap(QStringLiteral("pointButton")); !happened)
        co_return false;
    begin(QStringLiteral("told the points are too few, with the way to charge"));
    // The table's words for it, in the current language, on a dialog whose first button charges.
    const QString shortage = UiText::Get(QStringLiteral("play_point_shortage_text")).section(QLatin1Char('{'), 0, 0).trimmed();
    // The comparison text is the table's wording up to its first brace, so "Short by {0} MP" would
    // be searched for as "Short by". An empty wording is ruled out explicitly, because contains()
    // finds an empty string in any text.
    const std::function<bool()> told = [this, shortage] {
        QQuickItem *d = find(QStringLiteral("description"));
        return d && find(QStringLiteral("DialogButton0")) && !shortage.isEmpty() && d->property("text").toString().contains(shortage);
    };
    if (const bool happened = co_await until(told, 15); !happened)
        co_return fail(QStringLiteral("no dialog said the points are too few"));
    checked(QStringLiteral("told: %1").arg(find(QStringLiteral("description"))->property("text").toString().replace(QLatin1Char('\n'), QLatin1Char(' '))));
    co_await waitRealtime(0.8);
    shot(QStringLiteral("too-few-points"));
    begin(QStringLiteral("the way to charge"));
    if (const bool happened = co_await tap(QStringLiteral("DialogButton0")); !happened)
        co_return false;
    // Accepts either way of charging: a web page, or another dialog in place of the one about the
    // shortage. Without the told() test, the shortage dialog still being open would already count.
    const std::function<bool()> charging = [this, told] {
        return currentScene() == QStringLiteral("SceneCustomWebView") || (DialogManager::Instance()->VisibleDialog() && !told());
    };
    if (const bool happened = co_await until(charging, 30); !happened)
        co_return fail(QStringLiteral("the charge button led nowhere"));
    co_await waitRealtime(2.0);
    shot(QStringLiteral("charge"));
    checked(QStringLiteral("a way to charge is open"));
    // The web page is a scene of its own and has to be left before the booth can be. If charging
    // opened a dialog, closeDialogs() below deals with it.
    if (currentScene() == QStringLiteral("SceneCustomWebView")) {
        if (const bool happened = co_await tap(QStringLiteral("webBackButton")); !happened)
            co_return false;
        if (const bool happened = co_await screenIs(QStringLiteral("SceneGame"), 30); !happened)
            co_return false;
    }
    if (const bool happened = co_await closeDialogs(1.0); !happened)
        co_return false;
    const bool outcome = co_await leaveBooth();
    co_return outcome;
}

Routine<bool> Player::ConnectionDropped()
{
    // The booth is entered first, because the connection to be dropped is the one it holds.
    if (const bool happened = co_await enterBooth(kTicketBooth); !happened)
        co_return false;
    begin(QStringLiteral("the arcade drops the connection"));
    const int id = co_await accountId();
    QJsonObject drop;
    drop.insert(QStringLiteral("account"), id);
    const QString what = QStringLiteral("drop account %1").arg(id);
    // Names the account whose connection goes, so the drop hits this player's session.
    if (const bool happened = co_await arcade(what, "POST", QStringLiteral("/play/drop"), drop); !happened)
        co_return false;
    if (const bool happened = co_await visible(QStringLiteral("coverDisconnect"), 20); !happened)
        co_return false;
    begin(QStringLiteral("the cover offers to enter again"));
    if (const bool happened = co_await visible(QStringLiteral("reenterButton"), 5); !happened)
        co_return false;
    co_await waitRealtime(0.8);
    shot(QStringLiteral("connection-lost"));
    if (const bool happened = co_await tap(QStringLiteral("reenterButton")); !happened)
        co_return false;
    begin(QStringLiteral("the booth again, playable"));
    // All parts are needed together: the scene name is the same before and after re-entry, so the
    // finished scene change, the ready button and the missing cover are what show that the booth
    // is back.
    const std::function<bool()> again = [this] {
        QQuickItem *b = find(QStringLiteral("playButton"));
        return currentScene() == QStringLiteral("SceneGame") && !SceneManager::Instance()->IsTransition() && b && b->property("ready").toBool()
            && !find(QStringLiteral("coverDisconnect"));
    };
    if (const bool happened = co_await until(again, 40); !happened)
        co_return fail(QStringLiteral("the booth did not come back playable"));
    checked(QStringLiteral("play button ready again"));
    const bool outcome = co_await leaveBooth();
    co_return outcome;
}

Routine<bool> Player::TicketPlay()
{
    begin(QStringLiteral("the arcade is set up"));
    // With no points left, the play can only be paid with the ticket.
    if (const bool happened = co_await setPoints(0); !happened)
        co_return false;
    if (const bool happened = co_await nextResults(kTicketBooth.booth, QStringLiteral("lose"), 1); !happened)
        co_return false;
    begin(QStringLiteral("the connection figures are switched on in the side menu"));
    // Done through the side menu before the booth is entered, so the switch itself is tested and
    // the figures are on when the video starts.
    if (const bool happened = co_await tap(QStringLiteral("footerMenu")); !happened)
        co_return false;
    if (const bool happened = co_await tap(QStringLiteral("menuLatency")); !happened)
        co_return false;
    if (const bool happened = co_await tap(QStringLiteral("sideMenuClose")); !happened)
        co_return false;
    if (const bool happened = co_await enterBooth(kTicketBooth); !happened)
        co_return false;
    begin(QStringLiteral("the connection figures over the video"));
    // Waits for a number followed by ms, so an overlay that is up but has nothing measured yet
    // does not count.
    const std::function<bool()> figures = [this] {
        QQuickItem *t = find(QStringLiteral("latencyOverlay"));
        return t && t->property("text").toString().contains(QRegularExpression(QStringLiteral("\\d+ ms")));
    };
    if (const bool happened = co_await until(figures, 20); !happened)
        co_return fail(QStringLiteral("no connection figures with a picture's age"));
    checked(QStringLiteral("figures: %1").arg(find(QStringLiteral("latencyOverlay"))->property("text").toString().replace(QLatin1Char('\n'), QStringLiteral("; "))));
    begin(QStringLiteral("play with a ticket"));
    if (const bool happened = co_await tap(QStringLiteral("playButton")); !happened)
        co_return false;
    if (const bool happened = co_await tap(QStringLiteral("ticketButton")); !happened)
        co_return false;
    if (const bool happened = co_await playNormal(QStringLiteral("ticket play")); !happened)
        co_return false;
    begin(QStringLiteral("lost: the continue offer is refused"));
    if (const bool happened = co_await visible(QStringLiteral("view"), 30); !happened)
        co_return false;
    if (const bool happened = co_await tap(QStringLiteral("cancelButton")); !happened)
        co_return false;
    // Refusing to continue has to lead to the lost cover, which shows that the play is over before
    // the booth is left.
    if (const bool happened = co_await visible(QStringLiteral("coverLose"), 10); !happened)
        co_return false;
    // For the transcript only: a missing overlay is no failure at this point.
    if (QQuickItem *t = find(QStringLiteral("latencyOverlay")))
        checked(QStringLiteral("figures after the play: %1").arg(t->property("text").toString().replace(QLatin1Char('\n'), QStringLiteral("; "))));
    const bool outcome = co_await leaveBooth();
    co_return outcome;
}

Routine<bool> Player::TimeLeft()
{
    begin(QStringLiteral("the arcade is set up"));
    if (const bool happened = co_await setPoints(500); !happened)
        co_return false;
    // A loss keeps the end predictable: the continue offer comes and is refused below.
    if (const bool happened = co_await nextResults(kWinBooth.booth, QStringLiteral("lose"), 1); !happened)
        co_return false;
    if (const bool happened = co_await enterBooth(kWinBooth); !happened)
        co_return false;
    begin(QStringLiteral("play"));
    if (const bool happened = co_await tap(QStringLiteral("playButton")); !happened)
        co_return false;
    const std::function<bool()> pointDialog = [this] { return find(QStringLiteral("pointButton")) != nullptr; };
    if (const bool happened = co_await until(pointDialog, 5); happened) {
        if (const bool happened = co_await tap(QStringLiteral("pointButton")); !happened)
            co_return false;
    }
    begin(QStringLiteral("the time left shows"));
    // Wants a digit from 1 to 9, so an empty text or a bare 0 does not pass, while "10" does
    // through its 1.
    const std::function<bool()> counting = [this] {
        QQuickItem *t = find(QStringLiteral("normalCountdown"));
        return t && t->property("text").toString().contains(QRegularExpression(QStringLiteral("[1-9]")));
    };
    if (const bool happened = co_await until(counting, 30); !happened)
        co_return fail(QStringLiteral("no time left shown on the controls"));
    checked(QStringLiteral("countdown \"%1\"").arg(find(QStringLiteral("normalCountdown"))->property("text").toString()));
    shot(QStringLiteral("time-left"));
    // Comes after the check, because the two holds use up the play and with it the countdown.
    if (const bool happened = co_await playNormal(QStringLiteral("the play")); !happened)
        co_return false;
    begin(QStringLiteral("lost: the continue offer is refused"));
    if (const bool happened = co_await visible(QStringLiteral("view"), 30); !happened)
        co_return false;
    // Turns the continue down, so the scenario costs a single play and uses up the one result it
    // asked for.
    if (const bool happened = co_await tap(QStringLiteral("cancelButton")); !happened)
        co_return false;
    const bool outcome = co_await leaveBooth();
    co_return outcome;
}

} // namespace

// Read from the table on each call, so the names accepted on the command line are the ones Run()
// can find.
QStringList Autoplay::ScenarioNames()
{
    QStringList names;
    for (const Player::Entry &e : Player::Table())
        names.append(QString::fromLatin1(e.name));
    return names;
}

// One line per scenario, the name first and then what it does, in the order of play.
QStringList Autoplay::Describe()
{
    QStringList lines;
    for (const Player::Entry &e : Player::Table())
        lines.append(QString::fromLatin1(e.name) + QLatin1Char(' ') + QString::fromLatin1(e.what));
    return lines;
}

// Starts a run and returns at once; the scenarios then proceed with the window's frames and the
// event loop. False means an unknown scenario name, and nothing has been created in that case. The
// finished callback receives the run's code later, so whatever it captures has to live until then.
bool Autoplay::Start(QQuickWindow *window, const Options &options, const std::function<void(int)> &finished)
{
    const QStringList known = ScenarioNames();
    // An empty list passes and stands for the whole table.
    for (const QString &s : options.scenarios)
        if (!known.contains(s))
            return false;
    // Lives until the process ends; the code is handed on from the event loop, after the
    // player's own routine has returned.
    auto *player = new Player(window, options, [finished](int code) {
        // Queued on the application object and capturing copies, so the call does not depend on
        // the coroutine frame that triggered it.
        QTimer::singleShot(0, qApp, [finished, code] { finished(code); });
    });
    player->routines.start(player->Run());
    return true;
}

// Adds this tool's own options. ApplyAfterLoad() also reads "settings" and "headless", which are
// not added here, so the same parser has to be given those elsewhere.
void Autoplay::AddOptions(QCommandLineParser &parser)
{
    parser.addOptions({
        {QStringLiteral("autoplay"), QStringLiteral("Development: play the scenario table through the screens against the arcade; pictures and transcript.txt go to DIR. Exits non-zero naming the first step that did not happen."), QStringLiteral("DIR")},
        {QStringLiteral("autoplay-scenario"), QStringLiteral("Development: with --autoplay, play only this scenario (repeatable)."), QStringLiteral("NAME")},
        {QStringLiteral("autoplay-list"), QStringLiteral("Development: print the scenario table and quit.")},
        {QStringLiteral("latency-overlay"), QStringLiteral("Development: show the play screen's connection figures (the side menu also switches them).")},
    });
}

// Handles the options that need no window. A value is the exit code the caller should end with, 0
// after listing and 2 for an unknown scenario; nullopt means to carry on starting.
std::optional<int> Autoplay::ApplyBeforeEngine(const QCommandLineParser &parser)
{
    if (parser.isSet(QStringLiteral("autoplay-list"))) {
        for (const QString &line : Describe())
            std::printf("%s\n", qPrintable(line));
        return 0;
    }
    for (const QString &name : parser.values(QStringLiteral("autoplay-scenario"))) {
        // Checked this early so that a mistyped name ends the process before anything is loaded.
        if (!ScenarioNames().contains(name)) {
            std::fprintf(stderr, "unknown scenario %s (--autoplay-list names them)\n", qPrintable(name));
            return 2;
        }
    }
    if (parser.isSet(QStringLiteral("latency-overlay")))
        LatencyOverlay::instance()->setEnabled(true);
    return std::nullopt;
}

// Starts the run once the main window exists. Without --autoplay, or with a null window, it does
// nothing.
void Autoplay::ApplyAfterLoad(const QCommandLineParser &parser, QGuiApplication &app, QQuickWindow *window)
{
    if (!parser.isSet(QStringLiteral("autoplay")) || !window)
        return;
    Options options;
    options.dir = parser.value(QStringLiteral("autoplay"));
    options.scenarios = parser.values(QStringLiteral("autoplay-scenario"));
    options.settingsFile = parser.value(QStringLiteral("settings"));
    // A run somebody can watch gets the pause before each tap; a headless one goes without.
    options.slow = !parser.isSet(QStringLiteral("headless"));
    // The run's code becomes the process's exit code through app.exit(), which takes effect
    // because the callback is called from inside the event loop. app is captured by reference and
    // has to outlive the run. The scenario names are expected to have passed ApplyBeforeEngine(),
    // so the result of Start() is not used.
    Start(window, options, [&app](int code) { app.exit(code); });
}
