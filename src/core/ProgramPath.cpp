/*
 * Asks the operating system where the running program's file lies, and gives an empty path when
 * that fails or the platform has no branch here.
 */
#include "ProgramPath.h"

#include <string>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace zemplo {

std::filesystem::path ExecutablePath()
{
#if defined(_WIN32)
    std::wstring name(32768, L'\0');
    const DWORD n = ::GetModuleFileNameW(nullptr, name.data(), DWORD(name.size()));
    if (n == 0 || n >= name.size())
        return {};
    name.resize(n);
    return std::filesystem::path(name);
#elif defined(__linux__)
    return LinkTargetBytes("/proc/self/exe");
#else
    return {};
#endif
}

std::filesystem::path LinkTargetBytes(const std::filesystem::path& link)
{
#if defined(_WIN32)
    (void)link;
    return {};
#else
    std::string name(4096, '\0');
    const ssize_t n = ::readlink(link.c_str(), name.data(), name.size());
    // readlink cuts a long target silently, so a count of 4096 may mean a truncated path and is
    // refused.
    if (n <= 0 || std::size_t(n) >= name.size())
        return {};
    name.resize(std::size_t(n));
    return std::filesystem::path(name);
#endif
}

}  // namespace zemplo
