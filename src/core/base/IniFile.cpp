/*
 * Keeps an INI text as sections of raw lines, with hash maps from folded names to positions, so
 * that lines it does not understand keep their text. Parse splits the input and fills the maps,
 * Read cuts a value out of its stored line, and Write replaces or inserts a line. The maps hold
 * indices into the vectors, so a change to the lines has to leave those indices matching.
 */
#include "IniFile.h"

#include <utility>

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

void IniFile::AddLine(Section& section, Line line)
{
    // Comments, blank lines and text without an equals sign arrive with an empty key: they are
    // stored but cannot be looked up.
    if (!line.key.empty())
        section.keys.try_emplace(line.key, section.lines.size());  // the first one counts
    section.lines.push_back(std::move(line));
}

IniFile IniFile::Parse(std::u16string_view text)
{
    IniFile ini;
    // Section 0 takes the lines ahead of the first header. It gets no entry in sectionIndex_, so
    // Read cannot reach them.
    ini.sections_.emplace_back();
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of(u"\r\n", pos);
        if (end == std::u16string_view::npos)
            end = text.size();
        const std::u16string_view raw = text.substr(pos, end - pos);
        pos = end;
        // CR LF counts as one line end, and so does a lone CR or a lone LF.
        if (pos < text.size() && text[pos] == u'\r')
            ++pos;
        if (pos < text.size() && text[pos] == u'\n')
            ++pos;

        const std::u16string_view trimmed = Trim(raw);
        // An opening bracket without a closing one falls through and is stored as an ordinary
        // line.
        if (trimmed.size() >= 2 && trimmed.front() == u'[') {
            const std::size_t close = trimmed.find(u']');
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
        const std::size_t equals = raw.find(u'=');
        if (equals != std::u16string_view::npos && !trimmed.empty() && trimmed.front() != u';') {
            // The offset counts in the untrimmed line: "  Key = 5" has its equals sign at 6, so
            // valueStart is 7 and Read returns " 5" with its blank.
            line.key = Fold(raw.substr(0, equals));
            line.valueStart = equals + 1;
        }
        AddLine(ini.sections_.back(), std::move(line));
    }
    return ini;
}

const IniFile::Section* IniFile::Find(std::u16string_view section) const
{
    const auto it = sectionIndex_.find(Fold(section));
    // The pointer goes into sections_, so adding a section can invalidate it.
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

void IniFile::Write(std::u16string_view section, std::u16string_view key, std::u16string_view value)
{
    // A default-constructed file has no sections yet; slot 0 must exist first, because it is
    // reserved for lines without a header.
    if (sections_.empty())
        sections_.emplace_back();
    Section* s = Find(section);
    if (!s) {
        Section added;
        added.foldedName = Fold(section);
        std::u16string header(1, u'[');
        header.append(section).push_back(u']');
        added.lines.push_back({std::move(header), {}, 0});
        sectionIndex_.emplace(added.foldedName, sections_.size());
        sections_.push_back(std::move(added));
        s = &sections_.back();
    }
    std::u16string text(key);
    text.push_back(u'=');
    const std::size_t valueStart = text.size();
    // A line break inside a value would end its line and start another (even a section
    // header): the value would read back different, and so might the rest of the file.
    for (const char16_t c : value) {
        if (c != u'\r' && c != u'\n')
            text.push_back(c);
    }
    const std::u16string folded = Fold(key);
    if (const auto it = s->keys.find(folded); it != s->keys.end()) {
        // The index stays the same, so the map remains valid; the caller's spelling of the key
        // replaces the one in the file.
        s->lines[it->second] = {std::move(text), folded, valueStart};
        return;
    }
    // After the section's last entry, ahead of any blank lines that separate it from the next.
    std::size_t at = s->lines.size();
    // Stops at 1 to stay behind the header. With a header, one entry and one blank line, the
    // position goes from 3 to 2 and the blank line stays last.
    while (at > 1 && Trim(s->lines[at - 1].text).empty())
        --at;
    for (auto& [name, index] : s->keys)
        if (index >= at)
            ++index;
    s->lines.insert(s->lines.begin() + std::ptrdiff_t(at), Line{std::move(text), folded, valueStart});
    s->keys.emplace(folded, at);
}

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

}  // namespace zemplo
