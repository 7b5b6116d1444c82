/*
 * Builds the crane controls and their camera under a test item, and turns finger numbers and
 * points into touch events on a window. m_down keeps the last point of each finger held down;
 * press, move and release each send one event from it, listing the other fingers as stationary.
 * make comes first, and destroy drops the fingers without lifting them, so releaseAll belongs
 * before it.
 */
#include "CraneRig.h"

#include "frame/ComponentLoader.h"
#include "frame/Environment.h"

#include <QPointingDevice>
#include <QTest>

namespace {
QPointingDevice *touchScreen()
{
    // One device for the whole process, so a finger's press, move and release come from the same
    // screen.
    static QPointingDevice *device = QTest::createTouchDevice();
    return device;
}
}

bool CraneRig::make(QQuickItem *parent)
{
    // As the app runs: touch moves are delivered as they come (the lever's new direction goes
    // out from the touch handler), not held for the next frame.
    if (!qEnvironmentVariableIsSet("QML_NO_TOUCH_COMPRESSION"))
        qputenv("QML_NO_TOUCH_COMPRESSION", "1");
    m_camera = new CameraController(parent);
    m_sets = ComponentLoader::create<CraneControllers>(Environment::Instance()->AssetPath(QStringLiteral("Templates/CraneControls.qml")), parent);
    if (!m_sets)
        return false;
    m_sets->setSize(parent->size());
    // m_sets is the context object, so the connection ends with it and the captured pointer is not
    // used afterwards.
    QObject::connect(parent, &QQuickItem::widthChanged, m_sets, [s = m_sets.data(), parent] { s->setWidth(parent->width()); });
    QObject::connect(parent, &QQuickItem::heightChanged, m_sets, [s = m_sets.data(), parent] { s->setHeight(parent->height()); });
    return m_sets->All().size() == 4;
}

void CraneRig::destroy()
{
    delete m_sets;
    delete m_camera;
    m_down.clear();
}

QPointF CraneRig::scenePoint(QQuickItem *item, std::optional<QPointF> local)
{
    return item->mapToScene(local.value_or(QPointF(item->width() / 2, item->height() / 2)));
}

void CraneRig::press(QQuickWindow *w, int finger, QPointF p)
{
    auto seq = QTest::touchEvent(w, touchScreen());
    for (auto it = m_down.cbegin(); it != m_down.cend(); ++it)
        seq.stationary(it.key());
    // Recorded after the loop, so the new finger is not also listed as stationary.
    m_down[finger] = p.toPoint();
    seq.press(finger, p.toPoint(), w);
}

void CraneRig::move(QQuickWindow *w, int finger, QPointF p)
{
    auto seq = QTest::touchEvent(w, touchScreen());
    for (auto it = m_down.cbegin(); it != m_down.cend(); ++it)
        if (it.key() != finger)
            seq.stationary(it.key());
    m_down[finger] = p.toPoint();
    seq.move(finger, p.toPoint(), w);
}

void CraneRig::release(QQuickWindow *w, int finger)
{
    if (!m_down.contains(finger))
        return;
    auto seq = QTest::touchEvent(w, touchScreen());
    for (auto it = m_down.cbegin(); it != m_down.cend(); ++it)
        if (it.key() != finger)
            seq.stationary(it.key());
    // take gives the lift the finger's last point and forgets it, which is also what ends the loop
    // in releaseAll.
    seq.release(finger, m_down.take(finger), w);
}

void CraneRig::releaseAll(QQuickWindow *w)
{
    while (!m_down.isEmpty())
        release(w, m_down.firstKey());
}
