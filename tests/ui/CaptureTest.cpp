// Copy and print of the main window's image.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QTest>

#include "Application.h"
#include "ProgramWindowsTest.h"
#include "Capture.h"
#include "Dialogs.h"
#include "FpFault.h"
#include "Main.h"
#include "ModalRecorder.h"

namespace zemplo::ui {
namespace {

// Runs each test against a shown, active main window and an emptied clipboard. Tests that expect a
// dialog install a modal hook before triggering the command, since the hook has to answer it in
// place of a user.
class CaptureTest : public ::testing::Test, protected testing::ProgramWindowsHolder {
protected:
    void SetUp() override
    {
        PrepareApplication();
        CreateWindows();
        FormMain->show();
        FormMain->activateWindow();
        // A failed ASSERT here leaves SetUp and skips the test body, but TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowActive(FormMain));
        // An image found later must therefore come from the test's own capture.
        QGuiApplication::clipboard()->clear();
        pdf = QDir(QString::fromStdString(IniPath().parent_path().string())).filePath(QStringLiteral("print.pdf"));
    }
    void TearDown() override
    {
        // The hook set by AnswerPrintDialog holds this fixture's pointer, so it must not outlast
        // the test.
        SetModalHook({});
        DestroyWindows();
        SetArithmeticFaults(false);
    }
    // Answers the print dialog: prints to a PDF file, or cancels.
    void AnswerPrintDialog(bool accept)
    {
        SetModalHook([this, accept](QDialog& dialog) {
            // Counts whatever dialog arrives, print or not, so a count of 1 also rules out an
            // extra message box.
            ++printDialogs;
            // Sampled while the dialog is up; overrideCursor() is null when no override is set,
            // hence the test before shape().
            sawWaitCursor = QApplication::overrideCursor() &&
                            QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            auto* print = qobject_cast<QPrintDialog*>(&dialog);
            if (!print || !accept) {
                dialog.reject();
                return int(QDialog::Rejected);
            }
            dialog.accept();  // the dialog applies its choices to the printer here
            // Set after accept(), or the dialog's own choices could replace the PDF output.
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(pdf);
            return int(QDialog::Accepted);
        });
    }
    QString pdf;
    int printDialogs = 0;
    bool sawWaitCursor = false;
};

TEST_F(CaptureTest, CopyPutsTheWindowOnTheClipboardAndSaysNothing)
{
    testing::ModalRecorder recorder;
    FormMain->Cm1Click();
    const QImage image = QGuiApplication::clipboard()->image();
    // frameGeometry() includes the title bar and borders, so the copy must cover more than the
    // client area.
    EXPECT_EQ(image.size(), FormMain->frameGeometry().size());
    EXPECT_TRUE(recorder.dialogs().empty());
    // Null means every override cursor pushed during the command was popped again.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(CaptureTest, CancelledPrintCreatesNoJobButKeepsTheCapture)
{
    AnswerPrintDialog(false);
    FormMain->Pm1Click();
    EXPECT_EQ(printDialogs, 1);
    EXPECT_TRUE(sawWaitCursor);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(CaptureTest, PrintWritesOnePageNamedZemploImage)
{
    AnswerPrintDialog(true);
    FormMain->Pm1Click();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_TRUE(bytes.contains("/Count 1"));
    // The document title, as the PDF stores it (UTF-16 with a byte-order mark).
    QByteArray title("\xFE\xFF", 2);
    for (char c : QByteArray("Zemplo_Image"))
        title.append('\0').append(c);
    EXPECT_TRUE(bytes.contains(title) || bytes.contains("Zemplo_Image"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(CaptureTest, AFailedCaptureIsReportedOnceAndNothingIsPrinted)
{
    // No window to capture: the clipboard stays empty through both attempts.
    std::vector<QString> texts;
    SetModalHook([&](QDialog& dialog) {
        if (auto* print = qobject_cast<QPrintDialog*>(&dialog)) {
            // Accepting the print dialog means a missing PDF can't be put down to a cancelled
            // print.
            dialog.accept();
            print->printer()->setOutputFileName(pdf);
            return int(QDialog::Accepted);
        }
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            texts.push_back(box->text());
            // Clicking Ok closes the box as a user would and sets the result returned below.
            box->button(QMessageBox::Ok)->click();
        }
        return dialog.result();
    });
    CopyOrPrintWindow(nullptr, false);
    // Fatal on mismatch, because texts[0] is read next.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], QString::fromUtf8("キャプチャ・エラー"));
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace zemplo::ui
