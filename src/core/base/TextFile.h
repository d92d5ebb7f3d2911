#pragma once
// Text in files and between encodings: the settings file's UTF-16LE, UTF-8 of the command
// line, and a write that replaces a file only once the new one is complete.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace zemplo {

// UTF-8 to UTF-16 when the bytes are valid UTF-8 (no overlong forms, no surrogates); nothing otherwise.
std::optional<std::u16string> DecodeUtf8(std::string_view bytes);

// UTF-8 to UTF-16, each byte that starts no valid sequence read as U+FFFD, which no reader
// takes for a number.
std::u16string Utf8ToUtf16(std::string_view bytes);

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// The first control character of a line of plain text, tab aside (a byte below blank, or
// DEL), as "0xNN"; empty when there is none. The program's text files refuse such lines:
// UTF-16 has a NUL in every other byte, and "1\x001 1k" must not read as "1 1 1k".
std::string ControlCharacterIn(std::string_view line);

// The place of `text` in `items` counted from 0: the whole text, ASCII letter case ignored;
// -1 when it is none of them.
int ItemPosition(std::span<const std::u16string_view> items, std::u16string_view text);

// Reads a settings file: a UTF-16LE file with byte-order mark; without the mark the bytes
// are read as UTF-8 where they are valid UTF-8, else one character per byte. Returns
// nothing when the file cannot be read. At most `maxBytes` bytes are read.
std::optional<std::u16string> ReadTextFile(const std::filesystem::path& path,
                                           std::size_t maxBytes = std::size_t(-1));

// Creates a file holding just the UTF-16LE byte-order mark. False when it cannot.
bool CreateEmptyTextFile(const std::filesystem::path& path);

// Writes the bytes to a temporary file beside `path`, flushes it and renames it over `path`,
// so the old file stays whole until the new one is complete (a full disk, a kill). A link is
// written through to its target; a file without write permission is left as it is
// (permission denied), and anything but a file (a device, a folder) is never replaced.
// Returns what failed, or no error.
std::error_code WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// WriteFileAtomically of the byte-order mark and the text in UTF-16LE: what failed, or no error.
std::error_code WriteTextFileAtomically(const std::filesystem::path& path, std::u16string_view text);

}  // namespace zemplo
