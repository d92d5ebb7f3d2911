/*
 * Checks the text made from a packed version number, major in the high 16 bits and minor in the
 * low 16, for sample values and for the build's own.
 */
#include <gtest/gtest.h>

#include "Version.h"

namespace zemplo {
namespace {

TEST(VersionText, MinorIsPaddedToTwoDigits)
{
    struct Row { std::uint32_t major, minor; const char* text; };
    // Two digits are a minimum, not a limit: 2 becomes 02, while 123 stays whole.
    const Row rows[] = {
        {1, 2, "1.02"}, {3, 7, "3.07"}, {10, 15, "10.15"}, {1, 10, "1.10"},
        {2, 123, "2.123"}, {0, 0, "0.00"}, {65535, 65535, "65535.65535"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(VersionText(row.major << 16 | row.minor), row.text);
    }
}

TEST(VersionText, ComesFromTheBuiltVersion)
{
    // The project is 1.2.0.0, the caption therefore "Zemplo Ver1.02".
    EXPECT_EQ(FileVersionMostSignificant(), 1u << 16 | 2u);
    EXPECT_EQ(VersionText(), "1.02");
}

}  // namespace
}  // namespace zemplo
