#pragma once
// Headless app fixture: one QML engine per process; per setUp a fresh application object
// (frame/App: scene manager, dialogs, request pipeline, frame driver, …) and a fresh window;
// virtual frames; waits for real peers keep frames behind the wall clock.
#include "frame/App.h"
#include "frame/CanvasScaler.h"
#include "dialogs/DialogLayer.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QStringList>

#include <functional>
#include <memory>

class QQmlEngine;

class AppHarness
{
public:
    // Once per test process: engine, QML types, isolated preference store.
    static QQmlEngine *engine();

    // A new application object and a new window with the UI canvas and the screen layer;
    // navigation starts empty.
    void setUp(QSize windowSize = {450, 975});
    // Deletes the screens, then ends the application object (its controllers, dialogs and
    // queued frame work), then the window.
    void tearDown();
    // A whole app's end: the named screens go first while the window still renders (so their
    // pictures' textures are freed by a frame), then the application object, the settings
    // override and the window.
    void tearDownApp(const QStringList &screens);
    App *app() const { return m_app.get(); }

    // A guest signs in as the app does (the login answer leaves the session cookie); the token is
    // stored and returned, empty when the login failed.
    QString signInAsGuest(const QString &uuid, const QString &loginKey);

    void step(double ms = 1000.0 / 60.0);
    void stepFor(double ms, double frameMs = 1000.0 / 60.0);
    // Frames until `pred` holds, for waits on real peers and on the app's reactions to them:
    // frames go no faster than the wall clock (virtual time never runs ahead of real time), and
    // the wait gives up once maxMs have passed in wall time and in frames. Waits on the app's own
    // timers alone step virtual time with stepFor.
    bool stepUntil(const std::function<bool()> &pred, double maxMs = 30000, double frameMs = 1000.0 / 60.0);
    // The same wait for code that steps frames its own way (no window, extra work per frame).
    static bool pacedUntil(const std::function<bool()> &pred, double maxMs, double frameMs,
                           const std::function<void(double)> &stepFrame);

    void resize(QSize size);
    QQuickItem *find(const QString &objectName) const;
    // A real mouse click at the centre of `item`.
    void click(QQuickItem *item);
    // The item's own rectangle in window pixels.
    static QRectF sceneRect(const QQuickItem *item);
    // The window's safe area as the platform (or the development inset) gives it.
    QRectF safeArea() const;
    // Whether `item` lies inside the safe area (half a pixel of slack).
    bool insideSafeArea(const QQuickItem *item) const;
    // Lays out and renders once, as a shown frame would.
    void settle();

    QQuickWindow *window() const { return m_window; }
    CanvasScaler *canvas() const { return m_canvas; }
    QQuickItem *screens() const { return m_screens; }
    QQuickItem *dialogLayer() const { return m_dialogs; }
    // A tap at a window point (e.g. on the click guard, away from any dialog card).
    void tapAt(QPoint windowPoint);

private:
    void waitForLoader();
    std::unique_ptr<App> m_app;
    QPointer<QQuickWindow> m_window;
    QPointer<CanvasScaler> m_canvas;
    QPointer<QQuickItem> m_screens;
    QPointer<DialogLayer> m_dialogs;
};
