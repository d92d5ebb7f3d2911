#pragma once
// The cascade file: the element table as text, one element a line, "KIND H FO [Q [FN]]".
//
//   KIND   1 ... 8, or a kind name such as 2nd-Ord LPF (any case; in quotes too)
//   values engineering notation as the value fields read it ("1k", "0.707", "10n")
//   blanks, tabs, commas and semicolons separate; "#" starts a comment
//   any other control character (a NUL, a lone CR) makes the line invalid, comment or not
//
// Second-order kinds need Q, the notch (2nd-Ord TZF) also FN; FO and a needed Q are not 0.
// Comment lines "# NAME VALUE" naming a header slot (Ap, As, Ws, FilterTypeCode, ...) carry
// the filter's requirements; readers that want only the elements pass over them as comments.
// zemplo-calc reads and writes these files, and so does the element list window.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ElementTable.h"

namespace zemplo {


// The header slots a file names, in the table's order. TotalOrder and ElementCount are
// written for the reader's information; a table takes them from its elements.
enum class HeaderSlot {
    TotalOrder, ElementCount, ApproximationCode, Ap, FilterTypeCode, As, ReferenceFrequency, Ws, Bandwidth
};
inline constexpr int HeaderSlotCount = 9;
extern const std::array<std::string_view, HeaderSlotCount> HeaderSlotNames;

// The slot of the table that holds a header value.
double& HeaderValue(TElementTable& table, HeaderSlot slot);

// Why a line (or the whole text) does not read.
enum class CascadeError {
    None,
    UnclosedQuote,         // a word opened with " is not closed
    ControlCharacter,      // word: the character as 0xNN (anything below blank but tab, or DEL)
    KindNumberOutOfRange,  // word: the number
    NotAKind,              // word: the first word
    MissingValues,         // kind: the element's kind
    TooManyValues,
    NotANumber,            // value: 0 H, 1 FO, 2 Q, 3 FN; word: its text
    FoZero,
    QZero,
    TooManyElements,
    NoElement,             // of the whole text: no line held an element
};

struct CascadeProblem {
    CascadeError error = CascadeError::None;
    std::string word;
    int kind = 0;
    int value = 0;
    explicit operator bool() const { return error != CascadeError::None; }
};

// What zemplo-calc says about a problem (English, as its messages are).
std::string CascadeProblemText(const CascadeProblem& problem);
// What the window says about it.
std::string CascadeProblemMessage(const CascadeProblem& problem);

// The elements and the header values a text names.
struct CascadeContent {
    std::vector<CascadeElement> elements;
    std::array<std::optional<double>, HeaderSlotCount> header;
};

// Reads a cascade text line by line, so that a file of any length is read in pieces.
class CascadeReader {
public:
    // One line without its line break (UTF-8). The problem when it does not read; the
    // content then stays as it was before the line.
    CascadeProblem ReadLine(std::string_view line);
    // After the last line: NoElement when no line held an element.
    CascadeProblem Finish() const;
    const CascadeContent& Content() const { return content_; }

private:
    CascadeContent content_;
};

// A whole text (UTF-8, a byte-order mark allowed; LF or CR LF): the content, or the
// problem and the number of the line it is in (0 for NoElement).
struct CascadeReadResult {
    std::optional<CascadeContent> content;
    CascadeProblem problem;
    int line = 0;
};
CascadeReadResult ReadCascadeText(std::string_view text);

// Whether the element can be written so that it reads back: the kind 1..8, FO not 0, Q not
// 0 where the kind uses it. The problem otherwise.
CascadeProblem CheckCascadeElement(const CascadeElement& element);

// The text of the table: `title` as the first comment line, the nine header values as
// "# NAME VALUE" lines, a heading, then slots 2..ElementCount+1 as "KIND H FO Q FN", every
// number with 17 significant digits.
std::string CascadeText(const TElementTable& table, std::string_view title);

// The table a content makes: its elements from slot 2, the header values it names (0 for
// the others), the total order and the element count from the elements.
TElementTable CascadeTable(const CascadeContent& content);

}  // namespace zemplo
