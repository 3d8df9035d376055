#pragma once
// Periodic timers for acquisition ticks.
//
// [x] periodic timers of whole milliseconds, each on a thread of its own that sleeps to
//     absolute deadlines (start + n x period), so ticks do not drift with the callback's time
// [x] killing a timer waits for a running callback to finish (except from the callback itself)
// [x] a manual service for tests: ticks happen only when the test fires them
// [ ] timer resolution settings and one-shot timers: nothing here uses them
//
// A refused start (period 0) returns id 0, as the system's timers answer.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace VykPlatform {

class TimerService {
public:
    using Callback = std::function<void()>;
    virtual ~TimerService() = default;
    // Starts a periodic timer; its id, or 0 when refused.
    virtual unsigned Start(unsigned periodMs, Callback tick) = 0;
    // Stops the timer; an unknown id or 0 does nothing.
    virtual void Kill(unsigned id) = 0;

    // The process's thread-based service.
    static TimerService& System();
};

class ThreadTimerService : public TimerService {
public:
    ThreadTimerService();
    ~ThreadTimerService() override;
    unsigned Start(unsigned periodMs, Callback tick) override;
    void Kill(unsigned id) override;

private:
    struct Timer;
    std::mutex m_Lock;
    std::map<unsigned, std::shared_ptr<Timer>> m_Timers;
    unsigned m_NextId = 1;
};

// Ticks only when the test says so; records starts and kills.
class ManualTimerService : public TimerService {
public:
    unsigned Start(unsigned periodMs, Callback tick) override;
    void Kill(unsigned id) override;
    // Calls the timer's callback n times; false when the timer is not running.
    bool Fire(unsigned id, int n = 1);
    bool IsRunning(unsigned id) const { return m_Running.count(id) != 0; }
    std::size_t RunningCount() const { return m_Running.size(); }
    unsigned PeriodOf(unsigned id) const;

    std::vector<unsigned> m_Started;  // ids in start order
    std::vector<unsigned> m_Killed;   // ids in kill order

private:
    struct Entry {
        unsigned periodMs;
        Callback tick;
    };
    std::map<unsigned, Entry> m_Running;
    unsigned m_NextId = 1;
};

} // namespace VykPlatform
