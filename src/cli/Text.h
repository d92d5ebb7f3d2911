#pragma once
// Conversions between the command line's UTF-8 and the UTF-16 the core reads.

#include <string>
#include <string_view>

namespace zemplo::cli {

// Invalid UTF-8 (a binary file, a stray byte in an argument) becomes U+FFFD, which no
// reader takes for a number, so it fails where a wrong character would.
std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);

// ASCII letters lowered, everything else kept: names match whatever their case.
std::string LowerAscii(std::string_view text);

// `text` without blanks at its start.
std::string_view TrimLeadingBlanks(std::string_view text);

// `text` within double quotes, for messages.
std::string Quoted(std::string_view text);

}  // namespace zemplo::cli
