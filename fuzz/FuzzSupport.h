#pragma once
// What the fuzz targets share: numbers and texts made from the fuzzer's bytes, a scratch
// folder for the readers that take a path, and the check that stops a run on a finding.

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

#include <signal.h>
#include <unistd.h>

namespace zemplo::fuzz {

// A property that must hold: a failure is a finding, reported with the fuzzer's input.
[[noreturn]] inline void Failed(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "\n%s:%d: property failed: %s\n", file, line, what);
    std::abort();
}
#define FUZZ_CHECK(condition) \
    ((condition) ? void(0) : ::zemplo::fuzz::Failed(#condition, __FILE__, __LINE__))

// Values that sit on the edges of the arithmetic, and the rest of the doubles by bit pattern
// (NaNs, infinities and denormals included).
inline double ConsumeDouble(FuzzedDataProvider& in)
{
    static constexpr double edges[] = {
        0.0, -0.0, 1.0, -1.0, 0.5, 5.0, 10.0, 100.0, 1000.0, 1e6, 1e12, 1e15, 1e-3, 1e-12, 999.9995, 1e300,
        1e308, -1e308, 1e-300, 1e-308, DBL_MAX, -DBL_MAX, DBL_MIN, DBL_TRUE_MIN, 9.223372036854775807e18,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN()};
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: return in.PickValueInArray(edges);
    case 1: return double(in.ConsumeIntegralInRange(-100000, 100000)) / 8.0;
    default: return std::bit_cast<double>(in.ConsumeIntegral<std::uint64_t>());
    }
}

// Bytes as UTF-16 code units, little-endian pairs: lone surrogates and NULs come through.
inline std::u16string RawUtf16(std::string_view bytes)
{
    std::u16string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(char16_t(std::uint8_t(bytes[i]) | std::uint8_t(bytes[i + 1]) << 8));
    return text;
}

// Bits for comparison: two NaNs with the same payload are the same value here.
inline bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }
inline bool SameValue(double a, double b) { return (std::isnan(a) && std::isnan(b)) || SameBits(a, b); }

// A folder of this process for files the code under test reads and writes; in memory
// where the machine has /dev/shm, since the settings writer syncs every file it writes.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::error_code error;
        std::filesystem::path base = "/dev/shm";
        if (!std::filesystem::is_directory(base, error))
            base = std::filesystem::temp_directory_path();
        RemoveAbandoned(base);
        path_ = base / (std::string(Prefix) + std::to_string(::getpid()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::filesystem::path File(const char* name) const { return path_ / name; }

private:
    static constexpr std::string_view Prefix = "zemplo-fuzz-";

    // Folders of runs that ended in a finding or a timeout, which exit without cleaning up.
    static void RemoveAbandoned(const std::filesystem::path& base)
    {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
            const std::string name = entry.path().filename().string();
            if (!name.starts_with(Prefix))
                continue;
            const std::string pid = name.substr(Prefix.size());
            if (!pid.empty() && pid.size() <= 9 && pid.find_first_not_of("0123456789") == std::string::npos &&
                ::kill(std::stoi(pid), 0) != 0 && errno == ESRCH)
                std::filesystem::remove_all(entry.path(), error);
        }
    }

    std::filesystem::path path_;
};

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    FUZZ_CHECK(out.good());
}

inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace zemplo::fuzz
