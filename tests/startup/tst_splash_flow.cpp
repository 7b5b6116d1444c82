// The splash's way out as sequences of events: which way it takes, when, and that it takes
// only one.
#include "startup/SplashFlow.h"

#include <QMetaEnum>
#include <QTest>

using Kind = SplashFlow::EventKind;
using Event = SplashFlow::Event;
using Version = SplashFlow::VersionUpState;

namespace {
// "ready" (Facebook, LINE and the configuration), "token:1", "recheck", "language",
// "version:SHOW|WAIT|LOGIN|NONE", "frame:<ms>[:transition|social|nokey]", "retryFailed",
// "retrySucceeded".
QList<Event> parse(const QString &word)
{
    // A missing part reads as an empty string through value(), so "frame:500" needs no third part
    // and "ready" needs no second.
    const QStringList p = word.split(QLatin1Char(':'));
    const QString head = p.value(0);
    // One word becomes three events, and the test passes them to the flow one at a time in this
    // order.
    if (head == QStringLiteral("ready"))
        return { Event::Of(Kind::FacebookReady), Event::Of(Kind::LineConfirmed), Event::Of(Kind::ConfigLoaded) };
    if (head == QStringLiteral("facebook"))
        return { Event::Of(Kind::FacebookReady) };
    if (head == QStringLiteral("line"))
        return { Event::Of(Kind::LineConfirmed) };
    if (head == QStringLiteral("config"))
        return { Event::Of(Kind::ConfigLoaded) };
    // Only "1" counts as a valid token; "token:0" gives false.
    if (head == QStringLiteral("token"))
        return { Event::Of(Kind::TokenChecked, p.value(1) == QStringLiteral("1")) };
    if (head == QStringLiteral("recheck"))
        return { Event::Of(Kind::TokenRecheck) };
    if (head == QStringLiteral("language"))
        return { Event::Of(Kind::LanguageSet) };
    if (head == QStringLiteral("retryFailed"))
        return { Event::Of(Kind::RetryFailed) };
    if (head == QStringLiteral("retrySucceeded"))
        return { Event::Of(Kind::RetrySucceeded) };
    if (head == QStringLiteral("version")) {
        const QString v = p.value(1);
        // Whatever is not SHOW, WAIT or LOGIN becomes STATE_NONE, so "version:NONE" gets there by
        // the last branch.
        return { Event::Version(v == QStringLiteral("SHOW") ? Version::STATE_SHOW_DIALOG
                : v == QStringLiteral("WAIT")               ? Version::STATE_WAIT
                : v == QStringLiteral("LOGIN")              ? Version::STATE_DO_LOGIN
                                                            : Version::STATE_NONE) };
    }
    if (head == QStringLiteral("frame")) {
        const QString how = p.value(2);
        // Milliseconds become seconds, and at most one of the three flags is set:
        // "frame:2000:transition" gives 2.0 with only the first flag true, "frame:500" gives 0.5
        // with none.
        return { Event::FrameOf(p.value(1).toDouble() / 1000.0, how == QStringLiteral("transition"),
            how == QStringLiteral("social"), how == QStringLiteral("nokey")) };
    }
    // A misspelled word aborts the run; skipping it would let a row pass without the event it is
    // meant to test.
    qFatal("unknown event %s", qPrintable(word));
}

// The prefix goes first: words({ "token:1" }, SET) gives ready, language, version:LOGIN, token:1.
QStringList words(std::initializer_list<const char *> l, const QStringList &prefix = {})
{
    QStringList out = prefix;
    for (const char *w : l)
        out << QString::fromLatin1(w);
    return out;
}
// Everything known, nothing to show: the next frames decide.
const QStringList SET = words({ "ready", "language", "version:LOGIN" });
}

// A table-driven test: each row lists event words, the phase the flow must end in and all the
// effects it must ask for on the way. No scene or real clock is involved, as time passes only
// through the frame words.
class TstSplashFlow : public QObject
{
    Q_OBJECT

    template <typename E> static QString name(E e)
    {
        // fromType needs the enum to be registered with Qt's meta-object system. Names rather than
        // numbers let the rows stay plain text and make a failed comparison readable.
        return QString::fromLatin1(QMetaEnum::fromType<E>().valueToKey(int(e)));
    }

private Q_SLOTS:
    void sequences_data()
    {
        // The column names must match the QFETCH names in sequences(), and row() must stream its
        // values in this order.
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<QStringList>("effects"); // of the whole sequence, in order

        const QStringList none;
        auto row = [](const char *n, const QStringList &e, const char *phase, const QStringList &fx) {
            QTest::newRow(n) << e << QString::fromLatin1(phase) << fx;
        };

        // A valid token.
        row("valid token: the prize list after 1 s", words({ "token:1", "frame:500", "frame:499" }, SET), "Waiting",
            none);
        // 0.5 + 0.5 is exactly 1.0, so reaching the second is enough; the row above stops at 0.999
        // and still waits.
        row("valid token: leaves at 1 s", words({ "token:1", "frame:500", "frame:500" }, SET), "Leaving",
            words({ "CompleteLogin" }));
        row("leaves once", words({ "token:1", "frame:1000", "frame:16", "frame:16" }, SET), "Leaving",
            words({ "CompleteLogin" }));
        // The 5000 ms pass before the configuration is loaded and do not count; the 900 ms after
        // it fall short.
        row("the second counts from the tasks being done, not from the start",
            words({ "facebook", "line", "token:1", "language", "version:LOGIN", "frame:5000", "config", "frame:900" }),
            "Waiting", none);
        // Here the tasks are already done, so the 1200 ms count even though the token is still
        // unknown.
        row("frames before the token answer count toward the second",
            words({ "frame:1200", "token:1", "frame:16" }, SET), "Leaving", words({ "CompleteLogin" }));
        row("nothing during a transition", words({ "token:1", "frame:2000:transition" }, SET), "Waiting", none);
        row("a re-check makes the token unknown again", words({ "token:1", "recheck", "frame:2000" }, SET), "Waiting",
            none);
        row("Facebook not ready: no decision",
            words({ "line", "config", "language", "version:LOGIN", "token:1", "frame:3000" }), "Waiting", none);

        // Without a valid token.
        row("a social login stored: the login screen", words({ "token:0", "frame:1000:social" }, SET), "Leaving",
            words({ "ToLogin" }));
        row("no device key: the login screen", words({ "token:0", "frame:1000:nokey" }, SET), "Leaving",
            words({ "ToLogin" }));
        // The later frames must not ask for the login again while its answer is pending.
        row("a device key: one silent login", words({ "token:0", "frame:1000", "frame:16", "frame:16" }, SET),
            "RetryingLogin", words({ "RetryLogin" }));
        row("the silent login failed: the login screen, no second attempt",
            words({ "token:0", "frame:1000", "retryFailed", "frame:16", "frame:16" }, SET), "Leaving",
            words({ "RetryLogin", "ToLogin" }));
        // Success leaves without a CompleteLogin effect from the flow.
        row("the silent login succeeded", words({ "token:0", "frame:1000", "retrySucceeded", "frame:16" }, SET),
            "Leaving", words({ "RetryLogin" }));

        // The language and the version check come first.
        row("no language: asked once",
            words({ "ready", "version:LOGIN", "token:1", "frame:16", "frame:16", "frame:2000" }), "ChoosingLanguage",
            words({ "StartLanguage" }));
        row("language chosen: then the way out",
            words({ "ready", "version:LOGIN", "token:1", "frame:16", "language", "frame:1000" }), "Leaving",
            words({ "StartLanguage", "CompleteLogin" }));
        row("no version answer yet: waits", words({ "ready", "language", "token:1", "frame:3000" }), "Waiting", none);
        row("the version answer asks for the dialog",
            words({ "ready", "language", "version:SHOW", "token:1", "frame:16", "version:WAIT", "frame:3000" }),
            "Waiting", words({ "ShowUpdateDialog" }));
        // The 600 ms after the answer are less than a second, so the 500 ms spent with the dialog
        // open must count too: 16 + 500 + 600 = 1116.
        row("the optional update declined: the way out",
            words({ "ready", "language", "version:SHOW", "token:1", "frame:16", "version:WAIT", "frame:500",
                "version:LOGIN", "frame:600" }),
            "Leaving", words({ "ShowUpdateDialog", "CompleteLogin" }));
        row("leaving for the store decides nothing more",
            words({ "ready", "language", "version:SHOW", "token:1", "frame:16", "version:NONE", "frame:3000" }),
            "Waiting", words({ "ShowUpdateDialog" }));
        // ShowUpdateDialog must be absent although the version answer came before the frame.
        row("the dialog waits for the language", words({ "ready", "version:SHOW", "token:1", "frame:16" }),
            "ChoosingLanguage", words({ "StartLanguage" }));
    }
    void sequences()
    {
        QFETCH(QStringList, events);
        QFETCH(QString, phase);
        QFETCH(QStringList, effects);

        SplashFlow::Flow flow;
        QStringList seen;
        for (const QString &word : events)
            for (const Event &e : parse(word)) {
                const SplashFlow::Step step = SplashFlow::Next(flow, e);
                // Next() hands back the new state, so it must be stored before the next event;
                // otherwise each event would start from the initial flow.
                flow = step.flow;
                for (SplashFlow::Effect fx : step.effects)
                    seen << name(fx);
            }
        QCOMPARE(name(flow.phase), phase);
        // Comparing the whole list also catches an effect that is repeated, extra or out of order.
        QCOMPARE(seen, effects);
    }
};

QTEST_GUILESS_MAIN(TstSplashFlow)
#include "tst_splash_flow.moc"
