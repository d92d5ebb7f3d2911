#pragma once
// A fixture for tests of the program's windows: created for each test as the program creates
// them, destroyed after it, with the calculator's state and the typed texts cleared around.

#include "Application.h"
#include "CalculatorTesting.h"
#include "Circuits.h"

namespace zemplo::ui::testing {

class ProgramWindowsTest : public zemplo::testing::CalculatorStateTest {
protected:
    void SetUp() override
    {
        CalculatorStateTest::SetUp();
        PrepareApplication();
        CreateWindows();
    }
    void TearDown() override
    {
        DestroyWindows();
        InputTexts = {};
        CalculatorStateTest::TearDown();
    }
};

}  // namespace zemplo::ui::testing
