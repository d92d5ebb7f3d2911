// Value parsing and the three formatters: random text read as UTF-8 and as UTF-16, random
// doubles, widths and digits. Beyond "no crash, no undefined behaviour": a value reads as a
// number or NaN (never an infinity), blanks around a text change nothing, a sign in front
// negates, grouping commas read as nothing, and every number a formatter writes reads back
// to within half a unit of its last digit.
#include <algorithm>
#include <cmath>
#include <string>

#include "FuzzSupport.h"
#include "Notation.h"
#include "TextFile.h"

namespace zemplo::fuzz {
namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

void CheckParse(const std::u16string& text)
{
    const double value = ParseValue(text);
    FUZZ_CHECK(!std::isinf(value));
    FUZZ_CHECK(SameValue(ParseValue(u" \t" + text + u" \r\n"), value));
    if (!text.empty() && (IsDigit(text.front()) || text.front() == u'.') && !std::isnan(value))
        FUZZ_CHECK(SameBits(ParseValue(u"-" + text), -value));
}

// The largest error a written number may carry: half a unit of the last decimal written
// (scaled by the prefix), and the rounding of the conversions on the way out and back.
double Allowance(double value, int digits, double scale)
{
    const double halfUnit = 0.5 * std::pow(10.0, -digits) * scale * (1.0 + 1e-9);
    const double magnitude = std::fabs(value);
    const double ulp = std::nextafter(magnitude, HUGE_VAL) - magnitude;
    return halfUnit + 8.0 * ulp + 4.0 * DBL_TRUE_MIN;
}

std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::string WithoutBlanks(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

bool IsAsteriskField(const std::string& text)
{
    return text.size() >= 2 && text.front() == ' ' && text.back() == ' ' &&
           text.find_first_not_of('*', 1) == text.size() - 1;
}

void CheckFormatters(double value, int width, int digits)
{
    const int shownWidth = std::clamp(width, 0, 1000);
    const int shownDigits = std::clamp(digits, 0, 340);

    const std::string fixed = FormatFixed(value, width, digits);
    if (std::isnan(value)) {
        FUZZ_CHECK(IsAsteriskField(fixed) && fixed.size() == std::size_t(std::max(shownWidth, 2)));
    } else {
        if (PadNumbers)
            FUZZ_CHECK(fixed.size() >= std::size_t(shownWidth));
        FUZZ_CHECK(fixed.find_first_not_of(" -0123456789.inf") == std::string::npos);
        if (std::isfinite(value)) {
            const std::size_t point = fixed.find('.');
            FUZZ_CHECK(shownDigits == 0 ? point == std::string::npos : fixed.size() - point - 1 == std::size_t(shownDigits));
            FUZZ_CHECK(std::fabs(ParseValue(Ascii(fixed)) - value) <= Allowance(value, shownDigits, 1.0));
        }
    }

    // Grouped: the same digits with commas every three places, which reading ignores.
    const std::string grouped = FormatGrouped(value, width, digits);
    if (!std::isnan(value)) {
        FUZZ_CHECK(grouped.size() >= std::size_t(shownWidth));
        std::string ungrouped = WithoutBlanks(grouped);
        const std::size_t intEnd = std::min(ungrouped.find('.'), ungrouped.size());
        for (std::size_t at = ungrouped.find(','); at < intEnd; at = ungrouped.find(',', at + 1))
            FUZZ_CHECK(at + 4 == intEnd || (at + 4 < intEnd && ungrouped[at + 4] == ','));
        ungrouped.erase(std::remove(ungrouped.begin(), ungrouped.end(), ','), ungrouped.end());
        FUZZ_CHECK(ungrouped == WithoutBlanks(FormatFixed(value, 0, digits)));
        FUZZ_CHECK(SameValue(ParseValue(Ascii(grouped)), ParseValue(Ascii(fixed))));
    }

    // Engineering: a mantissa and a prefix letter, or asterisks where no prefix fits.
    const std::string eng = FormatEng(value, width, digits);
    if (IsAsteriskField(eng)) {
        FUZZ_CHECK(!std::isfinite(value) || std::fabs(value) >= 999.0e12);
        return;
    }
    FUZZ_CHECK(std::isfinite(value));
    FUZZ_CHECK(std::string_view("pnum kMGT").find(eng.back()) != std::string_view::npos);
    static constexpr std::string_view letters = "pnum kMGT";
    const double scale = std::pow(10.0, 3.0 * (double(letters.find(eng.back())) - 4.0));
    FUZZ_CHECK(std::fabs(ParseValue(Ascii(eng)) - value) <= Allowance(value, shownDigits, scale));
}

}  // namespace
}  // namespace zemplo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zemplo;
    using namespace zemplo::fuzz;
    FuzzedDataProvider in(data, size);

    const double value = ConsumeDouble(in);
    const bool ordinary = in.ConsumeBool();  // the widths and digits the program uses, or any
    const int width = ordinary ? in.ConsumeIntegralInRange(0, 12) : in.ConsumeIntegral<int>();
    const int digits = ordinary ? in.ConsumeIntegralInRange(0, 5) : in.ConsumeIntegral<int>();
    PadNumbers = in.ConsumeBool();
    CheckFormatters(value, width, digits);
    PadNumbers = true;

    const std::string bytes = in.ConsumeRemainingBytesAsString();
    CheckParse(Utf8ToUtf16(bytes));
    CheckParse(RawUtf16(bytes));
    return 0;
}
