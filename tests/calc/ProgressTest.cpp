// The progress line of long runs: only on a terminal, counting up, cleared at the end.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "Progress.h"

namespace zemplo::cli {
namespace {

using namespace std::chrono_literals;

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = std::filesystem::temp_directory_path() /
               ("zemplo-progress-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        out = std::fopen(path.string().c_str(), "wb");
        ASSERT_NE(out, nullptr);
    }
    void TearDown() override
    {
        if (out)
            std::fclose(out);
        std::filesystem::remove(path);
    }
    std::string Written() const
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path path;
    std::FILE* out = nullptr;
};

TEST_F(ProgressTest, NothingWhereNoTerminalWatches)
{
    {
        Progress progress("levels", out, false, 0ms);
        progress.Set(0.5);
        std::this_thread::sleep_for(300ms);
    }
    std::fflush(out);
    EXPECT_EQ(Written(), "");
}

TEST_F(ProgressTest, ATerminalSeesTheShareDoneAndNoLineLeftAtTheEnd)
{
    {
        Progress progress("tolerance envelope", out, true, 0ms);
        progress.Set(0.425);
        // The line is rewritten four times a second; wait until the share is on it (the
        // first may come before Set and count seconds instead).
        for (int i = 0; i < 400 && Written().find("42 %") == std::string::npos; ++i)
            std::this_thread::sleep_for(50ms);
    }
    const std::string text = Written();
    EXPECT_EQ(text.substr(0, 33), "\rzemplo-calc: tolerance envelope ");
    EXPECT_NE(text.find("\rzemplo-calc: tolerance envelope 42 %"), std::string::npos) << text;
    // Cleared: blanks over the longest line, the cursor back at its start.
    const std::size_t longest = std::string("zemplo-calc: tolerance envelope 42 %").size();
    EXPECT_EQ(text.substr(text.size() - longest - 2), "\r" + std::string(longest, ' ') + "\r");
}

}  // namespace
}  // namespace zemplo::cli
