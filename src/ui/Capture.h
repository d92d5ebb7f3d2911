#pragma once
// Copying the main window's image to the clipboard and printing it on one page.

class QWidget;

namespace zemplo::ui {

// Puts an image of the window, frame included where the system has one, on the clipboard.
void CaptureActiveWindow(QWidget* window);

// The right-click menu's command: capture, and unless copyOnly, print the clipboard image
// at the fixed margins, scaled to fit. Cursor is the hourglass throughout.
void CopyOrPrintWindow(QWidget* window, bool copyOnly);

}  // namespace zemplo::ui
