// The chrome's parts that need no server: the safe-area fit and its development inset, the
// status bar's window flags, the contact page's path, and the side menu's page paths.
#include "AppHarness.h"
#include "chrome/Footer.h"
#include "chrome/SafeAreaCanvas.h"
#include "chrome/SafeAreaPlugin.h"
#include "chrome/SideMenu.h"
#include "chrome/StatusBarController.h"
#include "frame/DF.h"
#include "storage/Preferences.h"

#include <QTest>

// Tests the fixed rules of the chrome through tables and the parts with state through a live
// window. Anchors, inset parsing and page paths are compared as plain results, while the canvas
// and the status bar flags are watched as insets, window size and frames change. The development
// inset and the preferences are shared state: a test writes them before the call that reads them,
// and cleanup clears the inset. QMarginsF is declared as a metatype so that it can be a table
// column.
Q_DECLARE_METATYPE(QMarginsF)

class TstChromeParts : public QObject
{
    Q_OBJECT
    AppHarness h;

private Q_SLOTS:
    // The canvas test counts on this size: its 900 by 1950 canvas is exactly twice the window.
    void init() { h.setUp({450, 975}); }
    void cleanup()
    {
        // The inset lives in a shared instance, not in the harness, so without this it would shift
        // the layout of the next test.
        SafeAreaPlugin::Instance()->SetDevInsets({});
        h.tearDown();
    }

    // The panel's anchors: fractions of the screen, y from the bottom.
    void anchors_data()
    {
        // The safe rectangle is measured from the top left, while the expected anchors count y
        // from the bottom, so the top inset lowers max.y and the bottom inset raises min.y.
        QTest::addColumn<QRectF>("safe");
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<QPointF>("min");
        QTest::addColumn<QPointF>("max");
        QTest::newRow("whole portrait") << QRectF(0, 0, 400, 800) << QSizeF(400, 800) << QPointF(0, 0) << QPointF(1, 1);
        // Notch 80 on top, home indicator 40 at the bottom.
        QTest::newRow("notched portrait") << QRectF(0, 80, 400, 680) << QSizeF(400, 800) << QPointF(0, 0.05) << QPointF(1, 0.9);
        // Landscape: the bottom inset is not kept, the sides are.
        QTest::newRow("notched landscape") << QRectF(80, 0, 640, 380) << QSizeF(800, 400) << QPointF(0.1, 0) << QPointF(0.9, 1);
        // A screen without size cannot be divided by, so the anchors fall back to the full range.
        QTest::newRow("no screen") << QRectF() << QSizeF(0, 0) << QPointF(0, 0) << QPointF(1, 1);
    }
    void anchors()
    {
        QFETCH(QRectF, safe);
        QFETCH(QSizeF, screen);
        QFETCH(QPointF, min);
        QFETCH(QPointF, max);
        // For the notched portrait, 40 of 800 is left below the safe area, so min.y is 0.05, and
        // 80 above it makes max.y 1 - 80/800 = 0.9. In landscape x runs from 80/800 = 0.1 to
        // 720/800 = 0.9, while the 20 left at the bottom is ignored and min.y stays 0.
        const SafeAreaCanvas::Anchors a = SafeAreaCanvas::AnchorsFor(safe, screen);
        QCOMPARE(a.min, min);
        QCOMPARE(a.max, max);
    }

    // The text lists top, right, bottom, left, but QMarginsF takes left, top, right, bottom. So
    // "10,20,30,40" becomes QMarginsF(40, 10, 20, 30); its four different numbers would expose any
    // swapped sides.
    void parseInsets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QMarginsF>("margins");
        QTest::newRow("notch") << QStringLiteral("47,0,34,0") << true << QMarginsF(0, 47, 0, 34);
        QTest::newRow("spaces") << QStringLiteral(" 10, 20 ,30,40") << true << QMarginsF(40, 10, 20, 30);
        QTest::newRow("three") << QStringLiteral("1,2,3") << false << QMarginsF();
        QTest::newRow("negative") << QStringLiteral("-1,0,0,0") << false << QMarginsF();
        QTest::newRow("word") << QStringLiteral("a,0,0,0") << false << QMarginsF();
        // A well-formed number can still be refused for its size.
        QTest::newRow("huge") << QStringLiteral("4000,0,0,0") << false << QMarginsF();
    }
    void parseInsets()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QMarginsF, margins);
        const std::optional<QMarginsF> m = SafeAreaPlugin::ParseInsets(text);
        QCOMPARE(m.has_value(), valid);
        // Refused texts give an empty optional, which must not be dereferenced; the margins in
        // their table lines are only filler.
        if (valid)
            QCOMPARE(*m, margins);
    }

    // Desktop: the whole window is safe until a development inset says otherwise; the inset
    // turns with the window, and the fit runs only when something changed.
    void canvasFollowsTheInsetAndTheWindow()
    {
        auto *canvas = new SafeAreaCanvas(h.window()->contentItem());
        auto *panel = new QQuickItem(canvas);
        canvas->m_Panel = panel;
        canvas->setSize(QSizeF(900, 1950)); // twice the window: canvas units, not pixels
        canvas->UpdateSafeArea();
        QCOMPARE(canvas->InsetTop(), 0.0);
        QCOMPARE(canvas->InsetBottom(), 0.0);
        QCOMPARE(panel->size(), QSizeF(900, 1950));

        // Setting the inset refits the canvas at once, with no UpdateSafeArea call. Insets are in
        // window pixels and the canvas is twice as large, so 45 becomes 90 and 30 becomes 60,
        // which leaves the panel 1950 - 150 = 1800 high.
        SafeAreaPlugin::Instance()->SetDevInsets(QMarginsF(0, 45, 0, 30));
        QCOMPARE(canvas->InsetTop(), 90.0);
        QCOMPARE(canvas->InsetBottom(), 60.0);
        QCOMPARE(canvas->InsetLeft(), 0.0);
        QCOMPARE(panel->position(), QPointF(0, 90));
        QCOMPARE(panel->size(), QSizeF(900, 1950 - 150));

        // Neither inset nor size changes between these two calls, so the count of applied fits
        // must stand still.
        const int applied = canvas->AppliedCount();
        canvas->UpdateSafeArea();
        canvas->UpdateSafeArea();
        QCOMPARE(canvas->AppliedCount(), applied);

        // Turned: the notch is on the left, the home indicator on the right.
        h.resize({975, 450});
        // The canvas is resized by hand to keep the factor of two. The same inset, given for the
        // upright window, now yields 45 * 2 = 90 on the left and 30 * 2 = 60 on the right.
        canvas->setSize(QSizeF(1950, 900));
        QCOMPARE(canvas->InsetLeft(), 90.0);
        QCOMPARE(canvas->InsetRight(), 60.0);
        QCOMPARE(canvas->InsetTop(), 0.0);
        QCOMPARE(canvas->InsetBottom(), 0.0);
        QVERIFY(canvas->AppliedCount() > applied);
        // Takes the panel, its child, with it, before cleanup changes the inset again.
        delete canvas;
    }

    // The flags reach the window on the UI thread's next turn; the last request wins.
    void statusBarFlags()
    {
        // Show only records what to add and clear; the window's flags are read after the step,
        // which also empties the pending set.
        StatusBarController::Show();
        QCOMPARE(StatusBarController::PendingAdd(), StatusBarController::FLAG_FORCE_NOT_FULLSCREEN);
        QCOMPARE(StatusBarController::PendingClear(), StatusBarController::FLAG_FULLSCREEN);
        h.step();
        QCOMPARE(StatusBarController::DesktopFlags() & StatusBarController::FLAG_FORCE_NOT_FULLSCREEN, StatusBarController::FLAG_FORCE_NOT_FULLSCREEN);
        QCOMPARE(StatusBarController::DesktopFlags() & StatusBarController::FLAG_FULLSCREEN, 0);
        QCOMPARE(StatusBarController::PendingAdd(), 0);

        StatusBarController::Hide();
        h.step();
        QCOMPARE(StatusBarController::DesktopFlags() & StatusBarController::FLAG_FULLSCREEN, StatusBarController::FLAG_FULLSCREEN);
        QCOMPARE(StatusBarController::DesktopFlags() & StatusBarController::FLAG_FORCE_NOT_FULLSCREEN, 0);

        // The window is fullscreen at this point, so ending on Show has to change both flags. Had
        // the Hide in between won, FLAG_FULLSCREEN would still be set.
        StatusBarController::Show();
        StatusBarController::Hide();
        StatusBarController::Show();
        h.step();
        QCOMPARE(StatusBarController::DesktopFlags() & StatusBarController::FLAG_FULLSCREEN, 0);
        QCOMPARE(StatusBarController::DesktopFlags() & StatusBarController::FLAG_FORCE_NOT_FULLSCREEN, StatusBarController::FLAG_FORCE_NOT_FULLSCREEN);
    }

    void contactPagePath_data()
    {
        QTest::addColumn<int>("booth");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QString>("path");
        QTest::newRow("no booth") << -1 << QString() << QStringLiteral("/inquiry/index");
        QTest::newRow("booth 15 branch 2") << 15 << QStringLiteral("2") << QStringLiteral("/inquiry/index/15/2");
        QTest::newRow("booth without branch") << 15 << QString() << QStringLiteral("/inquiry/index/15");
        // Without a booth a branch would read as one.
        QTest::newRow("branch without booth") << -1 << QStringLiteral("2") << QStringLiteral("/inquiry/index");
        // A branch stays one path element.
        QTest::newRow("branch with slash") << 7 << QStringLiteral("A/../x?y#z") << QStringLiteral("/inquiry/index/7/A%2F..%2Fx%3Fy%23z");
    }
    void contactPagePath()
    {
        QFETCH(int, booth);
        QFETCH(QString, branch);
        QFETCH(QString, path);
        // ContactPagePath takes no arguments and reads booth and branch from the preferences, so
        // both are written for every table line, including the -1 and the empty branch that mean
        // none is chosen.
        Preferences::SetInt(DF::PREFS_KEY_BOOTH_ID, booth);
        Preferences::SetString(DF::PREFS_KEY_BOOTH_BRANCH, branch);
        // The slash, question mark and hash in a branch must come out as %2F, %3F and %23; left
        // raw they would add path elements or start a query or fragment.
        QCOMPARE(Footer::ContactPagePath(), path);
    }

    void sideMenuPaths()
    {
        // Bgm and Language open no web page, so their path is empty.
        const QList<std::pair<SideMenu::Entry, QString>> expected = {
            {SideMenu::MyPage, QStringLiteral("/users#account")}, {SideMenu::SMSCheck, QStringLiteral("/smsCheck")},
            {SideMenu::Tickets, QStringLiteral("/tickets2")}, {SideMenu::Points, QStringLiteral("/users/coupon_point")},
            {SideMenu::Deliver, QStringLiteral("/users/delivery")}, {SideMenu::DigitalGift, QStringLiteral("/users/digital_gifts")},
            {SideMenu::Ranking, QStringLiteral("/rankings")}, {SideMenu::Notices, QStringLiteral("/notices")},
            {SideMenu::Userguide, QStringLiteral("/pages/about")}, {SideMenu::Inquiry, QStringLiteral("/inquiry")},
            {SideMenu::Bgm, QString()}, {SideMenu::Language, QString()}};
        for (const auto &[entry, path] : expected)
            QCOMPARE(SideMenu::PathFor(entry), path);
    }
};

QTEST_MAIN(TstChromeParts)
#include "tst_chrome_parts.moc"
