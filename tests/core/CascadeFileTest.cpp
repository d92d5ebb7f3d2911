// The cascade file: what reads, what does not (and where), and the round trip of a table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CascadeFile.h"
#include "ElementTable.h"

namespace zemplo {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the element's own
// namespace; inside the unnamed namespace below it would not be found and failures would not print
// the fields.
void PrintTo(const CascadeElement& e, std::ostream* os)
{
    *os << "{" << e.kind << ", " << e.h << ", " << e.fo << ", " << e.q << ", " << e.fn << "}";
}

namespace {

TEST(CascadeFileTest, ReadsElementsInEveryWrittenForm)
{
    struct Row {
        const char* name;
        std::string text;
        std::vector<CascadeElement> elements;
    };
    // Elements are listed as kind, H, FO, Q, FN, with 0 for values left out. A kind may be a
    // number or a name, quoted or not and in either case: "2nd-Ord LPF" is 3 and "2nd-ord tzf" is
    // 6. The byte-order mark is a separate literal because the 7 after it would otherwise be taken
    // as a further hex digit of \xBF.
    const Row rows[] = {
        {"numbers and names", "1 1 1k\n2nd-Ord LPF 2 1.5k 0.707\n\"2nd-ord tzf\" 1 1k 0.5 2k\n",
         {{1, 1, 1000, 0, 0}, {3, 2, 1500, 0.707, 0}, {6, 1, 1000, 0.5, 2000}}},
        {"separators and comments", "# a filter\n\n  3;1,1k\t0.5 # the pole pair\n",
         {{3, 1, 1000, 0.5, 0}}},
        {"byte-order mark and CR LF, no last line break", "\xEF\xBB\xBF" "7 1 1k\r\n8 1 2k 0.8",
         {{7, 1, 1000, 0, 0}, {8, 1, 2000, 0.8, 0}}},
        {"a first-order kind with unused Q and FN", "1 1 1k 5 6\n", {{1, 1, 1000, 5, 6}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CascadeReadResult read = ReadCascadeText(row.text);
        // Fatal, since the next line dereferences the content.
        ASSERT_TRUE(read.content) << CascadeProblemText(read.problem);
        EXPECT_EQ(read.content->elements, row.elements);
    }
}

TEST(CascadeFileTest, ABrokenTextNamesItsLineInBothLanguages)
{
    struct Row {
        std::string text;
        // Counted from 1, with comment and blank lines included; 0 when the problem belongs to the
        // text as a whole.
        int line;
        CascadeError error;
        const char* english;
        const char* japanese;
    };
    std::string tooMany;
    for (int i = 0; i < 31; ++i)
        tooMany += "1 1 1k\n";
    const Row rows[] = {
        {"9 1 1k\n", 1, CascadeError::KindNumberOutOfRange, "kind \"9\" is not one of 1 to 8", "\"9\" は 1～8"},
        {"# c\n\n3rd-Ord LPF 1 1k\n", 3, CascadeError::NotAKind, "\"3rd-Ord\" is not an element kind",
         "\"3rd-Ord\" は素子の種類ではありません"},
        {"1 1 1k\n6 1 1k 0.5\n", 2, CascadeError::MissingValues, "2nd-Ord TZF needs H FO Q FN",
         "2nd-Ord TZF には H FO Q FN が必要です"},
        {"1 1 1k 1 1 1\n", 1, CascadeError::TooManyValues, "more than H FO Q FN", "H FO Q FN より多く"},
        {"3 1 1k abc\n", 1, CascadeError::NotANumber, "Q = \"abc\" is not a number", "Q の \"abc\" は数値ではありません"},
        {"1 1 0\n", 1, CascadeError::FoZero, "FO must not be 0", "FO が 0 です"},
        {"4 1 1k 0\n", 1, CascadeError::QZero, "Q must not be 0", "Q が 0 です"},
        {"\"2nd-Ord LPF 1 1k\n", 1, CascadeError::UnclosedQuote, "a quote is not closed", "引用符"},
        // Only blanks, tabs, commas and semicolons separate; a NUL (UTF-16) or a lone CR is no text of this kind.
        {std::string("1\0" "1 1k\n", 7), 1, CascadeError::ControlCharacter, "control character 0x00", "制御文字 0x00"},
        {"1 1 1k\r\n1 1\r1k\r\n", 2, CascadeError::ControlCharacter, "control character 0x0D", "制御文字 0x0D"},
        {"1 1 1k # \x7f\n", 1, CascadeError::ControlCharacter, "control character 0x7F", "制御文字 0x7F"},
        {tooMany, 31, CascadeError::TooManyElements, "more than 30 elements", "30 個を超えています"},
        {"# Ap 0.5\n", 0, CascadeError::NoElement, "no element", "素子が 1 つもありません"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.english);
        const CascadeReadResult read = ReadCascadeText(row.text);
        EXPECT_FALSE(read.content);
        EXPECT_EQ(read.line, row.line);
        EXPECT_EQ(read.problem.error, row.error);
        // Only a fragment is looked for, which leaves the rest of the wording free.
        EXPECT_NE(CascadeProblemText(read.problem).find(row.english), std::string::npos)
            << CascadeProblemText(read.problem);
        EXPECT_NE(CascadeProblemMessage(read.problem).find(row.japanese), std::string::npos)
            << CascadeProblemMessage(read.problem);
    }
}

TEST(CascadeFileTest, HeaderCommentsCarryTheRequirementsAndOtherCommentsStayComments)
{
    // A comment sets a header value when it is a known name followed by exactly one readable
    // number; the blank after # is optional and prefixes work, so "#ReferenceFrequency 1k" gives
    // 1000. Other comments are passed over without an error.
    const CascadeReadResult read = ReadCascadeText(
        "# Zemplo\n# FilterTypeCode 3\n# Ap 0.5\n#ReferenceFrequency 1k\n"
        "# As is the stopband attenuation\n# Ws abc\n# Bandwidth 200 Hz\n5 1 1k 5\n");
    ASSERT_TRUE(read.content);
    const TElementTable table = CascadeTable(*read.content);
    // Read through the raw columns and not the accessors, which pins down the slot each header
    // value occupies.
    EXPECT_EQ(table.Fo[0], 3.0);     // FilterTypeCode
    EXPECT_EQ(table.H[1], 0.5);      // Ap
    EXPECT_EQ(table.Q[0], 1000.0);   // ReferenceFrequency
    EXPECT_EQ(table.Fo[1], 0.0);     // As: a sentence, not a value
    EXPECT_EQ(table.Q[1], 0.0);      // Ws: does not read
    EXPECT_EQ(table.Fn[0], 0.0);     // Bandwidth: three words
    EXPECT_EQ(table.Type[0], 2.0);   // the order and the count come from the elements
    EXPECT_EQ(table.Type[1], 1.0);
    EXPECT_EQ(table.Type[2], 5.0);
}

TEST(CascadeFileTest, WritesTheHeaderAndEveryDigit)
{
    TElementTable table;
    table.FilterTypeCode() = 1;
    table.ApproximationCode() = 4;
    table.Ap() = 0.5;
    table.As() = 40;
    table.ReferenceFrequency() = 1000;
    table.Ws() = 2;
    table.Type[2] = 1;
    table.H[2] = 1;
    table.Fo[2] = 470.00658823344219;
    table.Type[3] = 6;
    table.H[3] = 1.0 / 3.0;
    table.Fo[3] = 1e-12;
    table.Q[3] = 7.6748095099689015;
    table.Fn[3] = 1.5e12;
    // Order and count must fit the elements, here 1 + 2 for a first-order and a second-order kind,
    // because reading derives both afresh and the comparison at the end would otherwise fail.
    table.TotalOrder() = 3;
    table.ElementCountValue() = 2;
    const std::string text = CascadeText(table, "Zemplo 素子一覧");
    // Seventeen significant digits are enough to recover any double, which is why 1/3 ends in 31
    // and 1e-12 appears as 9.9999999999999998e-13. Trailing zeros are dropped, and fields that
    // were not set are written as 0.
    EXPECT_EQ(text,
              "# Zemplo 素子一覧\n# TotalOrder 3\n# ElementCount 2\n# ApproximationCode 4\n# Ap 0.5\n"
              "# FilterTypeCode 1\n# As 40\n# ReferenceFrequency 1000\n# Ws 2\n# Bandwidth 0\n# KIND H FO Q FN\n"
              "1 1 470.00658823344219 0 0\n6 0.33333333333333331 9.9999999999999998e-13 7.6748095099689015 "
              "1500000000000\n");

    const CascadeReadResult read = ReadCascadeText(text);
    ASSERT_TRUE(read.content);
    EXPECT_EQ(CascadeTable(*read.content), table);  // bit for bit
}

TEST(CascadeFileTest, AnElementThatWouldNotReadBackIsNamed)
{
    // The returned problem converts to false when there is none.
    EXPECT_FALSE(CheckCascadeElement({3, 1, 1000, 0.5, 0}));
    EXPECT_FALSE(CheckCascadeElement({1, 0, 1000, 0, 0}));  // H 0 reads (the zero marker)
    EXPECT_EQ(CheckCascadeElement({0, 1, 1000, 0, 0}).error, CascadeError::KindNumberOutOfRange);
    EXPECT_EQ(CheckCascadeElement({2, 1, 0, 0, 0}).error, CascadeError::FoZero);
    // The same Q of 0 passes for kind 1 above, as a first-order kind doesn't use Q.
    EXPECT_EQ(CheckCascadeElement({8, 1, 1000, 0, 0}).error, CascadeError::QZero);
}

}  // namespace
}  // namespace zemplo
