/*
 * Sends all progress output through one process-wide Run, reached through TheRun. Say prints and
 * flushes under its mutex and stamps the time of the last line. StillAtWork and NoLongerAtWork set
 * or clear the activity text. A heartbeat thread, started the first time the activity is
 * non-empty, wakes once a second. It prints a still-at-work line when an activity is set and
 * nothing has been said for kQuietSeconds. The Run is a function-local static, so its destructor
 * stops and joins the thread at exit.
 */
#include "Progress.h"

#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <thread>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point then)
{
    return std::chrono::duration<double>(Clock::now() - then).count();
}

// The run's clock, what it is at work on, and the thread that speaks up when
// it has been quiet.
class Run {
public:
    ~Run()
    {
        {
            // Setting stopping under the lock before notifying means the thread either sees it
            // before it waits or is woken by notify_all.
            const std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        if (heartbeat.joinable())
            heartbeat.join();
    }

    void Said()
    {
        lastLine = Clock::now();
    }

    // Called with the mutex held. An empty text clears the activity but leaves the thread running.
    void AtWork(const std::string& what)
    {
        activity = what;
        if (!activity.empty() && !heartbeat.joinable())
            heartbeat = std::thread(&Run::SpeakWhenQuiet, this);
    }

    std::mutex mutex;  // held around every line printed and every field
    const Clock::time_point start = Clock::now();

private:
    void SpeakWhenQuiet()
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (!stopping) {
            wake.wait_for(lock, std::chrono::seconds(1));
            // Checked after every wake, because wait_for also returns on timeout. The heartbeat's
            // own line resets the quiet time through Said, so one long frame gives a line about
            // every 15 s.
            if (stopping || activity.empty() || SecondsSince(lastLine) < kQuietSeconds)
                continue;
            std::printf("  ... still at work: %s (%.0f s into the run)\n", activity.c_str(), SecondsSince(start));
            std::fflush(stdout);
            Said();
        }
    }

    Clock::time_point lastLine = start;
    std::string activity;
    bool stopping = false;
    std::condition_variable wake;
    std::thread heartbeat;
};

Run& TheRun()
{
    static Run run;
    return run;
}

}  // namespace

void Say(const char* format, ...)
{
    Run& run = TheRun();
    const std::lock_guard<std::mutex> lock(run.mutex);
    std::va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
    std::fflush(stdout);
    run.Said();
}

void StillAtWork(const std::string& what)
{
    Run& run = TheRun();
    const std::lock_guard<std::mutex> lock(run.mutex);
    run.AtWork(what);
}

void NoLongerAtWork()
{
    Run& run = TheRun();
    const std::lock_guard<std::mutex> lock(run.mutex);
    run.AtWork("");
}

double SecondsIntoRun()
{
    return SecondsSince(TheRun().start);
}

}  // namespace bench
