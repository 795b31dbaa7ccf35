#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace dayvell {

// Work on a thread of its own beside the window, which it may ask to stop. Destroying it, or
// starting other work, stops the work under way and waits for its thread. What the work posted to
// the window before that may still arrive: the window tells such results apart by a number of its
// own for each start.
class BackgroundTask {
public:
    BackgroundTask() = default;
    ~BackgroundTask() { stop(); }
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    // Runs `work` on a new thread, handing it the flag that asks it to stop.
    void start(std::function<void(const std::atomic<bool>& stop)> work)
    {
        stop();
        stop_ = false;
        thread_ = std::thread([this, work = std::move(work)] { work(stop_); });
    }

    // Asks the work to stop and waits for its thread.
    void stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }

private:
    std::thread thread_;
    std::atomic<bool> stop_{false};
};

}  // namespace dayvell
