#pragma once
// The application object: it owns the long-lived controllers of one run of the app (scene
// manager, request pipeline, dialogs, the frame driver, the chosen prize, …). Each controller's
// Instance() answers the current App's, so a test that wants a clean start makes a fresh App
// instead of clearing globals. The controllers go with their App, newest first, and the frame
// driver last, so whatever they cancel on the way out still has its driver.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class App;
class FrameDriver;

// What an App keeps of each object of a SingletonComponent<T> (frame/SingletonComponent.h).
class SingletonBase
{
protected:
    SingletonBase() = default;
    ~SingletonBase() = default;
    App *m_app = nullptr;       // the App it enlisted with; null once that App is gone
    bool m_isDuplicate = false; // a later object of a kind that already has its instance
    friend class App;
};

class App
{
public:
    App();
    ~App();
    App(const App &) = delete;
    App &operator=(const App &) = delete;

    // The newest App still alive, from any thread. With none, one that lasts for the rest of
    // the process (tools and tests that never make their own).
    static App *current();

    FrameDriver &frameDriver();

    // This App's one T, made by `make` on first use and deleted with the App.
    template <class T, class Make>
    T &get(Make make)
    {
        const void *key = keyOf<T>();
        if (void *found = find(key))
            return *static_cast<T *>(found);
        // Made outside the lock: T's constructor may ask for other controllers.
        T *made = make();
        return *static_cast<T *>(adopt(key, made, [](void *p) { delete static_cast<T *>(p); }));
    }
    template <class T>
    T &get()
    {
        return get<T>([] { return new T; });
    }

    // The SingletonComponent side. `key` names the kind.
    using Destroy = void (*)(SingletonBase *);
    // The kind's instance; with none, the oldest live object that is not a duplicate becomes it.
    SingletonBase *singleton(const void *key);
    bool hasSingleton(const void *key);
    // A new object of the kind; true when it became the instance.
    bool enlist(const void *key, SingletonBase *object, Destroy destroy);
    void discharge(const void *key, SingletonBase *object);
    bool isEnlisted(const void *key, const SingletonBase *object);

private:
    template <class T>
    static const void *keyOf()
    {
        static const char one = 0; // one per T
        return &one;
    }
    struct Entry {
        const void *key = nullptr;
        // A plain object from get(): deleted with `del`.
        void *object = nullptr;
        void (*del)(void *) = nullptr;
        // A SingletonComponent kind: its instance is deleted with `destroy`.
        bool singleton = false;
        SingletonBase *first = nullptr;
        std::vector<SingletonBase *> live;
        Destroy destroy = nullptr;
    };
    explicit App(bool lastResort);
    void *find(const void *key);
    void *adopt(const void *key, void *made, void (*del)(void *));
    Entry *entryLocked(const void *key);
    Entry &singletonEntryLocked(const void *key);

    std::recursive_mutex m_mutex;
    std::vector<std::unique_ptr<Entry>> m_entries; // in order of first use
    std::unique_ptr<FrameDriver> m_driver;
    std::atomic<FrameDriver *> m_driverFast{nullptr}; // m_driver, for the lock-free way in
    bool m_onStack = false;
};
