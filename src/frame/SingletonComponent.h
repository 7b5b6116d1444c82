#pragma once
// One long-lived instance per controller type, created on first use.
//
// The first object of T that comes to life is the instance; any later one deletes itself.
// Instance() with none alive loads "<app>/Singletons/<T>.qml" (then "Singletons/<T>.qml")
// so a build can configure the controller in an asset, else makes a bare T.
#include "frame/ComponentLoader.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>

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
