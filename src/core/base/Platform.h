#pragma once
// What the core needs from the operating system, in one place: PlatformPosix.cpp for Linux
// and other POSIX systems, PlatformWindows.cpp for Windows. Everything above this seam works
// with std::filesystem::path for files and UTF-8 for text a user gave (the command line, the
// environment).

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace zemplo {

// A file name given as text. POSIX: its bytes as they are (a name need not be UTF-8).
// Windows: the UTF-8 read into the UTF-16 names the system keeps (an invalid byte as U+FFFD).
std::filesystem::path PathFromUtf8(std::string_view text);

// A path as UTF-8 for messages (POSIX: its bytes as they are).
std::string PathToUtf8(const std::filesystem::path& path);

// std::fopen of a path; on Windows through its UTF-16 name, so that any name opens.
std::FILE* OpenFile(const std::filesystem::path& path, const char* mode);

// The value of an environment variable in UTF-8; nothing when it is not set.
std::optional<std::string> EnvironmentValue(const char* name);

// Whether this process may create a file in the folder.
bool FolderWritable(const std::filesystem::path& folder);

// Whether the file or folder at `path` (a link itself, not its target) belongs to the user
// this process runs as: POSIX, its owner is the effective user. Windows keeps each user's
// files in their own profile and has no owner a program can rely on (an administrator's
// files belong to the group): there, whether it exists. False when it does not exist.
bool OwnedByUser(const std::filesystem::path& path);

// Writes the bytes to a temporary file beside `target`, flushes it and renames it over
// `target` (POSIX rename, Windows MoveFileExW): the old file stays whole until the new one is
// complete. A target without write permission (Windows: read-only) is left as it is
// (permission denied). Temporary files that a killed save left beside it are removed first.
std::error_code ReplaceFileAtomically(const std::filesystem::path& target, std::string_view bytes);

}  // namespace zemplo
