#pragma once
// Plain number texts for messages, tables and files: C-locale printf notation written with
// std::to_chars, so "." is the separator whatever locale the process runs under. Beside
// Notation, which writes and reads the engineering notation of the fields.

#include <string>

namespace zemplo {

// `significant` digits as "%.<significant>g" writes them: trailing zeros dropped,
// an exponent below 1e-4 and from 10^significant ("0.00125", "1e-07", "1.2346e+06").
// 17 digits read back to the same double. NaN and infinities as "nan", "-inf".
std::string FormatSignificant(double value, int significant);

// 17 significant digits, which read back to the same double: the files and tables
// zemplo-calc and the cascade files write ("0.10000000000000001", "1000").
std::string FormatRoundTrip(double value);

// Exactly `decimals` decimals and no padding, as "%.<decimals>f" ("3.000", "-0.50", "12").
std::string FormatDecimals(double value, int decimals);

// At most `decimals` decimals: trailing zeros and a bare point dropped, and no "-0"
// ("12.5", "3", "0" for -0.001 at two decimals).
std::string FormatCompact(double value, int decimals);

// The shortest text that reads back to the same double ("0.1", "1e+22", "3").
std::string FormatShortest(double value);

// Engineering notation with four significant digits at most and no trailing zeros, as a
// part's value is written and read back exactly: "4.7n", "1.02k", "976", "10u".
std::string FormatEngCompact(double value);

// A fraction in percent with its sign and `decimals` decimals: 0.0012 -> "+0.120%".
std::string FormatSignedPercent(double fraction, int decimals);

}  // namespace zemplo
