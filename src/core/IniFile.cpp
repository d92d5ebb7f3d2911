/*
 * Reads, edits and writes settings text while keeping comments, blank lines and unknown entries as
 * they were. Parse stores each raw line under its section and indexes only the keys, Read and
 * Write go through those indexes, and Text joins the lines again. The file functions turn bytes
 * into UTF-16 and back: reading accepts several encodings, while writing produces UTF-16 with a
 * byte order mark and replaces the old file by a rename.
 */
#include "IniFile.h"

#include <cstdio>
#include <fstream>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zemplo {

namespace {

constexpr char16_t Bom = 0xFEFF;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view Trim(std::u16string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Names are compared without regard to ASCII case, as the settings' names are ASCII.
std::u16string Fold(std::u16string_view s)
{
    std::u16string folded(Trim(s));
    for (char16_t& c : folded)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    return folded;
}

}  // namespace

// Keys map to positions in lines, so the position is taken before the line is appended. Lines
// without a key are kept only for Text.
void IniFile::AddLine(Section& section, Line line)
{
    if (!line.key.empty())
        section.keys.try_emplace(line.key, section.lines.size());  // the first one counts
    section.lines.push_back(std::move(line));
}

IniFile IniFile::Parse(std::u16string_view text)
{
    IniFile ini;
    // Section 0 collects the lines ahead of the first header. It is not entered in sectionIndex_,
    // so Read does not find its keys, but Text still writes them back.
    ini.sections_.emplace_back();
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of(u"\r\n", pos);
        if (end == std::u16string_view::npos)
            end = text.size();
        const std::u16string_view raw = text.substr(pos, end - pos);
        pos = end;
        // CR, LF and the pair CR LF each end one line, so "a", CR, LF, "b" gives two lines and no
        // empty one between them.
        if (pos < text.size() && text[pos] == u'\r')
            ++pos;
        if (pos < text.size() && text[pos] == u'\n')
            ++pos;

        const std::u16string_view trimmed = Trim(raw);
        if (trimmed.size() >= 2 && trimmed.front() == u'[') {
            const std::size_t close = trimmed.find(u']');
            // A line with an opening bracket but no closing one falls through and is treated as an
            // ordinary line, which may still hold a key.
            if (close != std::u16string_view::npos) {
                Section section;
                section.foldedName = Fold(trimmed.substr(1, close - 1));
                section.lines.push_back({std::u16string(raw), {}, 0});
                // A repeated section name keeps reading from its first occurrence.
                ini.sectionIndex_.try_emplace(section.foldedName, ini.sections_.size());
                ini.sections_.push_back(std::move(section));
                continue;
            }
        }
        Line line{std::u16string(raw), {}, 0};
        // The search runs on the raw line because valueStart must index the stored text. " Width =
        // 5" gives the key "width", valueStart 8 and the value " 5"; in "a=b=c" the first sign
        // splits, so the value is "b=c".
        const std::size_t equals = raw.find(u'=');
        if (equals != std::u16string_view::npos && !trimmed.empty() && trimmed.front() != u';') {
            line.key = Fold(raw.substr(0, equals));
            line.valueStart = equals + 1;
        }
        AddLine(ini.sections_.back(), std::move(line));
    }
    return ini;
}

// The pointer refers into sections_, so it is good only until a section is added.
const IniFile::Section* IniFile::Find(std::u16string_view section) const
{
    const auto it = sectionIndex_.find(Fold(section));
    return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

IniFile::Section* IniFile::Find(std::u16string_view section)
{
    return const_cast<Section*>(std::as_const(*this).Find(section));
}

std::optional<std::u16string> IniFile::Read(std::u16string_view section, std::u16string_view key) const
{
    const Section* s = Find(section);
    if (!s)
        return std::nullopt;
    const auto it = s->keys.find(Fold(key));
    if (it == s->keys.end())
        return std::nullopt;
    const Line& line = s->lines[it->second];
    return line.text.substr(line.valueStart);  // verbatim: every value written reads back
}

// An existing entry is replaced as a whole line, so the spelling and spacing of its key become
// those passed in. The value must not contain a line break, because the written text would then
// parse as more than one line.
void IniFile::Write(std::u16string_view section, std::u16string_view key, std::u16string_view value)
{
    if (sections_.empty())
        sections_.emplace_back();
    Section* s = Find(section);
    if (!s) {
        Section added;
        added.foldedName = Fold(section);
        std::u16string header(1, u'[');
        header.append(section).push_back(u']');
        added.lines.push_back({std::move(header), {}, 0});
        // The index is recorded before the push, while size() still equals the position the new
        // section will get.
        sectionIndex_.emplace(added.foldedName, sections_.size());
        sections_.push_back(std::move(added));
        s = &sections_.back();
    }
    std::u16string text(key);
    text.push_back(u'=');
    const std::size_t valueStart = text.size();
    text.append(value);
    const std::u16string folded = Fold(key);
    if (const auto it = s->keys.find(folded); it != s->keys.end()) {
        s->lines[it->second] = {std::move(text), folded, valueStart};
        return;
    }
    // After the section's last entry, ahead of any blank lines that separate it from the next.
    std::size_t at = s->lines.size();
    // Stopping at 1 keeps the header in front. For a header, one entry and a blank line, at goes
    // from 3 to 2, so the new entry lands before the blank line.
    while (at > 1 && Trim(s->lines[at - 1].text).empty())
        --at;
    for (auto& [name, index] : s->keys)
        if (index >= at)
            ++index;
    s->lines.insert(s->lines.begin() + std::ptrdiff_t(at), Line{std::move(text), folded, valueStart});
    s->keys.emplace(folded, at);
}

// Each line gets CR LF whatever ending it was read with, including a last line that had none.
std::u16string IniFile::Text() const
{
    std::u16string text;
    for (const Section& section : sections_)
        for (const Line& line : section.lines) {
            text += line.text;
            text += u"\r\n";
        }
    return text;
}

namespace {

// UTF-8 to UTF-16 when the bytes are valid UTF-8; nothing otherwise.
std::optional<std::u16string> DecodeUtf8(const std::string& bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        // The high bits of the first byte tell how many continuation bytes follow; a stray
        // continuation byte matches no pattern and rejects the whole text.
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        char32_t cp;
        int extra;
        if (b < 0x80) {
            cp = b;
            extra = 0;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07;
            extra = 3;
        } else {
            return std::nullopt;
        }
        if (i + std::size_t(extra) >= bytes.size() && extra > 0)
            return std::nullopt;  // a sequence cut short by the end of the file
        for (int k = 1; k <= extra; ++k) {
            const unsigned char c = static_cast<unsigned char>(bytes[i + std::size_t(k)]);
            if ((c & 0xC0) != 0x80)
                return std::nullopt;
            cp = (cp << 6) | (c & 0x3F);
        }
        // The smallest code point each length may encode. The bytes C0 80 decode to 0, below 0x80,
        // and are refused as overlong; surrogate values are refused as well.
        static constexpr char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return std::nullopt;
        if (cp >= 0x10000) {
            // Code points above 0xFFFF need a surrogate pair: 0x1F600 leaves 0xF600, which becomes
            // D83D and DE00.
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
        i += std::size_t(extra) + 1;
    }
    return out;
}

}  // namespace

// Tries UTF-16 little-endian by its mark, then UTF-8 with or without a mark, and last takes each
// byte as one Latin-1 character, so a readable file is not refused for its encoding. An empty file
// gives an empty string, while nullopt means it could not be read.
std::optional<std::u16string> ReadTextFile(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;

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
    if (auto utf8 = DecodeUtf8(std::string(content)))
        return utf8;
    std::u16string latin;
    latin.reserve(content.size());
    for (unsigned char c : content)
        latin.push_back(c);
    return latin;
}

namespace {

// Bytes are split by hand, low one first, so the output does not depend on the machine's byte
// order: "A" becomes 41 00.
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

// write may accept only part of the data, so the loop carries on from the count already written.
bool WriteAll(int fd, const std::string& bytes)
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

}  // namespace

// The created file is not zero bytes long: it holds the two-byte order mark.
bool CreateEmptyTextFile(const std::filesystem::path& path)
{
    return WriteTextFileAtomically(path, u"");
}

bool WriteTextFileAtomically(const std::filesystem::path& path, std::u16string_view text)
{
    // The temporary file sits beside the target because rename cannot cross file systems. mkstemp
    // replaces the six X characters in place, so the string then holds the real name.
    std::string temporary = path.string() + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    // The new file gets the old one's permissions, or those of any new file.
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0) {
        ::fchmod(fd, old.st_mode & 07777);
    } else {
        // The mask can be read only by setting it, so it is put back at once. A mask of 022 turns
        // 0666 into 0644; without this step the file would keep the owner-only mode mkstemp gives
        // it.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    // Data is flushed to disk before the rename, so the target name is not given to contents still
    // waiting to be written.
    const bool written = WriteAll(fd, Encode(text)) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    // Until the rename succeeds the old file is untouched, so a failure only needs the temporary
    // one removed.
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace zemplo
