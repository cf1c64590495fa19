// Keeps a test that waits on something from hanging: once a limit that no
// answer at all comes near has passed, it runs an action, again every 50 ms
// until it is destroyed. What the action does (wake the waiting call, or end
// the process) is the test's own.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace watchdog {

// An answer that comes at all comes in milliseconds.
constexpr std::chrono::seconds kLimit{20};

class Watchdog {
public:
    explicit Watchdog(std::function<void()> overdue) : overdue(std::move(overdue)), thread([this] { Watch(); }) {}

    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }

    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    void Watch()
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (wake.wait_for(lock, kLimit, [this] { return stopping; }))
            return;
        do
            overdue();
        while (!wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return stopping; }));
    }

    const std::function<void()> overdue;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::thread thread;  // last: starts once the rest is made
};

}  // namespace watchdog
