#pragma once
// Reading and writing numbers in engineering notation ("1k", "0.1u", "100n").
// The decimal separator is always "."; "," only groups digits (and is ignored on input),
// whatever the process locale says, so that every text the program writes reads back.

#include <string>
#include <string_view>

namespace zemplo {

// When true, FormatFixed (and through it FormatEng) right-aligns to the requested width.
// The plot's grid-label routines switch it off briefly; nothing else writes it.
extern bool PadNumbers;

// The value of a typed text: a decimal number with an optional prefix letter
// (p n u m k M G T, full-width forms and the Greek mu too). NaN when no number can be read.
// Never throws.
double ParseValue(std::u16string_view text);

// The text without the blanks and control characters around it.
std::u16string_view Trimmed(std::u16string_view text);

// Fixed point with `digits` decimals, right-aligned to `width` while PadNumbers is true.
// NaN gives the asterisk field (" **** ").
std::string FormatFixed(double value, int width, int digits);

// Fixed point with "," grouping of the integer part, always right-aligned to `width`.
std::string FormatGrouped(double value, int width, int digits);

// Engineering notation: a mantissa of width - 1 characters and one prefix letter
// ("p" ... "T", a blank for unity).
std::string FormatEng(double value, int width, int digits);

}  // namespace zemplo
