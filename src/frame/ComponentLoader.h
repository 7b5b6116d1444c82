#pragma once
// Loads the app's QML assets by resource path ("Catchova/Scenes/SceneSplash.qml") with the one
// app engine. Screens, dialogs, controller singletons and templates all come through here, so
// they are parented, owned and checked the same way.
#include <QMetaObject>
#include <QQmlComponent>
#include <QString>

#include <memory>

class QObject;
class QQuickItem;

namespace ComponentLoader {
// The asset's component, or nullptr when there is no engine or no such asset. An asynchronous
// one compiles on the loader thread: wait until it is no longer loading before creating.
std::unique_ptr<QQmlComponent> load(const QString &path, bool asynchronous = false);

// Creates the component's root under `parent` (its creation hook already sees its place), owned
// by C++. Warns and returns nullptr when the component has errors or its root is not a `type`.
QObject *create(QQmlComponent &component, QQuickItem *parent, const QMetaObject &type);

template <class T>
T *create(QQmlComponent &component, QQuickItem *parent = nullptr)
{
    return static_cast<T *>(create(component, parent, T::staticMetaObject));
}

// Loads synchronously and creates; nullptr when the asset is missing or fails.
template <class T>
T *create(const QString &path, QQuickItem *parent = nullptr)
{
    const std::unique_ptr<QQmlComponent> component = load(path);
    return component ? create<T>(*component, parent) : nullptr;
}
}
