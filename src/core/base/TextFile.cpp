/*
 * Converts between UTF-8 and UTF-16, reads text files whose encoding is told from their bytes, and
 * saves files by handing the finished bytes to ReplaceFileAtomically. Both UTF-8 decoders run on
 * SequenceAt and AppendUtf16 and part ways on malformed input: Utf8ToUtf16 substitutes a
 * character, while DecodeUtf8 gives up, which tells ReadTextFile to try another encoding. Saved
 * text passes through Encode, whose leading mark ReadTextFile looks for first, so the two must
 * stay in step.
 */
#include "TextFile.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "Platform.h"

namespace zemplo {

namespace {

// The length of the valid UTF-8 sequence at the start of `bytes` and its code point; 0 when
// it is not one.
std::size_t SequenceAt(std::string_view bytes, char32_t& cp)
{
    // `bytes` must not be empty. On a result of 0, `cp` may hold a partial value that callers must
    // not use.
    const unsigned char b = static_cast<unsigned char>(bytes[0]);
    int extra;
    if (b < 0x80) {
        cp = b;
        return 1;
    }
    if ((b & 0xE0) == 0xC0) {
        cp = b & 0x1F;
        extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
        cp = b & 0x0F;
        extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
        cp = b & 0x07;
        extra = 3;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the input is invalid, and the loop below may index up to
    // `extra`.
    if (bytes.size() <= std::size_t(extra))
        return 0;
    for (int k = 1; k <= extra; ++k) {
        const unsigned char c = static_cast<unsigned char>(bytes[std::size_t(k)]);
        if ((c & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    // The smallest code point that needs `extra` continuation bytes; anything lower is an overlong
    // form. C0 80 decodes to 0, below 0x80, and is refused.
    static constexpr char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return std::size_t(extra) + 1;
}

void AppendUtf16(std::u16string& out, char32_t cp)
{
    // U+1F600 leaves 0xF600, whose upper bits 0x3D and lower ten bits 0x200 give the pair D83D
    // DE00.
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(char16_t(0xD800 + (cp >> 10)));
        out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(char16_t(cp));
    }
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view bytes)
{
    std::u16string out;
    // Enough for any input: one to three bytes become one unit, four bytes become two.
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        char32_t cp = 0;
        std::size_t length = SequenceAt(bytes, cp);
        // Skipping a single byte lets decoding resume at the next valid start: E2 82 41 gives
        // U+FFFD twice, then "A".
        if (length == 0) {
            cp = 0xFFFD;
            length = 1;
        }
        AppendUtf16(out, cp);
        bytes.remove_prefix(length);
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // The pair test comes first, so the branch below meets only unpaired halves. D83D DE00
        // gives 0x10000 + 0xF400 + 0x200 = U+1F600.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;  // a lone surrogate
        }
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::string ControlCharacterIn(std::string_view line)
{
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass, so multi-byte UTF-8 is not reported. A line ending left on the
        // line is: "\r" gives "0x0D".
        if ((byte < 0x20 && c != '\t') || byte == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", unsigned(byte));
            return hex;
        }
    }
    return {};
}

std::optional<std::u16string> DecodeUtf8(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        char32_t cp = 0;
        const std::size_t length = SequenceAt(bytes, cp);
        if (length == 0)
            return std::nullopt;
        AppendUtf16(out, cp);
        bytes.remove_prefix(length);
    }
    return out;
}

std::optional<std::u16string> ReadTextFile(const std::filesystem::path& path, std::size_t maxBytes)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes;
    char chunk[65536];
    // Reads no more than maxBytes: with 100000, one chunk of 65536 and one of 34464. The last read
    // of a shorter file sets the fail state but still delivers gcount() bytes, so they are
    // appended before the loop tests `in`, and only bad() counts as an error afterwards.
    while (bytes.size() < maxBytes && in) {
        in.read(chunk, std::streamsize(std::min(sizeof chunk, maxBytes - bytes.size())));
        bytes.append(chunk, std::size_t(in.gcount()));
    }
    if (in.bad())
        return std::nullopt;

    // 0xFF cannot occur in valid UTF-8, so testing for this mark first takes no UTF-8 file away
    // from the decoder below. Units are low byte first: 41 00 is "A".
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        std::u16string text;
        text.reserve(bytes.size() / 2);
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)  // an odd last byte is dropped
            text.push_back(char16_t(static_cast<unsigned char>(bytes[i]) |
                                    static_cast<unsigned char>(bytes[i + 1]) << 8));
        return text;
    }
    std::string_view content(bytes);
    if (content.substr(0, 3) == "\xEF\xBB\xBF")
        content.remove_prefix(3);
    // Plain ASCII and an empty file also end here, the latter as an empty text rather than
    // nullopt.
    if (auto utf8 = DecodeUtf8(content))
        return utf8;
    // Latin-1 code points equal their byte values, so this last resort cannot fail: a lone E9
    // becomes U+00E9. The unsigned loop variable prevents sign extension to 0xFFE9.
    std::u16string latin;
    latin.reserve(content.size());
    for (unsigned char c : content)
        latin.push_back(c);
    return latin;
}

namespace {

// Shifts fix the order as low byte first on any machine. An empty text still yields the two mark
// bytes.
std::string Encode(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(2 + 2 * text.size());
    bytes.push_back(char(0xFF));
    bytes.push_back(char(0xFE));
    for (char16_t c : text) {
        bytes.push_back(char(c & 0xFF));
        bytes.push_back(char(c >> 8));
    }
    return bytes;
}

}  // namespace

bool CreateEmptyTextFile(const std::filesystem::path& path)
{
    // An error_code converts to true on failure, hence the negation.
    return !WriteTextFileAtomically(path, u"");
}

namespace {

// The file a path finally names: a symbolic link is followed (relative links from their
// own folder), so that a save updates the file the link points to and keeps the link.
std::filesystem::path FinalTarget(std::filesystem::path path)
{
    std::error_code error;
    // The hop limit ends a cycle of links. The path returned is then still a link, which
    // WriteFileAtomically refuses.
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(path, error); ++hops) {
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error)
            break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

}  // namespace

std::error_code WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes)
{
    // Resolved before the replacement, because a rename onto a link would replace the link itself.
    const std::filesystem::path target = FinalTarget(path);
    // Only a file is ever replaced: never a device (a link to /dev/zero), a folder or a pipe.
    std::error_code status;
    // symlink_status does not follow links, so one left unresolved counts as existing and not
    // regular. A missing target passes and is created.
    if (std::filesystem::exists(std::filesystem::symlink_status(target, status)) &&
        !std::filesystem::is_regular_file(std::filesystem::symlink_status(target, status)))
        return std::make_error_code(std::errc::invalid_argument);
    return ReplaceFileAtomically(target, bytes);
}

std::error_code WriteTextFileAtomically(const std::filesystem::path& path, std::u16string_view text)
{
    return WriteFileAtomically(path, Encode(text));
}

namespace {

// Folds ASCII letters only, whatever the locale: "é" and "É" stay different.
char16_t FoldCase(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; }

bool SameTextIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    const auto same = [](char16_t x, char16_t y) { return FoldCase(x) == FoldCase(y); };
    // The sizes are compared first because std::equal reads as many units from `b` as `a` has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same);
}

}  // namespace

int ItemPosition(std::span<const std::u16string_view> items, std::u16string_view text)
{
    // With duplicates the first position wins.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (SameTextIgnoringCase(items[i], text))
            return int(i);
    return -1;
}

}  // namespace zemplo
