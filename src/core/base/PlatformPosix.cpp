// The system seam on Linux and other POSIX systems.
#include "Platform.h"
#include "ProgramPath.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zemplo {

std::filesystem::path ExecutablePath()
{
#if defined(__linux__)
    return LinkTargetBytes("/proc/self/exe");
#else
    return {};
#endif
}

std::filesystem::path LinkTargetBytes(const std::filesystem::path& link)
{
    std::string name(4096, '\0');
    const ssize_t n = ::readlink(link.c_str(), name.data(), name.size());
    if (n <= 0 || std::size_t(n) >= name.size())
        return {};
    name.resize(std::size_t(n));
    return std::filesystem::path(name);
}

std::filesystem::path PathFromUtf8(std::string_view text) { return std::filesystem::path(std::string(text)); }

std::string PathToUtf8(const std::filesystem::path& path) { return path.string(); }

std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) { return std::fopen(path.c_str(), mode); }

std::optional<std::string> EnvironmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

bool FolderWritable(const std::filesystem::path& folder)
{
    std::error_code error;
    return std::filesystem::is_directory(folder, error) && ::access(folder.c_str(), W_OK) == 0;
}

bool OwnedByUser(const std::filesystem::path& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && info.st_uid == ::geteuid();
}

namespace {

bool WriteAll(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

// A file the user made read-only means "do not change": no write permission bit, or no
// right to write it (root may write anything, so the bits are asked as well).
bool ReadOnly(const std::filesystem::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return false;  // missing: created
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

// Distinct enough that no file of the user's is taken for one.
constexpr std::string_view TemporarySuffix = ".saving-XXXXXX";

// Temporary files of our own naming ("zemplo.ini.saving-AbC123") that a killed save left behind.
// A save in progress holds a lock on its temporary file, so only abandoned ones are removed.
void RemoveStaleTemporaries(const std::filesystem::path& target)
{
    const std::string prefix = target.filename().string() + std::string(TemporarySuffix.substr(0, TemporarySuffix.size() - 6));
    std::error_code error;
    std::filesystem::directory_iterator entries(target.parent_path().empty() ? "." : target.parent_path(), error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const bool ours = std::all_of(name.begin() + std::ptrdiff_t(prefix.size()), name.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        });
        if (!ours || !entries->is_regular_file(error) || entries->is_symlink(error))
            continue;
        const int fd = ::open(entries->path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(entries->path().c_str());
        ::close(fd);
    }
}

}  // namespace

std::error_code ReplaceFileAtomically(const std::filesystem::path& target, std::string_view bytes)
{
    const auto failed = [] { return std::error_code(errno ? errno : EIO, std::generic_category()); };
    if (ReadOnly(target))
        return std::make_error_code(std::errc::permission_denied);
    RemoveStaleTemporaries(target);

    std::string temporary = target.string() + std::string(TemporarySuffix);
    errno = 0;
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return failed();
    ::flock(fd, LOCK_EX);  // marks it as in use for RemoveStaleTemporaries of another save
    // The new file gets the old one's permissions, or those of any new file.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) {
        ::fchmod(fd, old.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    errno = 0;
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    const bool renamed = written && std::rename(temporary.c_str(), target.c_str()) == 0;
    const std::error_code error = renamed ? std::error_code() : failed();
    const bool closed = ::close(fd) == 0;
    if (!renamed) {
        std::remove(temporary.c_str());
        return error;
    }
    return closed ? std::error_code() : failed();
}

}  // namespace zemplo
