#pragma once
// One long-lived instance per controller type in each application object (frame/App), created
// on first use and deleted with its App.
//
// The first object of T that comes to life in an App is its instance; any later one deletes
// itself. Instance() with none alive loads "<app>/Singletons/<T>.qml" (then "Singletons/<T>.qml")
// so a build can configure the controller in an asset, else makes a bare T.
#include "frame/App.h"
#include "frame/ComponentLoader.h"

#include <QCoreApplication>
#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <memory>

namespace SingletonAssets {
inline QString folder() { return QStringLiteral("Catchova/Singletons/"); }
}

template <class T>
class SingletonComponent : public SingletonBase
{
public:
    bool IsDuplicate() const { return m_isDuplicate; }
    // The current App's instance.
    static T *Instance()
    {
        App *app = App::current();
        if (SingletonBase *found = app->singleton(key()))
            return fromBase(found);
        const QString name = QString::fromLatin1(T::staticMetaObject.className());
        T *created = nullptr;
        const QString paths[] = {SingletonAssets::folder() + name + QStringLiteral(".qml"),
                                 QStringLiteral("Singletons/") + name + QStringLiteral(".qml")};
        for (const QString &path : paths) {
            if ((created = ComponentLoader::create<T>(path)))
                break;
        }
        if (!created) {
            created = new T();
            QQmlEngine::setObjectOwnership(created, QQmlEngine::CppOwnership);
        }
        created->setObjectName(name);
        return fromBase(app->singleton(key()));
    }

    static bool HasInstance() { return App::current()->hasSingleton(key()); }

protected:
    SingletonComponent()
    {
        // T is not constructed yet: the App keeps the base and casts once it is asked.
        m_app = App::current();
        if (!m_app->enlist(key(), this, &destroy)) {
            // A second controller of the same kind: it removes itself once constructed.
            m_isDuplicate = true;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [this, alive = std::weak_ptr<void>(m_alive)] {
                    if (!alive.expired()) // not deleted meanwhile
                        static_cast<T *>(this)->deleteLater();
                },
                Qt::QueuedConnection);
        }
    }
    ~SingletonComponent()
    {
        if (m_app)
            m_app->discharge(key(), this);
    }

private:
    // The type's meta-object: one address per T in every build. (A function-local constant was
    // folded into one object for every T in the optimised build, so each kind answered another's
    // instance.)
    static const void *key() { return &T::staticMetaObject; }
    static T *fromBase(SingletonBase *b) { return b ? static_cast<T *>(static_cast<SingletonComponent *>(b)) : nullptr; }
    static void destroy(SingletonBase *b) { delete fromBase(b); }
    std::shared_ptr<void> m_alive = std::make_shared<char>(0);
};
