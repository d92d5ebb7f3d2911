#pragma once
// A fixture for tests of the program's windows: created for each test as the program creates
// them, destroyed after it, with the calculator's state and the typed texts cleared around.

#include <memory>

#include "Application.h"
#include "CalculatorTesting.h"
#include "Circuits.h"
#include "ProgramWindows.h"

namespace zemplo::ui::testing {

// The program's windows as a test holds them, created and destroyed when it says, by the
// names the program gives them (null while there are none).
class ProgramWindowsHolder {
protected:
    void CreateWindows()
    {
        windows = std::make_unique<TProgramWindows>(IniPath());
        ElementEditor = &windows->Editor();
        FormMain = &windows->Main();
        FormDataIn = &windows->DataIn();
        FormEdit = &windows->Edit();
        FormPhase = &windows->Phase();
        FormDesign = &windows->Design();
    }
    void DestroyWindows()
    {
        windows.reset();
        ElementEditor = nullptr;
        FormMain = nullptr;
        FormDataIn = nullptr;
        FormEdit = nullptr;
        FormPhase = nullptr;
        FormDesign = nullptr;
    }

    std::unique_ptr<TProgramWindows> windows;
    TElementEditor* ElementEditor = nullptr;
    TFormMain* FormMain = nullptr;
    TFormDataIn* FormDataIn = nullptr;
    TFormEdit* FormEdit = nullptr;
    TFormPhase* FormPhase = nullptr;
    TFormDesign* FormDesign = nullptr;
};

class ProgramWindowsTest : public zemplo::testing::CalculatorStateTest, protected ProgramWindowsHolder {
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
