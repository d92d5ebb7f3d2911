// The system seam on Windows: every file name goes to the system in UTF-16 (the "W"
// functions), never through the ANSI code page, which cannot name every file.
#include "Platform.h"
#include "ProgramPath.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include <windows.h>

#include "TextFile.h"

namespace zemplo {

namespace {

std::wstring Wide(std::string_view utf8)
{
    const std::u16string text = Utf8ToUtf16(utf8);
    return std::wstring(text.begin(), text.end());
}

std::string Utf8(std::wstring_view wide) { return Utf16ToUtf8(std::u16string(wide.begin(), wide.end())); }

std::error_code LastError() { return std::error_code(int(::GetLastError()), std::system_category()); }

// Six letters or digits, different on every call and in every process: the tail of the
// name of a temporary file.
std::wstring UniqueTail()
{
    static std::atomic<std::uint64_t> counter{0};
    LARGE_INTEGER ticks{};
    ::QueryPerformanceCounter(&ticks);
    std::uint64_t x = std::uint64_t(ticks.QuadPart) ^ (std::uint64_t(::GetCurrentProcessId()) << 40) ^
                      (++counter * 0x9E3779B97F4A7C15u);
    // SplitMix64's finaliser spreads every input bit over the letters.
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    x ^= x >> 31;
    constexpr wchar_t letters[] = L"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::wstring tail;
    for (int i = 0; i < 6; ++i, x /= 62)
        tail.push_back(letters[x % 62]);
    return tail;
}

}  // namespace

std::filesystem::path ExecutablePath()
{
    std::wstring name(32768, L'\0');
    const DWORD n = ::GetModuleFileNameW(nullptr, name.data(), DWORD(name.size()));
    if (n == 0 || n >= name.size())
        return {};
    name.resize(n);
    return std::filesystem::path(name);
}

std::filesystem::path LinkTargetBytes(const std::filesystem::path&) { return {}; }

std::filesystem::path PathFromUtf8(std::string_view text) { return std::filesystem::path(Wide(text)); }

std::string PathToUtf8(const std::filesystem::path& path) { return Utf8(path.native()); }

std::FILE* OpenFile(const std::filesystem::path& path, const char* mode)
{
    return ::_wfopen(path.c_str(), Wide(mode).c_str());
}

std::optional<std::string> EnvironmentValue(const char* name)
{
    const std::wstring wideName = Wide(name);
    const DWORD size = ::GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (size == 0)
        return ::GetLastError() == ERROR_ENVVAR_NOT_FOUND ? std::nullopt : std::optional<std::string>("");
    std::wstring value(size, L'\0');
    const DWORD n = ::GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
    if (n >= size)
        return std::nullopt;  // changed in between
    value.resize(n);
    return Utf8(value);
}

// Windows has no access(W_OK) that tells the truth about folder permissions (a folder's
// read-only attribute does not stop writes; its access list does): a file is created and
// dropped at once.
bool FolderWritable(const std::filesystem::path& folder)
{
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return false;
    for (int attempt = 0; attempt < 10; ++attempt) {
        const std::wstring probe = (folder / (L".zemplo-write-test-" + UniqueTail())).native();
        const HANDLE file = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            ::CloseHandle(file);
            return true;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS)
            return false;
    }
    return false;
}

bool OwnedByUser(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found && !error;
}

namespace {

constexpr std::wstring_view TemporaryInfix = L".saving-";

bool Alphanumeric(wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

// Temporary files of our own naming that a killed save left behind. A save in progress keeps
// its temporary file open without sharing it, so deleting that one fails and it stays.
void RemoveStaleTemporaries(const std::filesystem::path& target)
{
    const std::wstring prefix = target.filename().native() + std::wstring(TemporaryInfix);
    std::error_code error;
    std::filesystem::directory_iterator entries(target.parent_path().empty() ? L"." : target.parent_path(), error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::wstring name = entries->path().filename().native();
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0 ||
            !std::all_of(name.begin() + std::ptrdiff_t(prefix.size()), name.end(), Alphanumeric))
            continue;
        if (entries->is_regular_file(error) && !entries->is_symlink(error))
            ::DeleteFileW(entries->path().c_str());
    }
}

bool WriteAll(HANDLE file, std::string_view bytes)
{
    while (!bytes.empty()) {
        const DWORD chunk = DWORD(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr))
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

}  // namespace

std::error_code ReplaceFileAtomically(const std::filesystem::path& target, std::string_view bytes)
{
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return std::make_error_code(std::errc::permission_denied);
    RemoveStaleTemporaries(target);

    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = target.native() + std::wstring(TemporaryInfix) + UniqueTail();
        // Not shared: another save's RemoveStaleTemporaries cannot delete it while it is written.
        file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    if (file == INVALID_HANDLE_VALUE)
        return LastError();
    const bool written = WriteAll(file, bytes) && ::FlushFileBuffers(file);
    std::error_code error = written ? std::error_code() : LastError();
    if (!::CloseHandle(file) && !error)
        error = LastError();
    if (!error && !::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = LastError();
    if (error)
        ::DeleteFileW(temporary.c_str());
    return error;
}

}  // namespace zemplo
