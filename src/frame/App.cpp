/*
 * Keeps the live Apps on a stack whose newest is the current one, and in each App a table of its
 * controllers by kind plus a frame driver made on demand. Plain objects come in through find and
 * adopt, singleton components through enlist and discharge. The destructor empties the table first
 * and drops the driver afterwards, and only then leaves the stack.
 */
#include "frame/App.h"

#include "frame/FrameDriver.h"

#include <algorithm>

namespace {

std::mutex g_stackMutex;
std::vector<App *> g_stack;             // live Apps, oldest first
std::atomic<App *> g_current{nullptr};  // g_stack.back(), read without the lock

} // namespace

App::App() : App(false) {}

App::App(bool lastResort)
{
    // The last-resort App stays off the stack, so current() switches to a real App as soon as one
    // is made.
    if (lastResort)
        return;
    std::lock_guard lock(g_stackMutex);
    g_stack.push_back(this);
    g_current.store(this, std::memory_order_release);
    m_onStack = true;
}

App *App::current()
{
    if (App *app = g_current.load(std::memory_order_acquire))
        return app;
    // Never deleted: whatever a tool made in it lives as long as the process did before.
    static App *lastResort = new App(true);
    return lastResort;
}

App::~App()
{
    // This App stays current while its controllers go, so what they call on the way out
    // (Instance(), the frame driver) is still theirs.
    for (;;) {
        // The search starts over after each deletion, because a destructor may remove other
        // objects or create new ones. Entries stand in order of first use, so kinds A, B, C go as
        // C, B, A.
        Entry *next = nullptr;
        {
            std::lock_guard lock(m_mutex);
            for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
                Entry &e = **it;
                if ((e.singleton && e.first) || (!e.singleton && e.object)) {
                    next = &e;
                    break;
                }
            }
        }
        if (!next)
            break;
        if (next->singleton) {
            // Its destructor discharges it, which clears `first`.
            SingletonBase *first = nullptr;
            {
                std::lock_guard lock(m_mutex);
                first = next->first;
                // Taken out of live as well as first, or singleton() could pick the dying object
                // again during its own destructor.
                next->live.erase(std::remove(next->live.begin(), next->live.end(), first), next->live.end());
                next->first = nullptr;
            }
            next->destroy(first);
        } else {
            void *object = nullptr;
            {
                std::lock_guard lock(m_mutex);
                // Emptied before the delete: if the destructor asks for this kind again, a new
                // object is made and a later pass deletes it too.
                std::swap(object, next->object);
            }
            next->del(object);
        }
    }
    {
        // Objects of a kind that still live (duplicates waiting for their deletion, objects
        // owned elsewhere) no longer report to this App.
        std::lock_guard lock(m_mutex);
        for (auto &e : m_entries)
            for (SingletonBase *o : e->live)
                o->m_app = nullptr;
    }
    // A loop, since anything that calls frameDriver() during the shutdown finds both pointers
    // empty and makes another driver.
    while (m_driver) {
        m_driverFast.store(nullptr, std::memory_order_release);
        std::unique_ptr<FrameDriver> driver = std::move(m_driver);
        driver->stopAuto();
        driver->shutdown();
        driver.reset();
    }
    if (m_onStack) {
        std::lock_guard lock(g_stackMutex);
        // Removed by value because Apps may go in any order: of A, B, C, deleting B leaves C
        // current, and deleting C then makes A current.
        g_stack.erase(std::remove(g_stack.begin(), g_stack.end(), this), g_stack.end());
        g_current.store(g_stack.empty() ? nullptr : g_stack.back(), std::memory_order_release);
    }
}

FrameDriver &App::frameDriver()
{
    // Asked for on every post, send and wait, from any thread.
    if (FrameDriver *driver = m_driverFast.load(std::memory_order_acquire))
        return *driver;
    std::lock_guard lock(m_mutex);
    // Checked again under the lock, as another thread may have made the driver since the load
    // above.
    if (!m_driver) {
        m_driver.reset(new FrameDriver);
        m_driverFast.store(m_driver.get(), std::memory_order_release);
    }
    return *m_driver;
}

// The caller must hold m_mutex. The returned pointer stays valid when m_entries grows, since the
// vector holds owning pointers and not the entries themselves.
App::Entry *App::entryLocked(const void *key)
{
    for (auto &e : m_entries)
        if (e->key == key)
            return e.get();
    return nullptr;
}

void *App::find(const void *key)
{
    std::lock_guard lock(m_mutex);
    Entry *e = entryLocked(key);
    return e ? e->object : nullptr;
}

// Objects are made without the lock, so two threads in get() can both arrive here; the later one
// has its object deleted and receives the first.
void *App::adopt(const void *key, void *made, void (*del)(void *))
{
    {
        std::lock_guard lock(m_mutex);
        Entry *e = entryLocked(key);
        if (!e) {
            m_entries.push_back(std::make_unique<Entry>());
            e = m_entries.back().get();
            e->key = key;
        }
        if (!e->object) {
            e->object = made;
            e->del = del;
            return made;
        }
    }
    // Its constructor asked for it already: the first one made stays.
    del(made);
    return find(key);
}

App::Entry &App::singletonEntryLocked(const void *key)
{
    if (Entry *e = entryLocked(key))
        return *e;
    m_entries.push_back(std::make_unique<Entry>());
    Entry &e = *m_entries.back();
    e.key = key;
    e.singleton = true;
    return e;
}

SingletonBase *App::singleton(const void *key)
{
    std::lock_guard lock(m_mutex);
    Entry *e = entryLocked(key);
    if (!e)
        return nullptr;
    if (!e->first) {
        auto it = std::find_if(e->live.begin(), e->live.end(), [](SingletonBase *o) { return !o->m_isDuplicate; });
        if (it != e->live.end())
            e->first = *it;
    }
    return e->first;
}

bool App::hasSingleton(const void *key)
{
    std::lock_guard lock(m_mutex);
    Entry *e = entryLocked(key);
    // Promotes no successor, so this can be false while singleton() would still yield an object.
    return e && e->first;
}

bool App::enlist(const void *key, SingletonBase *object, Destroy destroy)
{
    std::lock_guard lock(m_mutex);
    Entry &e = singletonEntryLocked(key);
    e.destroy = destroy;
    e.live.push_back(object);
    if (e.first)
        return false;
    e.first = object;
    return true;
}

void App::discharge(const void *key, SingletonBase *object)
{
    std::lock_guard lock(m_mutex);
    Entry *e = entryLocked(key);
    if (!e)
        return;
    // No successor is chosen here; the next singleton() call does that.
    e->live.erase(std::remove(e->live.begin(), e->live.end(), object), e->live.end());
    if (e->first == object)
        e->first = nullptr;
}

bool App::isEnlisted(const void *key, const SingletonBase *object)
{
    std::lock_guard lock(m_mutex);
    Entry *e = entryLocked(key);
    // Only addresses are compared, so the object asked about may already be destroyed.
    return e && std::find(e->live.begin(), e->live.end(), object) != e->live.end();
}
