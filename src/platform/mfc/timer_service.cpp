/*
 * Runs periodic callbacks, either on one thread per timer or only when Fire is called.
 * ThreadTimerService maps ids to timers under m_Lock; Kill takes the entry out, sets stop, wakes
 * the thread and waits for it to end.
 */
#include "platform/mfc/timer_service.h"

#include <condition_variable>
#include <thread>

namespace VykPlatform {

// Shared by the map and the timer's thread, so it lives until both have let go; lock guards stop.
struct ThreadTimerService::Timer {
    std::mutex lock;
    std::condition_variable wake;
    bool stop = false;
    std::thread thread;
};

TimerService& TimerService::System() {
    static ThreadTimerService service;
    return service;
}

ThreadTimerService::ThreadTimerService() = default;

ThreadTimerService::~ThreadTimerService() {
    // The ids are copied first because Kill locks m_Lock itself and erases from the map.
    std::vector<unsigned> ids;
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        for (const auto& entry : m_Timers) {
            ids.push_back(entry.first);
        }
    }
    for (unsigned id : ids) {
        Kill(id);
    }
}

unsigned ThreadTimerService::Start(unsigned periodMs, Callback tick) {
    if (periodMs == 0) {
        return 0;
    }
    auto timer = std::make_shared<Timer>();
    const auto period = std::chrono::milliseconds(periodMs);
    timer->thread = std::thread([timer, period, tick = std::move(tick)] {
        auto deadline = std::chrono::steady_clock::now() + period;
        for (;;) {
            {
                std::unique_lock<std::mutex> guard(timer->lock);
                // True means stop was set, false that the deadline passed. The lock is released
                // before tick, so the callback can call Kill.
                if (timer->wake.wait_until(guard, deadline, [&] { return timer->stop; })) {
                    return;
                }
            }
            tick();
            // Counted from the last deadline, so callback time adds no drift: a 100 ms period with
            // 30 ms callbacks still ticks at 100, 200 and 300.
            deadline += period;
        }
    });
    std::lock_guard<std::mutex> guard(m_Lock);
    unsigned id = m_NextId++;
    m_Timers[id] = std::move(timer);
    return id;
}

void ThreadTimerService::Kill(unsigned id) {
    std::shared_ptr<Timer> timer;
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        auto it = m_Timers.find(id);
        if (it == m_Timers.end()) {
            return;
        }
        timer = it->second;
        // Erased under the lock, so a second Kill of the same id finds nothing and cannot join
        // twice.
        m_Timers.erase(it);
    }
    {
        std::lock_guard<std::mutex> guard(timer->lock);
        timer->stop = true;
    }
    timer->wake.notify_all();
    if (timer->thread.get_id() == std::this_thread::get_id()) {
        timer->thread.detach();  // killed from its own callback: it ends after the callback
    } else {
        // Waits for a running callback, so the caller must not hold a lock that the callback
        // needs.
        timer->thread.join();
    }
}

unsigned ManualTimerService::Start(unsigned periodMs, Callback tick) {
    if (periodMs == 0) {
        return 0;
    }
    unsigned id = m_NextId++;
    m_Running[id] = Entry{periodMs, std::move(tick)};
    m_Started.push_back(id);
    return id;
}

void ManualTimerService::Kill(unsigned id) {
    if (m_Running.erase(id) != 0) {
        m_Killed.push_back(id);
    }
}

bool ManualTimerService::Fire(unsigned id, int n) {
    for (int i = 0; i < n; ++i) {
        // Looked up again each round, as the last tick may have killed the timer: killed in the
        // second of three ticks gives false, in the third true.
        auto it = m_Running.find(id);
        if (it == m_Running.end()) {
            return false;
        }
        Callback tick = it->second.tick;  // the callback may kill its own timer
        tick();
    }
    return true;
}

unsigned ManualTimerService::PeriodOf(unsigned id) const {
    auto it = m_Running.find(id);
    return it == m_Running.end() ? 0 : it->second.periodMs;
}

} // namespace VykPlatform
