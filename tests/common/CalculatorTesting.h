#pragma once
// What the tests of the calculator and zemplo-calc share: the calculator's global state
// cleared around each test that runs it in this process, and the level tables zemplo-calc
// prints read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Circuits.h"
#include "ElementTable.h"
#include "FpFault.h"
#include "PlotMath.h"

namespace zemplo::testing {

class CalculatorStateTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override
    {
        Reset();
        SetArithmeticFaults(false);
    }
    static void Reset()
    {
        ElementTable = {};
        ElementTableBackup = {};
        GainSquared = {};
        NotchRatioSquared = {};
        PlotState = {};
    }
};

// Values in field order R1 R2 R3 C1 C2 C3 k; fields not listed are absent (NaN).
inline CircuitValues Parts(std::initializer_list<double> values)
{
    CircuitValues parts;
    parts.fill(std::numeric_limits<double>::quiet_NaN());
    int i = 0;
    for (const double value : values)
        parts[i++] = value;
    return parts;
}

// "f_Hz,level_dB" rows read back to their bits; a failure names what does not read.
inline std::vector<std::pair<double, double>> ReadLevelTable(const std::string& csv)
{
    std::vector<std::pair<double, double>> rows;
    const std::string header = "f_Hz,level_dB\n";
    if (csv.compare(0, header.size(), header) != 0) {
        ADD_FAILURE() << "no level table header in: " << csv.substr(0, 80);
        return rows;
    }
    for (std::size_t at = header.size(); at < csv.size();) {
        const std::size_t end = std::min(csv.find('\n', at), csv.size());
        const std::string line = csv.substr(at, end - at);
        at = end + 1;
        const std::size_t comma = line.find(',');
        double f = 0, level = 0;
        const auto a = std::from_chars(line.data(), line.data() + comma, f);
        const auto b = std::from_chars(line.data() + comma + 1, line.data() + line.size(), level);
        if (comma == std::string::npos || a.ptr != line.data() + comma || b.ptr != line.data() + line.size()) {
            ADD_FAILURE() << "not a level row: " << line;
            break;
        }
        rows.emplace_back(f, level);
    }
    return rows;
}

}  // namespace zemplo::testing
