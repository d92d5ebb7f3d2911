/*
 * Tests where message dialogs appear and what they return, and how Guarded turns an arithmetic
 * fault into one message. A modal dialog would block the test, so a ModalRecorder or a hook
 * answers it in the user's place. The main window and the fault switch are shared state outside
 * the fixture, which is why it resets both after each test.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "Dialogs.h"
#include "FpFault.h"
#include "ModalRecorder.h"

namespace zemplo::ui {
namespace {

using testing::ModalRecorder;

class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner.setGeometry(100, 100, 821, 434);
        SetApplicationMainWindow(&owner);
    }
    void TearDown() override
    {
        // The owner is destroyed with the fixture, so its pointer is withdrawn first. TearDown
        // also runs after a failed assertion, so faults do not stay enabled for the next test.
        SetApplicationMainWindow(nullptr);
        SetArithmeticFaults(false);
    }
    QWidget owner;
};

TEST_F(DialogsTest, WorkAreaIsTheAvailableGeometryOfTheOwnersScreen)
{
    EXPECT_EQ(GetWorkArea(&owner), QGuiApplication::primaryScreen()->availableGeometry());
    EXPECT_EQ(GetWorkArea(nullptr), GetWorkArea(&owner));
}

TEST_F(DialogsTest, MessageIsCentredOnItsOwner)
{
    ModalRecorder recorder(QMessageBox::No);
    const int result = ShowMessageAt(QStringLiteral("続けますか"), MsgDlgType::Confirmation,
                                     MsgDlgBtn::Yes | MsgDlgBtn::No, 0, &owner);
    EXPECT_EQ(result, mrNo);
    ASSERT_EQ(recorder.dialogs().size(), 1u);
    const auto& shown = recorder.dialogs()[0];
    EXPECT_EQ(shown.text, QStringLiteral("続けますか"));
    EXPECT_EQ(shown.icon, QMessageBox::Question);
    EXPECT_EQ(shown.buttons.size(), 2u);
    const QRect frame = owner.frameGeometry();
    // Integer division drops the odd pixel: a frame at 100 and 821 wide with a dialog 300 wide
    // gives 100 + 521 / 2 = 360.
    EXPECT_EQ(shown.geometry.left(), frame.left() + (frame.width() - shown.geometry.width()) / 2);
    EXPECT_EQ(shown.geometry.top(), frame.top() + (frame.height() - shown.geometry.height()) / 2);
}

TEST_F(DialogsTest, MessageOfAnOwnerHalfOffScreenStaysInsideTheWorkArea)
{
    const QRect area = GetWorkArea(&owner);
    // Both positions put the owner's centre off the work area: at (-500, -300) a window of 821 by
    // 434 has it near (-90, -83), so plain centring would fail here.
    for (QPoint corner : {QPoint(area.right() - 300, area.bottom() - 150), QPoint(-500, -300)}) {
        SCOPED_TRACE(corner.x());
        owner.move(corner);
        ModalRecorder recorder;
        EXPECT_EQ(ShowMessageAt(QStringLiteral("入力データが不正または不足です"), MsgDlgType::Error,
                                MsgDlgBtn::OK, 0, nullptr),
                  mrOk);
        ASSERT_EQ(recorder.dialogs().size(), 1u);
        EXPECT_TRUE(area.contains(recorder.dialogs()[0].geometry));
    }
}

TEST_F(DialogsTest, ClosingWithoutAButtonCancels)
{
    // Rejecting the dialog directly closes it with no button pressed.
    SetModalHook([](QDialog& dialog) { dialog.reject(); return dialog.result(); });
    EXPECT_EQ(ShowMessageAt(QStringLiteral("x"), MsgDlgType::Warning,
                            MsgDlgBtn::OK | MsgDlgBtn::Cancel, 0, &owner),
              mrCancel);
    // TearDown leaves the hook alone, so it is removed here.
    SetModalHook({});
}

TEST_F(DialogsTest, FaultAbandonsTheHandlerKeepsItsChangesAndIsReportedOnce)
{
    SetArithmeticFaults(true);
    ModalRecorder recorder;
    double before = 0.0, after = 0.0;
    const double zero = 0.0;
    Guarded([&] {
        before = 1.0;
        const double h = Div(1.0, zero);
        after = h;  // never reached
    });
    // The assignment made before the fault stays: Guarded abandons the rest of the handler but
    // rolls nothing back.
    EXPECT_EQ(before, 1.0);
    EXPECT_EQ(after, 0.0);
    ASSERT_EQ(recorder.dialogs().size(), 1u);
    EXPECT_EQ(recorder.dialogs()[0].text, QString::fromUtf8(ArithmeticFault(FaultKind::DivisionByZero).what()));
    EXPECT_EQ(recorder.dialogs()[0].icon, QMessageBox::Critical);

    // The next event runs normally and reports nothing.
    Guarded([&] { after = Div(6.0, 3.0); });
    EXPECT_EQ(after, 2.0);
    EXPECT_EQ(recorder.dialogs().size(), 1u);
}

TEST_F(DialogsTest, SilentConditionsAreNotReported)
{
    SetArithmeticFaults(true);
    ModalRecorder recorder;
    double result = -1.0;
    // The product, 1e-600, is below the smallest double and becomes 0, so the sum is exactly the
    // rounded third and can be compared with ==.
    Guarded([&] { result = Add(Mul(1e-300, 1e-300), Div(1.0, 3.0)); });  // underflow, inexact
    EXPECT_EQ(result, 1.0 / 3.0);
    EXPECT_TRUE(recorder.dialogs().empty());
}

}  // namespace
}  // namespace zemplo::ui
