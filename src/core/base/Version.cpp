/*
 * Packs the build's major and minor numbers into one 32-bit value and formats such a value as
 * text; the overload without an argument formats the program's own value.
 */
#include "Version.h"

#include "BuildVersion.h"

namespace zemplo {

std::uint32_t FileVersionMostSignificant()
{
    // A version component outside 0..65535 cannot be stored in a file version.
    constexpr long major = ZEMPLO_VERSION_MAJOR;
    constexpr long minor = ZEMPLO_VERSION_MINOR;
    if constexpr (major < 0 || major > 0xFFFF || minor < 0 || minor > 0xFFFF)
        return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(major) << 16 | static_cast<std::uint32_t>(minor);
}

std::string VersionText(std::uint32_t fileVersionMostSignificant)
{
    const std::string minor = std::to_string(fileVersionMostSignificant & 0xFFFFu);
    // Minor 2 has one digit and gets one zero; 123 gets none. The size test keeps the unsigned
    // subtraction from wrapping.
    const std::string padding(minor.size() < 2 ? 2 - minor.size() : 0, '0');
    return std::to_string(fileVersionMostSignificant >> 16) + "." + padding + minor;
}

std::string VersionText() { return VersionText(FileVersionMostSignificant()); }

}  // namespace zemplo
