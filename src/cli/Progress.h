#pragma once
// A sign of life on standard error for work that takes more than a second: a line that
// counts up (the percentage done, or the seconds gone where the share is not known), cleared
// when the work ends. Only a person watching a terminal sees it; a file or a pipe gets
// nothing, so scripts read standard error as before.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace zemplo::cli {

class Progress {
public:
    // `what` names the work ("tolerance envelope"). Nothing is shown unless `terminal` is
    // true and the work is still going after `delay`.
    explicit Progress(std::string what, std::FILE* out = stderr, bool terminal = IsTerminal(),
                      std::chrono::milliseconds delay = std::chrono::seconds(1));
    ~Progress();  // clears the line if one was shown
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // The share done, 0 ... 1; from any thread.
    void Set(double fraction) { fraction_.store(fraction, std::memory_order_relaxed); }

    static bool IsTerminal();

private:
    void Run(std::chrono::milliseconds delay);
    void Show(std::chrono::steady_clock::time_point start);

    std::string what_;
    std::FILE* out_;
    std::atomic<double> fraction_{-1.0};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::size_t shownWidth_ = 0;  // of the line written last; 0 while none is
    std::thread thread_;
};

}  // namespace zemplo::cli
