#pragma once
// The cascade file of --elements: one element a line, "KIND H FO [Q [FN]]".
//
//   KIND   1 ... 8, or a kind name such as 2nd-Ord LPF (any case; in quotes too)
//   values engineering notation as the value fields read it ("1k", "0.707", "10n")
//   blanks, tabs, commas and semicolons separate; "#" starts a comment
//   any other control character (a NUL, a lone CR) makes the line invalid, comment or not
//
// Second-order kinds need Q, the notch (2nd-Ord TZF) also FN; FO and a needed Q are not 0.

#include <string>
#include <vector>

namespace zemplo::cli {

struct ElementLine {
    int kind = 0;
    double h = 0.0, fo = 0.0, q = 0.0, fn = 0.0;
};

// Reads FILE ("-" for standard input). Bad lines, no element or more than MaxElements
// throw InputError naming the file and the line.
std::vector<ElementLine> ReadElementFile(const std::string& path);

// Makes the elements the element table: the count in the header, elements from slot 2.
void LoadElementTable(const std::vector<ElementLine>& elements);

}  // namespace zemplo::cli
