#pragma once
// The running program's own file, as the system names it (implemented with the system seam,
// PlatformPosix.cpp and PlatformWindows.cpp).

#include <filesystem>

namespace zemplo {

// The executable's path, taken from the system as it stands (on Linux the bytes of
// /proc/self/exe, whatever their encoding; on Windows the module's UTF-16 name), never
// through a text conversion that could come back empty. Empty when it cannot be found.
std::filesystem::path ExecutablePath();

// The target of a symbolic link as its bytes; empty when it is none (and always on Windows).
// (Linux reads the executable through /proc/self/exe this way.)
std::filesystem::path LinkTargetBytes(const std::filesystem::path& link);

}  // namespace zemplo
