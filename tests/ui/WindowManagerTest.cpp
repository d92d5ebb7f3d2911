// Window placement on a real desktop: a window manager frames the windows (title bar and
// border), so the outer size differs from the inner one. Run under Xvfb with openbox.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "Application.h"
#include "ProgramWindowsTest.h"
#include "Dialogs.h"
#include "Edit.h"
#include "Main.h"
#include "DesignWindow.h"
#include "PhaseWindow.h"
#include "TextFile.h"

namespace zemplo::ui {
namespace {

// Checks where windows land once a window manager has framed them, comparing outer frames with the
// screen, with each other and with stored settings. Tests that need a stored place write it before
// CreateWindows, then wait in ShowFramed, since until the frame exists inner and outer geometry
// are the same. Positions are mostly polled with a timeout because the window manager moves
// windows asynchronously. TearDown also runs after a skipped SetUp, when no windows exist, hence
// its check of FormMain.
class WindowManagerTest : public ::testing::Test, protected testing::ProgramWindowsHolder {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs an X display with a window manager (run by under-window-manager.sh)";
        PrepareApplication();
    }
    void TearDown() override
    {
        if (FormMain)
            DestroyWindows();
    }
    // The option lines must bring their own CRLF endings. A failed ASSERT here leaves only this
    // helper, so the calling test carries on with the failure recorded.
    static void StoreSettings(const std::u16string& option)
    {
        ASSERT_FALSE(WriteTextFileAtomically(IniPath(), u"[Option]\r\n" + option));  // no error
    }
    // A file that cannot be read gives empty text, so a later search in it fails as an ordinary
    // expectation.
    static std::u16string StoredText() { return ReadTextFile(IniPath()).value_or(u""); }
    // Shows the main window and waits until the window manager has framed and placed it.
    static void ShowFramed(QWidget* window)
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY_WITH_TIMEOUT(!window->windowHandle()->frameMargins().isNull(), 5000);
        QTest::qWait(200);  // the placement that follows the frame
    }
    static QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }
};

TEST_F(WindowManagerTest, AStoredPlaceIsKeptOnScreenWithTheOuterSize)
{
    // MainTop is the y and MainLeft the x of the outer corner. This place is meant to overrun the
    // screen, so the window must be pushed back until its frame touches the bottom and right
    // edges.
    StoreSettings(u"MainTop=800\r\nMainLeft=900\r\n");
    CreateWindows();
    ShowFramed(FormMain);
    QTRY_COMPARE_WITH_TIMEOUT(FormMain->frameGeometry().bottom(), Available().bottom(), 3000);
    const QRect frame = FormMain->frameGeometry();
    EXPECT_GT(frame.height(), FormMain->height()) << "the window has no title bar";
    EXPECT_EQ(frame.right(), Available().right());
}

TEST_F(WindowManagerTest, TheFirstStartCentresTheOuterFrame)
{
    CreateWindows();
    ShowFramed(FormMain);
    const QRect area = Available();
    // One pixel of slack covers odd remainders: a frame 501 high in an area of 1000 leaves 249
    // above and 250 below.
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(FormMain->frameGeometry().center().y() - area.center().y()) <= 1, 3000);
    const QRect frame = FormMain->frameGeometry();
    EXPECT_LE(std::abs((frame.top() - area.top()) - (area.bottom() - frame.bottom())), 1);
    EXPECT_LE(std::abs((frame.left() - area.left()) - (area.right() - frame.right())), 1);
}

TEST_F(WindowManagerTest, TheOuterCornerIsSavedAfterFullScreenFromTheWindowManager)
{
    StoreSettings(u"MainTop=100\r\nMainLeft=200\r\n");
    CreateWindows();
    ShowFramed(FormMain);
    QTRY_COMPARE_WITH_TIMEOUT(FormMain->frameGeometry().topLeft(), QPoint(200, 100), 3000);
    // With -i, wmctrl takes the -r argument as a numeric window id instead of a title.
    const QString id = QString::number(FormMain->winId());
    for (const char* change : {"add,fullscreen", "remove,fullscreen"}) {
        QProcess wmctrl;
        wmctrl.start(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), id, QStringLiteral("-b"),
                                                QString::fromLatin1(change)});
        if (!wmctrl.waitForFinished(5000) || wmctrl.exitCode() != 0)
            GTEST_SKIP() << "wmctrl is not available to ask the window manager";
        // wmctrl exits once the request is sent, so the window manager needs time to act on it.
        QTest::qWait(300);
    }
    // The window must be back at its old corner before it closes, as the saved text is compared
    // with that corner.
    QTRY_COMPARE_WITH_TIMEOUT(FormMain->frameGeometry().topLeft(), QPoint(200, 100), 3000);
    FormMain->close();
    const std::u16string text = StoredText();
    EXPECT_NE(text.find(u"MainTop=100\r\n"), std::u16string::npos);
    EXPECT_NE(text.find(u"MainLeft=200\r\n"), std::u16string::npos);
}

TEST_F(WindowManagerTest, TheListWindowIsCentredByItsOuterFrame)
{
    CreateWindows();
    ShowFramed(FormMain);
    ShowFramed(FormEdit);
    // A lambda, so that every poll measures both frames afresh.
    const auto offset = [this] { return FormEdit->frameGeometry().center() - FormMain->frameGeometry().center(); };
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(offset().x()) <= 1 && std::abs(offset().y()) <= 1, 3000);
}

TEST_F(WindowManagerTest, AMessageBoxIsCentredByItsOuterFrame)
{
    CreateWindows();
    ShowFramed(FormMain);
    QRect boxFrame;
    // Queued beforehand because ShowMessageAt blocks while the box is open; the timer fires in the
    // box's own event loop, and closing the box lets the call return.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        QTRY_VERIFY_WITH_TIMEOUT(box && box->windowHandle() && !box->windowHandle()->frameMargins().isNull(), 5000);
        QTest::qWait(100);
        boxFrame = box->frameGeometry();
        box->close();
    });
    ShowMessageAt(QStringLiteral("入力データが不正または不足です"), MsgDlgType::Error, MsgDlgBtn::OK, 0, FormMain);
    // The rectangle stays invalid if the timer code never reached its measurement.
    ASSERT_TRUE(boxFrame.isValid());
    const QPoint offset = boxFrame.center() - FormMain->frameGeometry().center();
    EXPECT_LE(std::abs(offset.x()), 1);
    // y grows downwards, so an offset of -10 reads as 10 px above.
    EXPECT_LE(std::abs(offset.y()), 1) << "the box sits " << -offset.y() << " px above the centre";
}

TEST_F(WindowManagerTest, ToolWindowsOpenWhollyOnScreenBesideTheMainWindowAndOffItsPlot)
{
    StoreSettings(u"MainTop=0\r\nMainLeft=0\r\n");  // the main window at the top of the screen
    CreateWindows();
    ShowFramed(FormMain);
    QTRY_COMPARE_WITH_TIMEOUT(FormMain->frameGeometry().topLeft(), QPoint(0, 0), 3000);
    // Global coordinates, to be comparable with frameGeometry.
    const QRect plot(FormMain->ImageGraph->mapToGlobal(QPoint(0, 0)), FormMain->ImageGraph->size());
    for (QAction* command : {FormMain->Gm1, FormMain->Dm1}) {
        SCOPED_TRACE(command->objectName().toStdString());
        command->trigger();
        QWidget* tool = command == FormMain->Gm1 ? static_cast<QWidget*>(FormPhase) : FormDesign;
        ShowFramed(tool);
        const QRect frame = tool->frameGeometry();
        EXPECT_TRUE(Available().contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                                 << frame.height();
        EXPECT_FALSE(frame.intersects(plot));
        // QRect::bottom() is the last row inside: a frame from 0 with height 300 ends at 299, and
        // the tool starts at 300.
        EXPECT_EQ(frame.top(), FormMain->frameGeometry().bottom() + 1) << "below the main window";
        tool->close();
    }
}

TEST_F(WindowManagerTest, AToolWindowReopensExactlyWhereItWasClosed)
{
    // Placed by the program at the first start, moved by the user at the second, kept after.
    QPoint expected;
    // All four starts share one settings file. Start 1 checks the program's own placement, start 2
    // the moved one, and start 3 would show a drift that adds up with each reopening.
    for (int start = 0; start < 4; ++start) {
        SCOPED_TRACE(start);
        CreateWindows();
        ShowFramed(FormMain);
        FormMain->Gm1->trigger();
        ShowFramed(FormPhase);
        if (start == 0)
            expected = FormPhase->frameGeometry().topLeft();
        EXPECT_EQ(FormPhase->frameGeometry().topLeft(), expected);
        if (start == 1) {
            FormPhase->move(300, 200);
            QTRY_COMPARE_WITH_TIMEOUT(FormPhase->frameGeometry().topLeft(), QPoint(300, 200), 3000);
            expected = QPoint(300, 200);
        }
        QTest::keyClick(FormPhase, Qt::Key_Escape);
        EXPECT_FALSE(FormPhase->isVisible());
        FormMain->close();
        DestroyWindows();
    }
}

}  // namespace
}  // namespace zemplo::ui
