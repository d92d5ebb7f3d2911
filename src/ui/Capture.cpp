/*
 * Grabs a window's picture onto the clipboard and, on request, prints it from there.
 * CopyOrPrintWindow first gives the screen time to settle, then captures, then shows the print
 * dialog and draws the clipboard's image on the page. The clipboard is the only link between
 * capturing and printing, so what is printed is what it holds once the dialog is accepted.
 */
#include "Capture.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <stdexcept>

#include "Dialogs.h"
#include "ScreenGeometry.h"

namespace zemplo::ui {

namespace {

// Lets pending events run for a while: the menu that started the command closes and the
// window repaints before it is captured.
void PumpFor(int milliseconds)
{
    // The sleep comes first, so that events arriving meanwhile are handled in the pass that
    // follows.
    QThread::msleep(static_cast<unsigned long>(milliseconds));
    QCoreApplication::processEvents();
}

// Holds the wait cursor for a scope, early returns and exceptions included. Qt stacks override
// cursors, so each set needs one restore; a copy would restore twice.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

void CaptureActiveWindow(QWidget* window)
{
    if (!window)
        return;
    QImage image;
    // The screen holds the frame too; platforms without a screen image give the client area.
    if (QScreen* screen = window->screen()) {
        const QRect frame = window->frameGeometry();
        // From desktop to screen coordinates: a frame at x 2000 on a screen starting at 1920 is
        // grabbed from x 80.
        const QRect local = frame.translated(-screen->geometry().topLeft());
        image = screen->grabWindow(0, local.x(), local.y(), frame.width(), frame.height()).toImage();
    }
    // A grab that is empty, of another size or transparent in its first pixel is not taken as the
    // window's picture; the window then draws itself into the image.
    if (image.isNull() || image.size() != window->frameGeometry().size() ||
        image.pixelColor(0, 0).alpha() == 0)
        image = window->grab().toImage();
    QGuiApplication::clipboard()->setImage(image);
    QCoreApplication::processEvents();
}

void CopyOrPrintWindow(QWidget* window, bool copyOnly)
{
    const WaitCursor wait;
    for (int i = 0; i < 5; ++i)
        PumpFor(50);
    CaptureActiveWindow(window);
    if (copyOnly)
        return;

    QPrinter printer;
    QPrintDialog dialog(&printer, window);
    if (RunModal(dialog) != QDialog::Accepted)
        return;

    // The clipboard may have been emptied while the dialog was open.
    if (QGuiApplication::clipboard()->image().isNull()) {
        CaptureActiveWindow(window);
        PumpFor(100);
    }
    const QImage image = QGuiApplication::clipboard()->image();
    if (image.isNull()) {
        ShowMessageAt(QString::fromUtf8("キャプチャ・エラー"), MsgDlgType::Error, MsgDlgBtn::OK, 0,
                      ApplicationMainWindow());
        return;
    }

    printer.setDocName(QStringLiteral("Zemplo_Image"));
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error("The printer could not start the document.");
    // Painter coordinates start at the printable area; the margins count from the paper's edge.
    const int resolution = printer.resolution();
    const QPoint offset = printer.pageLayout().paintRectPixels(resolution).topLeft();
    const QSize page = printer.pageLayout().fullRectPixels(resolution).size();
    const ScreenRect place = PrintPlacement(resolution, offset.x(), offset.y(), page.width(),
                                            page.height(), image.width(), image.height());
    // Without smoothing the scaled pixels keep hard edges.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(place.left, place.top, place.Width(), place.Height()), image);
    painter.end();
}

}  // namespace zemplo::ui
