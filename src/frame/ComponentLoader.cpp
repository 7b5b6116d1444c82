/*
 * Turns a resource path into a QML component, and a component into a live root object. Both steps
 * rely on the engine held by AppEngine, so that must be set first; until then load gives nullptr.
 */
#include "frame/ComponentLoader.h"

#include "frame/AppEngine.h"
#include "log/Log.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>

std::unique_ptr<QQmlComponent> ComponentLoader::load(const QString &path, bool asynchronous)
{
    QQmlEngine *engine = AppEngine::engine();
    const QUrl url = AppEngine::assetUrl(path);
    if (!engine || url.isEmpty())
        return nullptr;
    return std::make_unique<QQmlComponent>(engine, url,
                                           asynchronous ? QQmlComponent::Asynchronous : QQmlComponent::PreferSynchronous);
}

QObject *ComponentLoader::create(QQmlComponent &component, QQuickItem *parent, const QMetaObject &type)
{
    QObject *obj = component.isReady() ? component.beginCreate(component.engine()->rootContext()) : nullptr;
    // A component that is still loading also ends up here; it has no errors yet, so nothing is
    // logged.
    if (!obj) {
        for (const auto &e : component.errors())
            qCWarning(lcFrame, "%s", qPrintable(e.toString()));
        return nullptr;
    }
    // The parents are set between beginCreate and completeCreate, so completion hooks run with the
    // item already in place.
    if (auto *item = qobject_cast<QQuickItem *>(obj); item && parent) {
        item->setParentItem(parent);
        item->setParent(parent);
    }
    component.completeCreate();
    if (!obj->metaObject()->inherits(&type)) {
        qCWarning(lcFrame, "%s: the root is not a %s", qPrintable(component.url().toString()), type.className());
        delete obj;
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(obj, QQmlEngine::CppOwnership);
    return obj;
}
