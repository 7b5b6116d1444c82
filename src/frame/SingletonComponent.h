#pragma once
// One long-lived instance per controller type, created on first use.
//
// The first object of T that comes to life is the instance; any later one deletes itself.
// Instance() with none alive loads "<app>/Singletons/<T>.qml" (then "Singletons/<T>.qml")
// so a build can configure the controller in an asset, else makes a bare T.
#include "frame/AppEngine.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace SingletonAssets {
inline QString folder() { return QStringLiteral("Catchova/Singletons/"); }
}

template <class T>
class SingletonComponent
{
public:
    bool IsDuplicate() const { return m_isDuplicate; }
    static T *Instance()
    {
        if (!s_instance && s_first)
            s_instance = static_cast<T *>(s_first);
        if (s_instance)
            return s_instance;
        auto &live = liveObjects();
        auto it = std::find_if(live.begin(), live.end(), [](SingletonComponent *o) { return !o->m_isDuplicate; });
        if (it != live.end()) {
            s_first = *it;
            s_instance = static_cast<T *>(*it);
            return s_instance;
        }
        const QString name = QString::fromLatin1(T::staticMetaObject.className());
        QObject *created = nullptr;
        if (QQmlEngine *engine = AppEngine::engine()) {
            const QStringList paths = {SingletonAssets::folder() + name + QStringLiteral(".qml"),
                                       QStringLiteral("Singletons/") + name + QStringLiteral(".qml")};
            for (const QString &path : paths) {
                const QUrl url = AppEngine::assetUrl(path);
                if (url.isEmpty())
                    continue;
                QQmlComponent component(engine, url);
                created = component.create();
                if (created && !qobject_cast<T *>(created)) {
                    delete created;
                    created = nullptr;
                }
                if (created)
                    break;
            }
        }
        if (!created)
            created = new T();
        created->setObjectName(name);
        QQmlEngine::setObjectOwnership(created, QQmlEngine::CppOwnership);
        return Instance();
    }

    static bool HasInstance() { return s_first != nullptr; }

protected:
    SingletonComponent()
    {
        // T is not constructed yet: remember the base, cast once it is complete.
        liveObjects().push_back(this);
        if (!s_first) {
            s_first = this;
        } else {
            // A second controller of the same kind: it removes itself once constructed.
            m_isDuplicate = true;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [this] {
                    auto &live = liveObjects();
                    if (std::find(live.begin(), live.end(), this) != live.end()) // not deleted meanwhile
                        static_cast<T *>(this)->deleteLater();
                },
                Qt::QueuedConnection);
        }
    }
    ~SingletonComponent()
    {
        auto &live = liveObjects();
        live.erase(std::remove(live.begin(), live.end(), this), live.end());
        if (s_first == this) {
            s_first = nullptr;
            s_instance = nullptr;
        }
    }

private:
    bool m_isDuplicate = false;
    static std::vector<SingletonComponent *> &liveObjects()
    {
        static std::vector<SingletonComponent *> objects;
        return objects;
    }
    static inline T *s_instance = nullptr;
    static inline SingletonComponent *s_first = nullptr;
};
