#pragma once
#include <cstdint>
#include <string>

namespace zemplo {

// The most significant 32 bits of the program's file version: major << 16 | minor.
// All bits set when the program carries no readable version.
std::uint32_t FileVersionMostSignificant();

// "major.minor" with the minor number padded to two digits: 1.2 -> "1.02", 2.123 -> "2.123".
std::string VersionText(std::uint32_t fileVersionMostSignificant);
std::string VersionText();

}  // namespace zemplo
