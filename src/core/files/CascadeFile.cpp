/*
 * Turns cascade text into an element table and back, and puts the problems met on the way into
 * words. Text goes line by line through the reader, which looks for control characters, then for a
 * header comment, and last splits the line into words and checks them as an element. Failures
 * travel up as a CascadeProblem, which tests true when there is one, and ReadCascadeText stops at
 * the first. The collected content becomes a table in CascadeTable, while CascadeText goes the
 * other way. Both message functions switch over the same error codes, so a new code needs a case
 * in each.
 */
#include "CascadeFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "ElementTable.h"
#include "Format.h"
#include "Notation.h"
#include "TextFile.h"

namespace zemplo {

// The position of a name is the number of its HeaderSlot, to which the loops below cast their
// index, so both lists must keep one order. Names are compared letter case included.
const std::array<std::string_view, HeaderSlotCount> HeaderSlotNames{
    "TotalOrder", "ElementCount", "ApproximationCode", "Ap", "FilterTypeCode", "As",
    "ReferenceFrequency", "Ws", "Bandwidth"};

// The reference lets one switch serve both reading and writing a header value. It points into
// `table` and is good only as long as that table is.
double& HeaderValue(TElementTable& table, HeaderSlot slot)
{
    switch (slot) {
    case HeaderSlot::TotalOrder: return table.TotalOrder();
    case HeaderSlot::ElementCount: return table.ElementCountValue();
    case HeaderSlot::ApproximationCode: return table.ApproximationCode();
    case HeaderSlot::Ap: return table.Ap();
    case HeaderSlot::FilterTypeCode: return table.FilterTypeCode();
    case HeaderSlot::As: return table.As();
    case HeaderSlot::ReferenceFrequency: return table.ReferenceFrequency();
    case HeaderSlot::Ws: return table.Ws();
    // Bandwidth leaves the switch for the return below it, so there is a reference to return on
    // every path, even for a number outside the enumeration.
    case HeaderSlot::Bandwidth: break;
    }
    return table.Bandwidth();
}

namespace {

// Indexed by CascadeProblem::value, so the order is that of the values on a line and of the array
// in ReadElement.
constexpr const char* ValueNames[] = {"H", "FO", "Q", "FN"};

CascadeProblem Problem(CascadeError error, std::string word = {}, int kind = 0, int value = 0)
{
    return {error, std::move(word), kind, value};
}

// Without the cast, the bytes of a non-ASCII character would be negative where char is signed,
// count as below blank and split the word.
bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= ' ' || c == ',' || c == ';'; }

// `text` within double quotes, for messages: control characters of a binary file are shown
// as '?', and a long text is cut (a broken last character becomes U+FFFD).
std::string Quoted(std::string_view text)
{
    constexpr std::size_t Longest = 60;
    const bool cut = text.size() > Longest;
    std::string quoted = "\"";
    for (const char c : Utf16ToUtf8(Utf8ToUtf16(text.substr(0, Longest))))
        quoted += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
    return quoted + (cut ? "...\"" : "\"");
}

// The line's words up to a comment; a word in double quotes keeps its blanks.
CascadeProblem Words(std::string_view line, std::vector<std::string>& words)
{
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // The bare-word loop below stops at '#' too, so "1k#note" gives the word 1k. Within quotes
        // a '#' is kept, because that branch jumps straight past the closing quote.
        if (c == '#')
            break;
        if (IsSeparator(c)) {
            ++i;
        } else if (c == '"') {
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos)
                return Problem(CascadeError::UnclosedQuote);
            // The quotes themselves are dropped, and "" gives an empty word, which still counts as
            // a word.
            words.emplace_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            const std::size_t start = i;
            // An opening quote also ends a bare word, so a separator before it is not needed.
            while (i < line.size() && !IsSeparator(line[i]) && line[i] != '#' && line[i] != '"')
                ++i;
            words.emplace_back(line.substr(start, i - start));
        }
    }
    return {};
}

// The result 0 means that the name is no kind; ReadKind relies on it.
int KindByName(std::string_view name) { return ElementKindOf(Utf8ToUtf16(name)); }

// The kind at the start of the words, and how many words it took (0 with a problem).
std::pair<int, std::size_t> ReadKind(const std::vector<std::string>& words, CascadeProblem& problem)
{
    const std::string& first = words[0];
    // A word of digits alone is taken as a kind number and never tried as a name. An empty word
    // gets here too; from_chars fails on it and it is reported as out of range.
    if (first.find_first_not_of("0123456789") == std::string::npos) {
        int kind = 0;
        const auto [end, ec] = std::from_chars(first.data(), first.data() + first.size(), kind);
        // The error code catches digits that do not fit an int; the two comparisons catch numbers
        // such as 0 or 9.
        if (ec != std::errc() || kind < 1 || kind > ElementKindCount) {
            problem = Problem(CascadeError::KindNumberOutOfRange, first);
            return {0, 0};
        }
        return {kind, 1};
    }
    if (const int kind = KindByName(first))
        return {kind, 1};
    // A quoted name comes as one word and was tried above. Unquoted, 2nd-Ord LPF comes as two
    // words, which are joined by one blank here; the count 2 makes the values start after both.
    if (words.size() > 1)
        if (const int kind = KindByName(first + " " + words[1]))
            return {kind, 2};
    problem = Problem(CascadeError::NotAKind, first);
    return {0, 0};
}

// `words` must not be empty, since ReadKind looks at the first one. `element` is already filled
// when the last check fails, so the caller must drop it whenever a problem comes back.
CascadeProblem ReadElement(const std::vector<std::string>& words, CascadeElement& element)
{
    CascadeProblem problem;
    const auto [kind, used] = ReadKind(words, problem);
    if (problem)
        return problem;
    const std::size_t count = words.size() - used;
    // The number of values the kind cannot do without. More are accepted up to four and stored
    // even where the kind does not use them, which lets CascadeText write all four for each
    // element.
    const std::size_t needed = ElementKindUsesFn(kind) ? 4 : ElementKindUsesQ(kind) ? 3 : 2;
    if (count < needed)
        return Problem(CascadeError::MissingValues, {}, kind);
    if (count > 4)
        return Problem(CascadeError::TooManyValues);

    // Values left out stay 0: a line with just H and FO gives Q = 0 and FN = 0.
    double values[4] = {0.0, 0.0, 0.0, 0.0};
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& text = words[used + i];
        values[i] = ParseValue(Utf8ToUtf16(text));
        // ParseValue marks unreadable text with NaN. The index goes into the problem so that the
        // message can name the value: 1 is FO.
        if (std::isnan(values[i]))
            return Problem(CascadeError::NotANumber, text, kind, int(i));
    }
    element = {kind, values[0], values[1], values[2], values[3]};
    return CheckCascadeElement(element);
}

// "# NAME VALUE" of a header slot: that slot and its value; anything else is a comment.
std::optional<std::pair<int, double>> HeaderComment(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size() && IsSeparator(line[i]))
        ++i;
    if (i == line.size() || line[i] != '#')
        return std::nullopt;
    std::vector<std::string> words;
    // Exactly two words make a header line. "# Ap 0.5" does, while "# Ap 0.5 dB" and the heading
    // "# KIND H FO Q FN" remain comments. An unclosed quote is no error here, since free text may
    // hold one.
    if (Words(line.substr(i + 1), words) || words.size() != 2)
        return std::nullopt;
    for (int slot = 0; slot < HeaderSlotCount; ++slot) {
        if (words[0] != HeaderSlotNames[slot])
            continue;
        const double value = ParseValue(Utf8ToUtf16(words[1]));
        // A slot name followed by something other than a number is ordinary comment text, not a
        // problem.
        if (std::isnan(value))
            return std::nullopt;
        return std::pair{slot, value};
    }
    return std::nullopt;
}

}  // namespace

std::string CascadeProblemText(const CascadeProblem& p)
{
    switch (p.error) {
    case CascadeError::None:
        return {};
    case CascadeError::UnclosedQuote:
        return "a quote is not closed";
    case CascadeError::ControlCharacter:
        return "control character " + p.word + " (only blanks, tabs, commas and semicolons separate)";
    case CascadeError::KindNumberOutOfRange:
        // The range is spelled out here and in the Japanese message, while the checks use
        // ElementKindCount; a change in the number of kinds has to reach these texts too.
        return "kind " + Quoted(p.word) + " is not one of 1 to 8";
    case CascadeError::NotAKind:
        return Quoted(p.word) + " is not an element kind (1 to 8, or a name such as \"2nd-Ord LPF\")";
    case CascadeError::MissingValues: {
        // FN is asked before Q, as in ReadElement, so the values listed are the ones it counted as
        // needed.
        const bool fn = ElementKindUsesFn(p.kind), q = ElementKindUsesQ(p.kind);
        return Utf16ToUtf8(ElementKindName(p.kind)) + " needs " + (fn ? "H FO Q FN" : q ? "H FO Q" : "H FO");
    }
    case CascadeError::TooManyValues:
        return "more than H FO Q FN";
    case CascadeError::NotANumber:
        // The mask keeps the index within the four names whatever number the problem carries.
        return std::string(ValueNames[p.value & 3]) + " = " + Quoted(p.word) + " is not a number";
    case CascadeError::FoZero:
        return "FO must not be 0";
    case CascadeError::QZero:
        return "Q must not be 0";
    case CascadeError::TooManyElements:
        return "more than " + std::to_string(MaxElements) + " elements";
    case CascadeError::NoElement:
        return "no element";
    }
    return {};
}

std::string CascadeProblemMessage(const CascadeProblem& p)
{
    switch (p.error) {
    case CascadeError::None:
        return {};
    case CascadeError::UnclosedQuote:
        return "引用符 \" が閉じていません";
    case CascadeError::ControlCharacter:
        return "制御文字 " + p.word + " があります（区切りは空白・タブ・カンマ・セミコロンだけです）";
    case CascadeError::KindNumberOutOfRange:
        return "種類 " + Quoted(p.word) + " は 1～8 のどれでもありません";
    case CascadeError::NotAKind:
        return Quoted(p.word) + " は素子の種類ではありません（1～8 または \"2nd-Ord LPF\" などの名前）";
    case CascadeError::MissingValues: {
        const bool fn = ElementKindUsesFn(p.kind), q = ElementKindUsesQ(p.kind);
        return Utf16ToUtf8(ElementKindName(p.kind)) + " には " + (fn ? "H FO Q FN" : q ? "H FO Q" : "H FO") +
               " が必要です";
    }
    case CascadeError::TooManyValues:
        return "値が H FO Q FN より多くあります";
    case CascadeError::NotANumber:
        return std::string(ValueNames[p.value & 3]) + " の " + Quoted(p.word) + " は数値ではありません";
    case CascadeError::FoZero:
        return "FO が 0 です";
    case CascadeError::QZero:
        return "Q が 0 です";
    case CascadeError::TooManyElements:
        return "素子が " + std::to_string(MaxElements) + " 個を超えています";
    case CascadeError::NoElement:
        return "素子が 1 つもありません";
    }
    return {};
}

CascadeProblem CascadeReader::ReadLine(std::string_view line)
{
    // A control character other than tab is no separator but a sign that the file is not text.
    if (const std::string control = ControlCharacterIn(line); !control.empty())
        return Problem(CascadeError::ControlCharacter, control);
    // This has to come before the split: Words stops at '#', so a header line would look empty
    // there. When a slot is named twice, the later value stays.
    if (const auto header = HeaderComment(line)) {
        content_.header[header->first] = header->second;
        return {};
    }
    std::vector<std::string> words;
    if (CascadeProblem problem = Words(line, words))
        return problem;
    if (words.empty())
        return {};
    // Tested only once the line is known to hold words, so blank lines and comments may still
    // follow the last element allowed.
    if (content_.elements.size() == MaxElements)
        return Problem(CascadeError::TooManyElements);
    CascadeElement element;
    if (CascadeProblem problem = ReadElement(words, element))
        return problem;
    // Nothing is stored before the element has passed its checks, so a refused line leaves the
    // content unchanged.
    content_.elements.push_back(element);
    return {};
}

CascadeProblem CascadeReader::Finish() const
{
    return content_.elements.empty() ? Problem(CascadeError::NoElement) : CascadeProblem{};
}

CascadeReadResult ReadCascadeText(std::string_view text)
{
    // The mark is no separator, so left in place it would become part of the first word.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    CascadeReader reader;
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a further line break `end` is npos and the rest is the last line. A text that
        // ends in a line break gives no extra empty line after it.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Just one CR is taken off, as part of CR LF. A CR elsewhere stays in the line and is
        // refused there as a control character.
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // Counted from 1, with blank lines and comments included, so that the number matches what
        // an editor shows.
        ++number;
        if (CascadeProblem problem = reader.ReadLine(line))
            return {std::nullopt, problem, number};
    }
    if (CascadeProblem problem = reader.Finish())
        return {std::nullopt, problem, 0};
    return {reader.Content(), {}, 0};
}

CascadeProblem CheckCascadeElement(const CascadeElement& element)
{
    if (element.kind < 1 || element.kind > ElementKindCount)
        return Problem(CascadeError::KindNumberOutOfRange, std::to_string(element.kind));
    // The response divides by FO and Q; a zero there is a typing error, not a filter.
    if (element.fo == 0.0)
        return Problem(CascadeError::FoZero, {}, element.kind);
    // Q = 0 is accepted for kinds that do not use it; it is what ReadElement stores when the value
    // is left out.
    if (ElementKindUsesQ(element.kind) && element.q == 0.0)
        return Problem(CascadeError::QZero, {}, element.kind);
    return {};
}

std::string CascadeText(const TElementTable& table, std::string_view title)
{
    // HeaderValue needs a table it may hand out references into, so the constant one is copied.
    TElementTable header = table;
    std::string text = "# " + std::string(title) + "\n";
    for (int slot = 0; slot < HeaderSlotCount; ++slot)
        text += "# " + std::string(HeaderSlotNames[slot]) + " " +
                FormatRoundTrip(HeaderValue(header, HeaderSlot(slot))) + "\n";
    text += "# KIND H FO Q FN\n";
    // The clamp keeps a wrong count in the table from leading the loop past the element slots. A
    // count of 3 writes slots 2, 3 and 4.
    const int count = std::clamp(RoundedCode(table.Type[1]), 0, MaxElements);
    for (int slot = FirstElementSlot; slot < FirstElementSlot + count; ++slot)
        text += std::to_string(RoundedCode(table.Type[slot])) + " " + FormatRoundTrip(table.H[slot]) + " " +
                FormatRoundTrip(table.Fo[slot]) + " " + FormatRoundTrip(table.Q[slot]) + " " +
                FormatRoundTrip(table.Fn[slot]) + "\n";
    return text;
}

TElementTable CascadeTable(const CascadeContent& content)
{
    TElementTable table;
    // Header values go in first. A file may name TotalOrder and ElementCount as well, and the
    // assignments at the end must replace those with what the elements give.
    for (int slot = 0; slot < HeaderSlotCount; ++slot)
        if (content.header[slot])
            HeaderValue(table, HeaderSlot(slot)) = *content.header[slot];
    const int count = WriteElements(table, content.elements);
    int order = 0;
    // Runs over the number WriteElements reports, so that the order and the count describe the
    // same elements. Orders 2 and 1 add up to 3.
    for (int i = 0; i < count; ++i)
        order += ElementKindOrder(content.elements[i].kind);
    table.TotalOrder() = order;
    table.ElementCountValue() = double(count);
    return table;
}

}  // namespace zemplo
