/*
 * Draws a progress line from a thread of its own while the owner works. The owner only stores a
 * fraction; the thread waits out the delay, then redraws every 250 ms until the destructor stops
 * it and blanks the line.
 */
#include "Progress.h"

#include <algorithm>
#include <cmath>

#include "CliPlatform.h"

namespace zemplo::cli {

Progress::Progress(std::string what, std::FILE* out, bool terminal, std::chrono::milliseconds delay)
    : what_(std::move(what)), out_(out)
{
    // With no terminal no thread starts, and the destructor has nothing to join.
    if (terminal)
        thread_ = std::thread([this, delay] { Run(delay); });
}

Progress::~Progress()
{
    if (!thread_.joinable())
        return;
    {
        // Set under the mutex, so the wake-up cannot fall between the thread's test of done_ and
        // its wait.
        const std::lock_guard lock(mutex_);
        done_ = true;
    }
    wake_.notify_all();
    thread_.join();
    if (shownWidth_ > 0) {
        std::fprintf(out_, "\r%*s\r", int(shownWidth_), "");
        std::fflush(out_);
    }
}

bool Progress::IsTerminal() { return StandardErrorIsTerminal(); }

void Progress::Run(std::chrono::milliseconds delay)
{
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock lock(mutex_);
    if (wake_.wait_for(lock, delay, [this] { return done_; }))
        return;
    do
        Show(start);
    while (!wake_.wait_for(lock, std::chrono::milliseconds(250), [this] { return done_; }));
}

void Progress::Show(std::chrono::steady_clock::time_point start)
{
    const double fraction = fraction_.load(std::memory_order_relaxed);
    std::string line = "zemplo-calc: " + what_ + " ";
    // Negative means that no share was ever set. Rounding down shows 0.999 as 99 %.
    if (fraction >= 0.0) {
        line += std::to_string(int(std::floor(std::min(fraction, 1.0) * 100.0))) + " %";
    } else {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
        line += std::to_string(seconds.count()) + " s";
    }
    // Blanks over the rest of a longer line before.
    const std::size_t width = line.size();
    if (width < shownWidth_)
        line.append(shownWidth_ - width, ' ');
    std::fprintf(out_, "\r%s", line.c_str());
    std::fflush(out_);
    // The widest line so far is kept, so the final blanking covers it all.
    shownWidth_ = std::max(shownWidth_, width);
}

}  // namespace zemplo::cli
