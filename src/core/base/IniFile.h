#pragma once
// A UTF-16LE INI file as the settings use it: sections in brackets, key=value lines, CR LF,
// keys and sections matched without regard to case. Writing a key replaces it in place,
// a new key goes to the end of its section, a new section to the end of the file, and
// lines the program does not know are kept as they were.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zemplo {

class IniFile {
public:
    IniFile() = default;

    // Text as decoded from the file; any content is accepted.
    static IniFile Parse(std::u16string_view text);

    std::optional<std::u16string> Read(std::u16string_view section, std::u16string_view key) const;
    // Line breaks in the value are left out: no value can break the file's lines.
    void Write(std::u16string_view section, std::u16string_view key, std::u16string_view value);

    // The whole file text, every line ended by CR LF (no byte-order mark).
    std::u16string Text() const;

private:
    struct Line {
        std::u16string text;  // the line as it stands in the file
        std::u16string key;   // folded key of an entry line, empty otherwise
        std::size_t valueStart = 0;
    };
    struct Section {
        std::u16string foldedName;
        std::vector<Line> lines;  // the header line first (none for lines before any section)
        std::unordered_map<std::u16string, std::size_t> keys;  // folded key -> line index
    };
    Section* Find(std::u16string_view section);
    const Section* Find(std::u16string_view section) const;
    static void AddLine(Section& section, Line line);

    std::vector<Section> sections_;  // sections_[0] holds the lines before the first section
    std::unordered_map<std::u16string, std::size_t> sectionIndex_;
};

}  // namespace zemplo
