// The settings as the window applies and saves them.
#include <gtest/gtest.h>

#include <QFile>
#include <filesystem>
#include <fstream>

#include "Application.h"
#include "ProgramWindowsTest.h"
#include "Circuits.h"
#include "ElementTable.h"
#include "FileBytes.h"
#include "FpFault.h"
#include "Main.h"
#include "ModalRecorder.h"

namespace zemplo::ui {
namespace {

using zemplo::testing::Bytes;
using zemplo::testing::Utf16;

// Runs the settings through whole starts and ends of the program's windows: a test may put an ini
// file in place with Store(), Start() creates the windows that read it, and CloseAndForget()
// closes the main window, which saves, before destroying them all. It holds the windows itself
// instead of having SetUp() create them, because the file or its path must be set before they
// exist. The typed texts and the element table are globals that outlive the windows, so TearDown()
// clears them.
class SettingsWindowTest : public ::testing::Test, protected testing::ProgramWindowsHolder {
protected:
    void SetUp() override { PrepareApplication(); }
    void TearDown() override
    {
        // Null when the test has already destroyed its windows.
        if (FormMain)
            DestroyWindows();
        SetArithmeticFaults(false);
        InputTexts = {};
        ElementTable = {};
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // Start(); binary mode keeps each \r\n as written.
    void Store(std::u16string_view text) { std::ofstream(IniPath(), std::ios::binary) << Utf16(text); }
    TFormMain* Start()
    {
        CreateWindows();
        return FormMain;
    }
    // Pointers from the last Start() dangle after this; take the new one from the next Start().
    void CloseAndForget()
    {
        FormMain->close();
        DestroyWindows();
    }
};

TEST_F(SettingsWindowTest, FirstStartCentresTheFirstCircuitAndAnUnchangedRunSavesEverything)
{
    TFormMain* form = Start();
    EXPECT_EQ(Bytes(IniPath()), "\xFF\xFE");
    EXPECT_EQ(form->CircuitIndex(), 0);
    EXPECT_EQ(form->LabeledEditR1->text(), QStringLiteral("1k"));
    EXPECT_EQ(form->LabeledEditR2->text(), QStringLiteral("∞"));
    EXPECT_EQ(form->LabeledEditC1->text(), QStringLiteral("0.1u"));
    EXPECT_FALSE(form->Images[0]->isHidden());
    // With the 821 x 434 window: (1280 - 821) / 2 = 229 rounded down, (1024 - 434) / 2 = 295.
    EXPECT_EQ(form->pos(), QPoint(229, 295));  // centred in the 1280 x 1024 work area
    form->show();
    CloseAndForget();
    const std::string saved = Bytes(IniPath());
    const std::string start =
        Utf16(u"[Option]\r\nReverse=0\r\nItemIndex=0\r\nMainTop=295\r\nMainLeft=229\r\n[1st LPF]\r\nR1=1k\r\n");
    EXPECT_EQ(saved.substr(0, start.size()), start);
    // Utf16() begins with the two-byte mark, which stands only at the head of the file, so it is
    // cut off for a search further in.
    EXPECT_NE(saved.find(Utf16(u"[2nd BEF]\r\nR1=1k\r\nC1=100n\r\nK1=1.0\r\n").substr(2)), std::string::npos);
}

TEST_F(SettingsWindowTest, OnlyACalculationMakesTypedTextsRemembered)
{
    TFormMain* form = Start();
    form->LabeledEditR1->setText(QStringLiteral("2.2 k"));
    CloseAndForget();
    form = Start();
    EXPECT_EQ(form->LabeledEditR1->text(), QStringLiteral("1k"));

    form->LabeledEditR1->setText(QStringLiteral("2.2 k"));
    form->CheckBoxRev->setChecked(true);
    {
        ui::testing::ModalRecorder quiet;
        form->Button1Click();
        EXPECT_TRUE(quiet.dialogs().empty());
    }
    CloseAndForget();
    form = Start();
    EXPECT_EQ(form->LabeledEditR1->text(), QStringLiteral("2.2 k"));
    EXPECT_TRUE(form->CheckBoxRev->isChecked());
}

TEST_F(SettingsWindowTest, RestoresCircuitAndPosition)
{
    struct Row { const char* name; std::u16string file; int circuit; QPoint place; };
    // Places are left, top. The last row is pushed back: 1000 + 821 passes 1280, so left becomes
    // 459; 900 + 434 passes 1024, so top becomes 590.
    const Row rows[] = {
        {"stored circuit and place", u"[Option]\r\nItemIndex=6\r\nMainTop=100\r\nMainLeft=200\r\n", 6, {200, 100}},
        {"circuit outside the list", u"[Option]\r\nItemIndex=7\r\nMainTop=100\r\nMainLeft=200\r\n", -1, {200, 100}},
        {"negative circuit", u"[Option]\r\nItemIndex=-2\r\n", -1, {229, 295}},
        {"only the top stored", u"[Option]\r\nMainTop=10\r\n", 0, {229, 295}},
        {"partly off the right and bottom", u"[Option]\r\nMainTop=900\r\nMainLeft=1000\r\n", 0, {1280 - 821, 1024 - 434}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Store(row.file);
        TFormMain* form = Start();
        EXPECT_EQ(form->CircuitIndex(), row.circuit);
        EXPECT_EQ(form->pos(), row.place);
        if (row.circuit < 0) {
            for (TImage* image : form->Images)
                EXPECT_TRUE(image->isHidden());
        }
        // CreateWindows() builds the new set before the old one is released, so without this two
        // sets would briefly coexist.
        DestroyWindows();
    }
}

TEST_F(SettingsWindowTest, AFileThatCannotBeCreatedAppliesNothing)
{
    SetIniPath(IniPath().parent_path() / "no-such-folder" / "zemplo.ini");
    TFormMain* form = Start();
    // Unlike a first start with a creatable file, which selects circuit 0.
    EXPECT_EQ(form->CircuitIndex(), -1);
    EXPECT_TRUE(InputTexts[0].empty());
    EXPECT_FALSE(form->CheckBoxRev->isChecked());
    EXPECT_EQ(form->LabeledEditFaFo->EditLabel()->text(), QStringLiteral("fa/fo"));
    CloseAndForget();  // the save fails silently
    EXPECT_FALSE(std::filesystem::exists(IniPath().parent_path()));
}

}  // namespace
}  // namespace zemplo::ui
