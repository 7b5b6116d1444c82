// The crane control sets driven by real touches and the server's echoes, step by step: after
// every step, which buttons are enabled and pressed, what went out, which effects started and
// where the camera is. Touches are checked before any frame runs, so a press goes out from
// inside the touch handler.
#include "AppHarness.h"
#include "CraneRig.h"

#include "frame/DfSound.h"
#include "frame/UiText.h"
#include "platform/audio/SilentSoundBackend.h"
#include "play/controls/LeverController.h"
#include "play/controls/NormalController.h"
#include "play/controls/SweetLandController.h"
#include "play/controls/TripleController.h"
#include "sound/SoundManager.h"

#include <QAccessible>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QQmlContext>
#include <QQmlProperty>
#include <QRegularExpression>
#include <QTest>

// A row picks a control set with choose() and hands its script to run(), which alternates apply()
// (do one step) and state() (read back what the step caused). Between them they share set, sent
// and effectsSeen, so a script's steps depend on their order and a row cannot be cut in the
// middle. No server takes part: the sets' outgoing events are caught in sent, and replies are fed
// in by the scripts. A test slot that bypasses run() must read sent itself.
class TstCraneControls : public QObject
{
    Q_OBJECT
    AppHarness h;
    // Owns the scene with the control sets and the camera; made in init() and destroyed in
    // cleanup(), so pointers taken from it last for one row.
    CraneRig rig;
    // The instance fetched in init() and deleted in cleanup(), which gives the next row a fresh
    // one.
    SoundManager *sound = nullptr;
    // Borrowed view of the backend handed to sound, kept to read which effects were played. It is
    // valid only between init() and the deletion of sound.
    SilentSoundBackend *out = nullptr;
    // The set chosen last, borrowed from rig. It is null until choose() runs.
    CraneController *set = nullptr;
    // Outgoing messages in order, such as "move 1" or "stop catch". state() empties it, so under
    // run() it holds what one step sent.
    QStringList sent;
    // Index into out->EffectsPlayed() of the first effect no script line has accounted for yet.
    // run() moves it, state() only reads from it.
    qsizetype effectsSeen = 0;

    // Switches to the set for a machine id and prepares it for a script. Side and mode go in
    // before Initialize, and the play itself is not started: a script does that with "start".
    CraneController *choose(int machineId, const QString &side = {}, const QString &mode = {})
    {
        set = rig.sets()->GetControllerFromId(machineId);
        set->SideButton = side;
        set->GameMode = mode;
        set->Initialize(rig.camera());
        // Hooks go on all the sets, not just the chosen one, so a message sent by a hidden set
        // would also land in sent and fail the tx check.
        for (CraneController *c : rig.sets()->All()) {
            c->OnMoveEvent = [this](const QJsonValue &b) { sent << QStringLiteral("move ") + token(b); };
            c->OnStopEvent = [this](const QJsonValue &b) { sent << QStringLiteral("stop ") + token(b); };
        }
        // The harness settles before touch points are worked out from the buttons' places on
        // screen.
        h.settle();
        return set;
    }
    // Lets the tables write scripts as plain literals in braces.
    static QStringList S(std::initializer_list<const char *> lines)
    {
        QStringList l;
        for (const char *line : lines)
            l << QString::fromUtf8(line);
        return l;
    }
    // Writes a button id as scripts spell it: the number 3 becomes "3", while a string such as
    // "catch" stays as it is.
    static QString token(const QJsonValue &b) { return b.isString() ? b.toString() : QString::number(b.toInt()); }

    // Button names in the tables: 1, 2, 3 by id; the lever "L" and its drop button "C".
    CraneButton *button(const QString &name) const
    {
        // L and C are positions 0 and 1 of the lever set, so these names make sense only after
        // choosing one of its machines.
        if (name == QLatin1String("L"))
            return set->m_CraneButtons.value(0);
        if (name == QLatin1String("C"))
            return set->m_CraneButtons.value(1);
        // Ids start at 1 and the list at 0, so "2" is index 1.
        return set->m_CraneButtons.value(name.toInt() - 1);
    }
    // The reverse of button(), used when reporting state. The set's type decides the naming: index
    // 1 reads "C" on the lever set and "2" on the others.
    QString nameOf(int index) const
    {
        if (qobject_cast<LeverController *>(set))
            return index == 0 ? QStringLiteral("L") : QStringLiteral("C");
        return QString::number(index + 1);
    }
    // A lever offset in canvas units from its centre, y up.
    QPointF leverPoint(const QStringList &w, int at) const
    {
        // Reads two words starting at index at. For "down L 120 10" that is 120 right and 10 up of
        // the centre; y is subtracted because item coordinates grow downwards. Missing words count
        // as 0, which gives the centre.
        CraneButton *lever = button(QStringLiteral("L"));
        const QPointF local(lever->width() / 2 + w.value(at).toDouble(), lever->height() / 2 - w.value(at + 1).toDouble());
        return CraneRig::scenePoint(lever, local);
    }
    QPointF pointFor(const QStringList &w) const
    {
        // The lever needs an offset, since where it is touched picks the direction; for other
        // buttons the name alone is enough.
        return w[1] == QLatin1String("L") ? leverPoint(w, 2) : CraneRig::scenePoint(button(w[1]));
    }

    // Carries out one script step; the first word is the verb and the rest its operands. Apart
    // from "wait", no branch asks for frames to run, so what state() sees next is the direct
    // result of the input or echo.
    void apply(const QString &step)
    {
        const QStringList w = step.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString &verb = w[0];
        if (verb == QLatin1String("start")) {
            set->GameStart();
        } else if (verb == QLatin1String("reset")) {
            set->ResetButtons();
        } else if (verb == QLatin1String("wait")) {
            // Seconds in the script, milliseconds for the harness: "wait 0.62" steps 620 ms.
            h.stepFor(w[1].toDouble() * 1000);
        } else if (verb == QLatin1String("down") || verb == QLatin1String("down2")) {
            // "down" is finger 0 and "down2" finger 1, which lets a row hold both at once.
            rig.press(h.window(), verb == QLatin1String("down") ? 0 : 1, pointFor(w));
        } else if (verb == QLatin1String("drag")) {
            // Dragging exists for finger 0 only.
            rig.move(h.window(), 0, pointFor(w));
        } else if (verb == QLatin1String("up") || verb == QLatin1String("up2")) {
            // The finger is lifted wherever it is. A button name after "up" is there for the
            // reader of the table and has no effect.
            rig.release(h.window(), verb == QLatin1String("up") ? 0 : 1);
        } else if (verb == QLatin1String("key") || verb == QLatin1String("unkey") || verb == QLatin1String("repeat")) {
            // A desktop key, to whatever has the focus (the set's area unless a button was focused).
            static const QMap<QString, Qt::Key> keys{{QStringLiteral("Left"), Qt::Key_Left},
                {QStringLiteral("Right"), Qt::Key_Right}, {QStringLiteral("Up"), Qt::Key_Up},
                {QStringLiteral("Down"), Qt::Key_Down}, {QStringLiteral("Space"), Qt::Key_Space},
                {QStringLiteral("Enter"), Qt::Key_Return}};
            // A misspelled key fails here by its step text instead of being sent as some other
            // key.
            QVERIFY2(keys.contains(w[1]), qPrintable(step));
            // Focus stays put when it is on a CraneButton, so "focus 2" still counts for the key
            // steps after it. With nothing or something else focused, the container of the sets
            // takes the keys.
            if (!h.window()->activeFocusItem() || !h.window()->activeFocusItem()->inherits("CraneButton"))
                rig.sets()->forceActiveFocus();
            // "repeat" takes the press branch too: it sends an ordinary press first and the
            // auto-repeat one after it.
            if (verb == QLatin1String("unkey"))
                QTest::keyRelease(h.window(), keys[w[1]]);
            else
                QTest::keyPress(h.window(), keys[w[1]]);
            if (verb == QLatin1String("repeat")) {
                // Built by hand to set the auto-repeat flag, the last argument. sendEvent delivers
                // before it returns, so an event on the stack is fine here.
                QKeyEvent again(QEvent::KeyPress, keys[w[1]], Qt::NoModifier, QString(), true);
                QCoreApplication::sendEvent(h.window(), &again);
            }
        } else if (verb == QLatin1String("focus")) {
            button(w[1])->forceActiveFocus(Qt::TabFocusReason);
        } else if (verb == QLatin1String("reader")) {
            // reader BUTTON [up|down|left|right]: a screen reader's action on the button.
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(button(w[1]));
            // Both the button's accessible interface and its action interface are needed; a
            // missing one ends the step before it is dereferenced.
            QVERIFY2(a && a->actionInterface(), qPrintable(step));
            static const QMap<QString, QString> actions{{QStringLiteral("up"), QAccessibleActionInterface::scrollUpAction()},
                {QStringLiteral("down"), QAccessibleActionInterface::scrollDownAction()},
                {QStringLiteral("left"), QAccessibleActionInterface::scrollLeftAction()},
                {QStringLiteral("right"), QAccessibleActionInterface::scrollRightAction()}};
            // "reader 1" without a direction is a plain press, while "reader L up" becomes a
            // scroll up, which is how the lever offers its directions.
            const QString action = w.size() > 2 ? actions.value(w[2]) : QAccessibleActionInterface::pressAction();
            // Checked against the offered names first, so an action the button lacks fails at this
            // step and not as a puzzling mismatch later.
            QVERIFY2(a->actionInterface()->actionNames().contains(action), qPrintable(step));
            a->actionInterface()->doAction(action);
        } else if (verb == QLatin1String("echo")) {
            // echo EVENT [BUTTON|-] [true|false] [value N]
            QJsonObject o{{QStringLiteral("event"), w[1]}};
            // A dash leaves the button key out altogether. "echo time - true 22" becomes event
            // "time", result true, value 22, with no button.
            if (w.size() > 2 && w[2] != QLatin1String("-")) {
                bool number = false;
                const int n = w[2].toInt(&number);
                // Numeric ids go in as numbers and "catch" as a string, the same two kinds that
                // token() handles on the way out.
                o.insert(QStringLiteral("button"), number ? QJsonValue(n) : QJsonValue(w[2]));
            }
            // Any fourth word other than "true" means a refusal. With fewer words the result key
            // is left out.
            if (w.size() > 3)
                o.insert(QStringLiteral("result"), w[3] == QLatin1String("true"));
            if (w.size() > 4)
                o.insert(QStringLiteral("value"), w[4].toInt());
            // Handed straight to the set, so its reaction is complete, apart from timed effects,
            // when apply() returns.
            set->ReceiveEventData(o);
        } else {
            // Stops a mistyped verb from passing as a step that does nothing.
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }

    // on: enabled buttons; pr: pressed ones (the lever with its look); tx: sent since the last
    // step; se: effects started since; snd: an effect is sounding; cam; cd: countdown digits.
    QMap<QString, QString> state()
    {
        // Takes a snapshot as text, so a script field can be compared as a string. Reading is not
        // free of effects: it empties sent, so a second call right after the first reports tx as
        // [].
        QStringList on, pressed;
        for (int i = 0; i < set->m_CraneButtons.size(); ++i) {
            CraneButton *b = set->m_CraneButtons[i];
            if (b->isActive())
                on << nameOf(i);
            if (b->isPressed()) {
                // The part of the sprite name after the colon: "lever:right" is reported as
                // L(right). Other buttons are reported by name alone.
                const QString look = b->sprite().section(QLatin1Char(':'), 1);
                pressed << (nameOf(i) == QLatin1String("L") ? QStringLiteral("L(%1)").arg(look) : nameOf(i));
            }
        }
        const QStringList names = sound->SeNames();
        const QList<int> played = out->EffectsPlayed();
        QStringList effects;
        // Starts at effectsSeen and leaves it alone, so effects pile up over steps until a script
        // line names se.
        for (qsizetype i = effectsSeen; i < played.size(); ++i)
            effects << names.value(played[i]);
        // Indexed by the numeric camera type, so the order here must follow the enum's values.
        static const char *const cameras[] = {"none", "front", "side", "top"};
        QString countdown;
        // A set without this property returns an invalid value, and the countdown stays empty.
        const QVariant cd = set->property("countdownText");
        // Keeps the digits alone, so the scripts do not depend on the text around the number.
        if (cd.isValid())
            countdown = cd.toString().remove(QRegularExpression(QStringLiteral("[^0-9]")));
        // The dash gives an empty button list a visible value, so a script can ask for on=- or
        // pr=-. Lists are joined in order: "[stop 3, move 1]" also demands that the stop went out
        // first.
        QMap<QString, QString> s{
            {QStringLiteral("on"), on.isEmpty() ? QStringLiteral("-") : on.join(QLatin1Char(','))},
            {QStringLiteral("pr"), pressed.isEmpty() ? QStringLiteral("-") : pressed.join(QLatin1Char(','))},
            {QStringLiteral("tx"), QLatin1Char('[') + sent.join(QStringLiteral(", ")) + QLatin1Char(']')},
            {QStringLiteral("se"), QLatin1Char('[') + effects.join(QStringLiteral(", ")) + QLatin1Char(']')},
            {QStringLiteral("snd"), sound->IsSEPlaying() ? QStringLiteral("on") : QStringLiteral("off")},
            {QStringLiteral("cam"), QLatin1String(cameras[rig.camera()->currentCameraType()])},
            {QStringLiteral("cd"), countdown},
        };
        // Makes tx cover one step: what was sent before this call does not show up in the next
        // snapshot.
        sent.clear();
        return s;
    }

    // "step => key=value …": after the step every named field must hold, and tx (nothing
    // sent unless named), on and pr (as before unless named) always; a bare step checks
    // nothing. se counts from the last step that named it.
    void run(const QStringList &script)
    {
        // The starting point for on and pr. It also drops anything sent while the set was being
        // chosen, so the first step starts with an empty tx.
        QMap<QString, QString> last = state();
        for (const QString &line : script) {
            const QString step = line.section(QStringLiteral("=>"), 0, 0).trimmed();
            // A line without an arrow is carried out and its messages are discarded unchecked,
            // because state() still runs for it.
            const bool checked = line.contains(QStringLiteral("=>"));
            const QString expect = line.section(QStringLiteral("=>"), 1).trimmed();
            apply(step);
            const QMap<QString, QString> now = state();
            // Defaults that catch side effects nobody wrote down. "down2 2 => tx=[]" also requires
            // that the enabled and pressed buttons are the same as one line earlier.
            QMap<QString, QString> want{{QStringLiteral("tx"), QStringLiteral("[]")},
                                        {QStringLiteral("on"), last.value(QStringLiteral("on"))},
                                        {QStringLiteral("pr"), last.value(QStringLiteral("pr"))}};
            // A value in brackets is taken whole, spaces included, so "[stop 3, move 1]" is one
            // value; other values end at the next space.
            static const QRegularExpression field(QStringLiteral("(\\w+)=(\\[[^\\]]*\\]|\\S+)"));
            for (auto m = field.globalMatch(expect); m.hasNext();) {
                const auto match = m.next();
                want[match.captured(1)] = match.captured(2);
            }
            // now was read before this, so the check below still sees the new effects. Example:
            // the first seven_idou is effect 0, naming it moves the mark to 1, and the next se
            // lists from effect 1 on.
            if (want.contains(QStringLiteral("se")))
                effectsSeen = out->EffectsPlayed().size();
            // The first mismatch leaves run(), so later steps do not run on a state that is
            // already wrong. A field name that state() does not know reads as empty and fails too.
            for (auto it = want.cbegin(); checked && it != want.cend(); ++it) {
                const QString msg = QStringLiteral("after \"%1\": %2 is %3, want %4").arg(step, it.key(), now.value(it.key()), it.value());
                QVERIFY2(now.value(it.key()) == it.value(), qPrintable(msg));
            }
            // Takes the real state, also after an unchecked line. A bare "echo move 1 true" thus
            // makes pr=1 the default for the line after it.
            last = now;
        }
    }

    // The columns plays() and keysAndReader() fetch. Rows must stream machine, side, mode and
    // script in this order and with these types.
    void table()
    {
        QTest::addColumn<int>("machine");
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("script");
    }

private Q_SLOTS:
    // Runs before each data row, so a row starts with a new rig, sound manager and backend.
    void init()
    {
        h.setUp();
        sound = SoundManager::Instance();
        auto backend = std::make_unique<SilentSoundBackend>();
        // The raw pointer has to be taken before the move below empties the unique_ptr.
        out = backend.get();
        sound->UseBackend(std::move(backend));
        // Goes back to 0 together with the new backend; an index left from the last row would hide
        // this row's first effects.
        effectsSeen = 0;
        sent.clear();
        QVERIFY(rig.make(h.screens()));
    }
    void cleanup()
    {
        // Several rows end with a finger still down, so touches are lifted while the controls they
        // rest on still exist.
        rig.releaseAll(h.window());
        rig.destroy();
        // The rig took the set with it, so the pointer is cleared.
        set = nullptr;
        // From here until the next init() out must not be read.
        delete sound;
        h.tearDown();
    }

    // Touch scripts for the four kinds of set. The waits sit just past the delays being tested, so
    // changing a delay in the controls means changing the numbers here.
    void plays_data()
    {
        table();
        // The button's look and sound follow the echo, not the finger. After the stop is confirmed
        // button 2 comes on within 0.62 s, but the side camera is only required 0.9 s later, at
        // 1.52 s.
        QTest::newRow("normal: a whole play") << 1 << QString() << QString() << S({
            "start => on=1 cam=front",
            "down 1 => tx=[move 1]",
            "echo move 1 true => pr=1 se=[seven_idou] snd=on",
            "up 1 => tx=[stop 1]",
            "echo stop 1 true => on=- pr=- snd=off cam=front",
            "wait 0.62 => on=2 cam=front",
            "wait 0.9 => cam=side",
            "down 2 => tx=[move 2]",
            "echo move 2 true => pr=2 se=[seven_idou]",
            "up 2 => tx=[stop 2]",
            "echo stop 2 true => on=- pr=- cam=side",
            "wait 0.1 => se=[arm_catch] snd=on",
            "wait 1.4 => cam=front",
            "wait 3 => se=[seven_arm_down_up]",
        });
        // The lift is remembered: no stop goes out until the move is confirmed, and then the move
        // echo itself triggers it.
        QTest::newRow("normal: finger lifted before the move echo") << 0 << QString() << QString() << S({
            "start => on=1",
            "down 1 => tx=[move 1]",
            "up 1 => tx=[]",
            "echo move 1 true => pr=1 tx=[stop 1] se=[seven_idou]",
            "echo stop 1 true => on=- pr=-",
            "wait 0.62 => on=2",
        });
        // A refused stop lets go of the button and silences it but does not finish the step:
        // button 1 stays enabled, and two seconds later neither button 2 nor the side camera has
        // come.
        QTest::newRow("normal: stop refused") << 2 << QStringLiteral("left") << QString() << S({
            "start => on=1",
            "down 1 => tx=[move 1]",
            "echo move 1 true => pr=1 snd=on",
            "up 1 => tx=[stop 1]",
            "echo stop 1 false => pr=- on=1 snd=off",
            "wait 2 => on=1 cam=front",
        });
        QTest::newRow("normal: the way back waits for the way across") << 1 << QString() << QString() << S({
            "start => on=1",
            "down 1 => tx=[move 1]",
            "echo move 1 true => pr=1",
            // Button 2 is not enabled yet: nothing reported.
            "down2 2 => tx=[]",
        });
        // The first finger down is the one that counts, even on a disabled button. Button 2 is
        // enabled here, yet finger 1 gets nothing from it until finger 0 has been lifted and
        // pressed anew.
        QTest::newRow("normal: a second finger is ignored") << 1 << QString() << QString() << S({
            "start", "down 1 => tx=[move 1]", "echo move 1 true", "up 1 => tx=[stop 1]", "echo stop 1 true",
            "wait 0.62 => on=2",
            // Finger 0 rests on the disabled button 1; finger 1 on button 2 does nothing.
            "down 1 => tx=[]",
            "down2 2 => tx=[]",
            "up2 2 => tx=[]",
            "up 1 => tx=[]",
            "down 2 => tx=[move 2]",
        });
        // A time-out that names no button changes nothing, before or during the play. With button
        // 1 named it acts like a confirmed stop: the later lift sends nothing, and button 2 comes
        // on after the usual delay.
        QTest::newRow("normal: move time-out") << 1 << QString() << QString() << S({
            "echo move_timeout - true => on=-",
            "start => on=1",
            "echo move_timeout - true => on=1 pr=-",
            "down 1 => tx=[move 1]",
            "echo move 1 true => pr=1 snd=on",
            "echo move_timeout 1 true => on=- pr=- snd=off",
            "up 1 => tx=[]",
            "wait 0.62 => on=2",
        });
        // Reset releases and disables the buttons but leaves the sound running, hence snd=on.
        // Lifting the finger afterwards sends no stop.
        QTest::newRow("normal: reset after a time-out") << 1 << QString() << QString() << S({
            "start", "down 1 => tx=[move 1]", "echo move 1 true => pr=1 snd=on",
            "reset => on=- pr=- snd=on",
            "up 1 => tx=[]",
            "wait 1 => on=-",
            "start => on=1",
            "down 1 => tx=[move 1]",
            "echo move 1 true => pr=1", "up 1 => tx=[stop 1]", "echo stop 1 true => on=- pr=-",
            // The play ends before the next button comes on: it stays off.
            "reset", "wait 1 => on=-",
        });
        // Camera order is the reverse of the normal set: side first, then front. Pressing again
        // before the echo sends no second move, and a repeated move echo after the stop went out
        // sends no second stop.
        QTest::newRow("triple: a whole play") << 3 << QString() << QString() << S({
            "start => on=1 cam=side",
            "down 1 => tx=[move 1]",
            "up 1 => tx=[]",
            "down 1 => tx=[]",
            "echo move 1 true => pr=1 tx=[stop 1] se=[wide_idou]",
            "up 1 => tx=[]",
            "echo stop 1 true => on=- pr=-",
            "wait 0.62 => on=2 cam=side",
            "wait 0.9 => cam=front",
            "down 2 => tx=[move 2]",
            "echo move 2 true => pr=2 se=[wide_idou]",
            "up 2 => tx=[stop 2]",
            "echo move 2 true => tx=[]",
            "echo stop 2 true => on=- pr=-",
            "wait 0.6 => on=3",
            "down 3 => tx=[move 3]",
            "echo move 3 true => pr=3",
            "up 3 => tx=[stop 3]",
            "echo stop 3 true => on=- pr=-",
            "wait 2 => on=- cam=front",
        });
        // Refusals at both ends of a press. After the refused stop button 1 stays on, and two
        // seconds later neither the next button nor the front camera has come.
        QTest::newRow("triple: stop refused, move refused, time-out") << 3 << QString() << QString() << S({
            "echo move_timeout - true => on=-",
            "start => on=1",
            "down 1 => tx=[move 1]",
            "echo move 1 false => pr=-",
            "up 1",
            // A refused press used nothing up.
            "down 1 => tx=[move 1]",
            "echo move 1 true => pr=1",
            "up 1 => tx=[stop 1]",
            "echo stop 1 false => pr=- on=1",
            "wait 2 => on=1 cam=side",
        });
        // The first-finger rule of the normal set, checked on this set as well.
        QTest::newRow("triple: second finger") << 3 << QString() << QString() << S({
            "start", "down 1 => tx=[move 1]", "echo move 1 true", "up 1 => tx=[stop 1]", "echo stop 1 true",
            "wait 0.62 => on=2",
            "down 1 => tx=[]", "down2 2 => tx=[]", "up2 2", "up 1",
            "down 2 => tx=[move 2]",
        });
        // The two- and three-step sets show the time left while the booth sends it, and none
        // before the play or once it is over.
        QTest::newRow("normal: time left") << 1 << QString() << QString() << S({
            "start => on=1 cd=",
            "echo time - true 22 => cd=22 on=1",
            "echo time - true 21 => cd=21",
            "reset => cd= on=-",
        });
        QTest::newRow("triple: time left") << 3 << QString() << QString() << S({
            "start => on=1 cd=",
            "echo time - true 9 => cd=9",
            "reset => cd= on=-",
        });
        // Unlike the button sets, the lever sends and changes its look at the touch, without
        // waiting for an echo. Up, right, down and left go out as 1, 3, 5 and 7. A new direction
        // sends the old one's stop first; (20, 140) is still up, so nothing goes out. The first
        // press on C sends "move catch", whose echo disables the lever, and the second sends "stop
        // catch".
        QTest::newRow("lever: moves, catch, countdown") << 4 << QString() << QString() << S({
            "start => on=L,C cd=0",
            "echo time - true 25 => cd=25",
            "down L 120 10 => pr=L(right) tx=[move 3] se=[triple_idou]",
            "drag L 10 120 => pr=L(up) tx=[stop 3, move 1]",
            "drag L 20 140 => pr=L(up) tx=[]",
            "drag L -140 -20 => pr=L(left) tx=[stop 1, move 7]",
            "drag L -20 -140 => pr=L(down) tx=[stop 7, move 5]",
            "up L => pr=- tx=[stop 5] snd=off",
            "echo stop 5 true => snd=off",
            "down C => pr=C tx=[move catch]",
            "up C => pr=-",
            "echo move catch true => on=C se=[triple_down_arm_up]",
            "down L 120 0 => tx=[]",
            "up L",
            "down C => pr=C tx=[stop catch]",
            "up C => pr=-",
            "echo stop catch true => on=-",
        });
        // The time-out naming "catch" ends the play for both controls and drops the held
        // direction, so lifting the finger afterwards sends nothing.
        QTest::newRow("lever: second finger, time-out") << 5 << QString() << QString() << S({
            "start => on=L,C",
            "down L 120 0 => pr=L(right) tx=[move 3]",
            "down2 C => tx=[] pr=L(right)",
            "up2 C => tx=[]",
            "echo move_timeout catch true => on=- pr=-",
            "up L => tx=[]",
            // The next play starts afresh: the same direction moves again.
            "start => on=L,C",
            "down L 120 0 => pr=L(right) tx=[move 3]",
            "up L => tx=[stop 3] pr=-",
        });
        // The press on C after the restart must be "move catch" again. If the drop had survived
        // the reset, it would go out as "stop catch".
        QTest::newRow("lever: a play that ended during the drop") << 4 << QString() << QString() << S({
            "start => on=L,C",
            "down C => pr=C tx=[move catch]",
            "up C => pr=-",
            "echo move catch true => on=C",
            // The connection ends the play before the arm is back.
            "reset => on=-",
            "start => on=L,C",
            "down C => pr=C tx=[move catch]",
        });
        // The press reports and shows at once. Lifting disables the button without sending a stop;
        // the next button waits for the stop echo, not for the move echo. In free mode the stop of
        // button 2 enables button 1 again.
        QTest::newRow("sweetland: free mode scoops again") << 7 << QString() << QStringLiteral("free") << S({
            "start => on=1",
            "echo time - true 9 => cd=9",
            "down 1 => tx=[move 1] pr=1 se=[sweet_arm]",
            "up 1 => on=- pr=- tx=[]",
            "echo move 1 true => on=-",
            "echo stop 1 true => on=2",
            "down 2 => tx=[move 2] pr=2 se=[sweet_arm]",
            "up 2 => on=- pr=-",
            "echo stop 2 true => on=1",
            "down 1 => tx=[move 1] pr=1",
        });
        // A refused stop echo enables nothing; the confirmed one brings button 2. After the drop
        // no button comes back, and pressing button 1 sends nothing.
        QTest::newRow("sweetland: other mode ends after the drop") << 7 << QString() << QStringLiteral("normal") << S({
            "start => on=1",
            "down 1 => tx=[move 1] pr=1",
            "down2 2 => tx=[]",
            "up2 2",
            "up 1 => on=- pr=-",
            "echo stop 1 false => on=-",
            "echo stop 1 true => on=2",
            "down 2 => tx=[move 2] pr=2",
            "up 2 => on=- pr=-",
            "echo stop 2 true => on=-",
            "down 1 => tx=[]",
        });
    }
    // The desktop's keys and a screen reader hold the buttons like a finger, through the same
    // path: what goes out, the looks and the sounds are those of the touch rows above.
    void keysAndReader_data()
    {
        table();
        // With the default side button 1 answers to the right arrow, so Left is ignored. Up drives
        // the second step.
        QTest::newRow("normal: arrows, repeats change nothing") << 1 << QString() << QString() << S({
            "start => on=1",
            "key Left => tx=[]",
            "unkey Left => tx=[]",
            "key Right => tx=[move 1]",
            "repeat Right => tx=[]",
            "echo move 1 true => pr=1 se=[seven_idou] snd=on",
            "unkey Right => tx=[stop 1]",
            "echo stop 1 true => on=- pr=- snd=off",
            "wait 0.62 => on=2",
            "key Up => tx=[move 2]",
            "echo move 2 true => pr=2",
            "unkey Up => tx=[stop 2]",
            "echo stop 2 true => on=- pr=-",
        });
        // Side "left" swaps the arrow for button 1. Letting go before the echo holds the stop
        // back, just as with a finger.
        QTest::newRow("normal, across to the left: the left arrow") << 2 << QStringLiteral("left") << QString() << S({
            "start => on=1",
            "key Right => tx=[]",
            "unkey Right",
            "key Left => tx=[move 1]",
            "unkey Left => tx=[]",
            "echo move 1 true => pr=1 tx=[stop 1]",
        });
        // Both keys go to whichever button is enabled at the time, so the same key could play both
        // steps.
        QTest::newRow("normal: Space and Enter press the waiting button") << 1 << QString() << QString() << S({
            "start => on=1",
            "key Space => tx=[move 1]",
            "echo move 1 true => pr=1",
            "unkey Space => tx=[stop 1]",
            "echo stop 1 true => on=- pr=-",
            "wait 0.62 => on=2",
            "key Enter => tx=[move 2]",
            "unkey Enter => tx=[]",
            "echo move 2 true => pr=2 tx=[stop 2]",
        });
        // Focus beats the waiting button: with the disabled button 2 focused, Space does nothing
        // although button 1 is ready.
        QTest::newRow("normal: Space presses the focused button") << 1 << QString() << QString() << S({
            "start => on=1",
            "focus 2",
            "key Space => tx=[]",
            "unkey Space => tx=[]",
            "focus 1",
            "key Space => tx=[move 1]",
            "echo move 1 true => pr=1",
            // One hold at a time, as with one finger.
            "key Up => tx=[]",
            "unkey Up => tx=[]",
            "unkey Space => tx=[stop 1]",
        });
        // Right, Left and Right play buttons 1, 2 and 3 in turn.
        QTest::newRow("triple: the arrows pick the waiting button") << 3 << QString() << QString() << S({
            "start => on=1",
            "key Right => tx=[move 1]",
            "echo move 1 true => pr=1",
            "unkey Right => tx=[stop 1]",
            "echo stop 1 true => on=- pr=-",
            "wait 0.62 => on=2",
            "key Left => tx=[move 2]",
            "echo move 2 true => pr=2",
            "unkey Left => tx=[stop 2]",
            "echo stop 2 true => on=- pr=-",
            "wait 0.6 => on=3",
            "key Right => tx=[move 3]",
            "echo move 3 true => pr=3",
            "unkey Right => tx=[stop 3]",
        });
        // Arrows held together are remembered: with Right and then Up down the lever goes up, and
        // letting go of Up returns it to Right (stop 1, move 3) instead of the centre.
        QTest::newRow("lever: arrows steer, Space lowers the arm") << 4 << QString() << QString() << S({
            "start => on=L,C",
            "key Right => pr=L(right) tx=[move 3] se=[triple_idou]",
            "key Up => pr=L(up) tx=[stop 3, move 1]",
            "repeat Up => tx=[]",
            "unkey Up => pr=L(right) tx=[stop 1, move 3]",
            "unkey Right => pr=- tx=[stop 3] snd=off",
            "key Down => pr=L(down) tx=[move 5]",
            "unkey Down => pr=- tx=[stop 5]",
            "key Space => pr=C tx=[move catch]",
            "unkey Space => pr=-",
        });
        // Space presses the enabled button, and Up works for the drop button as well.
        QTest::newRow("sweetland: Space scoops, then drops") << 7 << QString() << QStringLiteral("free") << S({
            "start => on=1",
            "key Space => tx=[move 1] pr=1",
            "unkey Space => on=- pr=-",
            "echo move 1 true => on=-",
            "echo stop 1 true => on=2",
            "key Up => tx=[move 2] pr=2",
            "unkey Up => on=- pr=-",
        });
        // A reader's action has no lift, so it toggles: the first press starts the hold and the
        // second ends it.
        QTest::newRow("reader: a press holds, the next lets go") << 1 << QString() << QString() << S({
            "start => on=1",
            "reader 1 => tx=[move 1]",
            "echo move 1 true => pr=1",
            "reader 1 => tx=[stop 1]",
            "echo stop 1 true => on=- pr=-",
        });
        // The same direction twice lets go, and a different one switches. A plain press takes up
        // the last direction again: after up was released, "reader L" sends "move 1".
        QTest::newRow("reader: the lever's directions") << 4 << QString() << QString() << S({
            "start => on=L,C",
            "reader L right => pr=L(right) tx=[move 3]",
            "reader L up => pr=L(up) tx=[stop 3, move 1]",
            "reader L up => pr=- tx=[stop 1]",
            "reader L => pr=L(up) tx=[move 1]",
            "reader L => pr=- tx=[stop 1]",
            "reader C => pr=C tx=[move catch]",
        });
    }
    void keysAndReader()
    {
        QFETCH(int, machine);
        QFETCH(QString, side);
        QFETCH(QString, mode);
        QFETCH(QStringList, script);
        // Switched on by hand before the set is chosen, so the reader steps need no screen reader
        // running.
        QAccessible::setActive(true);
        choose(machine, side, mode);
        run(script);
    }

    // The touch rows take the same road as the keyboard ones, without switching accessibility on.
    void plays()
    {
        QFETCH(int, machine);
        QFETCH(QString, side);
        QFETCH(QString, mode);
        QFETCH(QStringList, script);
        choose(machine, side, mode);
        run(script);
    }

    void setForEveryModel_data()
    {
        QTest::addColumn<int>("machine");
        QTest::addColumn<QString>("chosen");
        // The index is the machine id, so the 13 entries and the loop bound of 12 must change
        // together.
        const char *const sets[] = {"normalControls", "normalControls", "normalControls", "tripleControls",
                                    "leverControls", "leverControls", "normalControls", "sweetLandControls",
                                    "normalControls", "normalControls", "normalControls", "normalControls",
                                    "normalControls"};
        for (int id = 0; id <= 12; ++id)
            QTest::addRow("machine %d", id) << id << QString::fromLatin1(sets[id]);
        // Ids on either side of the known range fall back to the normal set.
        QTest::newRow("unknown 13") << 13 << QStringLiteral("normalControls");
        QTest::newRow("unknown -1") << -1 << QStringLiteral("normalControls");
    }
    void setForEveryModel()
    {
        QFETCH(int, machine);
        QFETCH(QString, chosen);
        // From another set first, so the switch is seen.
        rig.sets()->GetControllerFromId(machine == 7 ? 3 : 7);
        // Starting from set 7, or from 3 when 7 itself is tested, guarantees that this call has to
        // change the set.
        CraneController *c = rig.sets()->GetControllerFromId(machine);
        QCOMPARE(c->objectName(), chosen);
        QCOMPARE(rig.sets()->current(), c);
        // The set keeps the exact id although several ids share it: 12 stays 12, while 13 and -1
        // become 0.
        QCOMPARE(int(c->GameType), machine >= 0 && machine <= 12 ? machine : 0);
        // Exactly one set may be visible and take input; the one left behind must have lost both.
        for (CraneController *other : rig.sets()->All()) {
            QCOMPARE(other->isVisible(), other == c);
            QCOMPARE(other->controlActive(), other == c);
        }
    }

    void rightOrLeftAcross_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("look");
        // No side given means right.
        QTest::newRow("empty") << QString() << QStringLiteral("right");
        QTest::newRow("right") << QStringLiteral("right") << QStringLiteral("right");
        QTest::newRow("left") << QStringLiteral("left") << QStringLiteral("left");
    }
    void rightOrLeftAcross()
    {
        QFETCH(QString, side);
        QFETCH(QString, look);
        choose(1, side);
        CraneButton *across = button(QStringLiteral("1"));
        QCOMPARE(across->sprite(), look + QStringLiteral(":released"));
        QCOMPARE(across->pressedSprite(), look + QStringLiteral(":pressed"));
        // Compared through the text key, so rewording the text does not break the test.
        QCOMPARE(across->property("accessibleName").toString(),
                 UiText::Get(look == QLatin1String("left") ? QStringLiteral("crane_move_left") : QStringLiteral("crane_move_right")));
    }

    void leverDirections_data()
    {
        QTest::addColumn<QPointF>("fromPivot");
        QTest::addColumn<int>("direction");
        QTest::newRow("up") << QPointF(10, 50) << 1;
        QTest::newRow("down") << QPointF(-10, -50) << 5;
        QTest::newRow("right") << QPointF(50, 10) << 3;
        QTest::newRow("left") << QPointF(-50, -10) << 7;
        // On an exact diagonal the horizontal direction wins: (40, 40) gives 3 and (-40, 40) gives
        // 7. The centre counts as right.
        QTest::newRow("diagonal up-right") << QPointF(40, 40) << 3;
        QTest::newRow("diagonal up-left") << QPointF(-40, 40) << 7;
        QTest::newRow("diagonal down-left") << QPointF(-40, -40) << 7;
        QTest::newRow("diagonal down-right") << QPointF(40, -40) << 3;
        QTest::newRow("centre") << QPointF(0, 0) << 3;
    }
    void leverDirections()
    {
        QFETCH(QPointF, fromPivot);
        QFETCH(int, direction);
        QCOMPARE(LeverController::DirectionOf(fromPivot), direction);
        // The same through the lever, exactly on the point: the move and its pressed look.
        choose(4);
        // The lever takes no touch before the play has started.
        set->GameStart();
        CraneButton *lever = button(QStringLiteral("L"));
        // The table's y points up and the item's down, so (10, 50) lies 10 right of the centre and
        // 50 above it.
        const QPointF local(lever->width() / 2 + fromPivot.x(), lever->height() / 2 - fromPivot.y());
        // Called on the button itself with finger 0 and local coordinates, which leaves out the
        // window and its mapping.
        lever->TouchDown({0, local});
        QCOMPARE(sent, QStringList{QStringLiteral("move %1").arg(direction)});
        // Looked up by direction number, with blanks for the even ones that these rows do not use.
        const QString look = S({"", "up", "", "right", "", "down", "", "left"}).value(direction);
        QCOMPARE(lever->sprite(), QStringLiteral("lever:") + look);
        // The rig does not know about this touch, so releaseAll() could not lift it.
        lever->TouchUp({0, local});
    }

    void blinkCurve()
    {
        choose(1);
        CraneButton *b = button(QStringLiteral("1"));
        // Before the play starts the button is disabled and shown at full strength.
        QCOMPARE(b->activeColor().alphaF(), 1.0);
        // The argument is a fraction of one cycle: 0.3 at the start, 1.0 halfway, and 0.65, the
        // middle of the two, at a quarter.
        QCOMPARE(CraneButton::BlinkAlpha(0), 0.3f);
        QCOMPARE(CraneButton::BlinkAlpha(0.5), 1.0f);
        QVERIFY(qAbs(CraneButton::BlinkAlpha(0.25) - 0.65f) < 1e-6f);
        set->GameStart();
        QVERIFY(qAbs(b->activeColor().alphaF() - 0.3) < 0.01);
        h.stepFor(1000, 1000.0 / 60.0); // half a cycle
        QVERIFY2(qAbs(b->activeColor().alphaF() - 1.0) < 0.01, qPrintable(QString::number(b->activeColor().alphaF())));
        // 1.5 s in all is three quarters of the two-second cycle, on the way back down at 0.65.
        h.stepFor(500);
        QVERIFY(qAbs(b->activeColor().alphaF() - 0.65) < 0.02);
        // Pressed: full and still; released again it goes on from where it was restarted.
        b->Press();
        QCOMPARE(b->activeColor().alphaF(), 1.0);
        h.stepFor(300);
        QCOMPARE(b->activeColor().alphaF(), 1.0);
        b->Release(true);
        // One second after the release is half a cycle from a fresh start, so 1.0. Had the blink
        // gone on from three quarters, it would now be at a quarter and show 0.65.
        h.stepFor(1000);
        QVERIFY(qAbs(b->activeColor().alphaF() - 1.0) < 0.01);
        // Disabled means full and still again, at once and half a second later.
        b->SetButtonActive(false);
        QCOMPARE(b->activeColor().alphaF(), 1.0);
        h.stepFor(500);
        QCOMPARE(b->activeColor().alphaF(), 1.0);
    }

    void mouseIsTheFirstFinger()
    {
        choose(1);
        set->GameStart();
        // A complete click, yet one message: the release comes before any echo, so the stop is
        // held back as with a quick finger.
        h.click(button(QStringLiteral("1")));
        QCOMPARE(sent, QStringList{QStringLiteral("move 1")}); // the stop waits for the echo
    }

    void everyControlHasAName()
    {
        // One machine id for each kind of set: normal, triple, lever and sweet land.
        for (int machine : {1, 3, 4, 7}) {
            choose(machine);
            // Searches the whole object tree under the set, so buttons missing from m_CraneButtons
            // are covered too.
            for (CraneButton *b : set->findChildren<CraneButton *>()) {
                // Accessible is an attached QML property, so its name can be resolved only with
                // the button's own QML context.
                const QString name = QQmlProperty::read(b, QStringLiteral("Accessible.name"), qmlContext(b)).toString();
                QVERIFY2(!name.isEmpty(), qPrintable(b->objectName()));
                QCOMPARE(QQmlProperty::read(b, QStringLiteral("Accessible.role"), qmlContext(b)).toInt(), int(QAccessible::Button));
                // A thumb-sized target on the canvas.
                QVERIFY2(b->width() >= 132 && b->height() >= 132, qPrintable(b->objectName()));
            }
        }
    }
};

QTEST_MAIN(TstCraneControls)
#include "tst_crane_controls.moc"
