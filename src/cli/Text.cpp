#include "Text.h"

#include "TextFile.h"

namespace zemplo::cli {

std::u16string ToUtf16(std::string_view utf8) { return Utf8ToUtf16(utf8); }

std::string ToUtf8(std::u16string_view utf16) { return Utf16ToUtf8(utf16); }

std::string LowerAscii(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return lower;
}

std::string_view TrimLeadingBlanks(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    return text;
}

std::string Quoted(std::string_view text)
{
    // Messages go to a terminal: control characters of a binary file are shown as '?',
    // and a long text is cut (a broken last character becomes U+FFFD).
    constexpr std::size_t Longest = 60;
    const bool cut = text.size() > Longest;
    std::string quoted = "\"";
    for (const char c : ToUtf8(ToUtf16(text.substr(0, Longest))))
        quoted += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
    return quoted + (cut ? "...\"" : "\"");
}

}  // namespace zemplo::cli
