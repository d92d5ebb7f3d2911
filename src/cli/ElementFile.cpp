#include "ElementFile.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>

#include "ElementGrid.h"
#include "ElementTable.h"
#include "Exit.h"
#include "Notation.h"
#include "Text.h"
#include "TextLines.h"

namespace zemplo::cli {

namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ',' || c == ';'; }

// A control character other than tab is no separator but a sign that the file is not text of
// this kind: UTF-16 has a NUL in every other byte, and "1\x001 1k" must not read as "1 1 1k".
void RefuseControlCharacters(const std::string& line, const TextLines& file)
{
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t') || byte == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", unsigned(byte));
            file.Fail(std::string("control character ") + hex + " (only blanks, tabs, commas and semicolons separate)");
        }
    }
}

// The line's words up to a comment; a word in double quotes keeps its blanks.
std::vector<std::string> Words(const std::string& line, const TextLines& file)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == '#')
            break;
        if (IsSeparator(c)) {
            ++i;
        } else if (c == '"') {
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string::npos)
                file.Fail("a quote is not closed");
            words.push_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            const std::size_t start = i;
            while (i < line.size() && !IsSeparator(line[i]) && line[i] != '#' && line[i] != '"')
                ++i;
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

std::optional<int> KindByName(const std::string& name)
{
    const int kind = ElementKindOf(ToUtf16(name));  // the entry window's reading of a kind
    return kind > 0 ? std::optional<int>(kind) : std::nullopt;
}

// The kind at the start of the words, and how many words it took.
std::pair<int, std::size_t> ReadKind(const std::vector<std::string>& words, const TextLines& file)
{
    const std::string& first = words[0];
    if (first.find_first_not_of("0123456789") == std::string::npos) {
        int kind = 0;
        const auto [end, ec] = std::from_chars(first.data(), first.data() + first.size(), kind);
        if (ec != std::errc() || kind < 1 || kind > ElementKindCount)
            file.Fail("kind " + Quoted(first) + " is not one of 1 to 8");
        return {kind, 1};
    }
    if (const auto kind = KindByName(first))
        return {*kind, 1};
    if (words.size() > 1)
        if (const auto kind = KindByName(first + " " + words[1]))
            return {*kind, 2};
    file.Fail(Quoted(first) + " is not an element kind (1 to 8, or a name such as \"2nd-Ord LPF\")");
}

ElementLine ReadElement(const std::vector<std::string>& words, const TextLines& file)
{
    const auto [kind, used] = ReadKind(words, file);
    const std::string name = ToUtf8(ElementKindName(kind));
    const std::size_t count = words.size() - used;
    const bool needsQ = ElementKindOrder(kind) == 2;
    const bool needsFn = kind == SecondOrderNotch;
    const std::size_t needed = needsFn ? 4 : needsQ ? 3 : 2;
    if (count < needed)
        file.Fail(name + " needs " + (needsFn ? "H FO Q FN" : needsQ ? "H FO Q" : "H FO"));
    if (count > 4)
        file.Fail("more than H FO Q FN");

    static constexpr const char* Names[] = {"H", "FO", "Q", "FN"};
    double values[4] = {0.0, 0.0, 0.0, 0.0};
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& text = words[used + i];
        values[i] = ParseValue(ToUtf16(text));
        if (std::isnan(values[i]))
            file.Fail(std::string(Names[i]) + " = " + Quoted(text) + " is not a number");
    }
    // The response divides by FO and Q; a zero there is a typing error, not a filter.
    if (values[1] == 0.0)
        file.Fail("FO must not be 0");
    if (needsQ && values[2] == 0.0)
        file.Fail("Q must not be 0");
    return {kind, values[0], values[1], values[2], values[3]};
}

}  // namespace

std::vector<ElementLine> ReadElementFile(const std::string& path)
{
    TextLines file(path);
    std::vector<ElementLine> elements;
    std::string line;
    while (file.Next(line)) {
        RefuseControlCharacters(line, file);
        const std::vector<std::string> words = Words(line, file);
        if (words.empty())
            continue;
        if (elements.size() == MaxElements)
            file.Fail("more than " + std::to_string(MaxElements) + " elements");
        elements.push_back(ReadElement(words, file));
    }
    if (elements.empty())
        file.FailFile("no element");
    return elements;
}

void LoadElementTable(const std::vector<ElementLine>& elements)
{
    ElementTable = {};
    ElementTable.ElementCountValue() = double(elements.size());
    int order = 0;
    int slot = FirstElementSlot;
    for (const ElementLine& e : elements) {
        ElementTable.Type[slot] = e.kind;
        ElementTable.H[slot] = e.h;
        ElementTable.Fo[slot] = e.fo;
        ElementTable.Q[slot] = e.q;
        ElementTable.Fn[slot] = e.fn;
        order += ElementKindOrder(e.kind);
        ++slot;
    }
    ElementTable.TotalOrder() = order;
}

}  // namespace zemplo::cli
