#pragma once
// The platform's file dialogs, through one replaceable hook so that tests can answer them
// (as the modal seam in Dialogs answers message boxes).

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace zemplo::ui {

struct FileDialogRequest {
    enum Mode { Open, Save } mode = Open;
    QWidget* owner = nullptr;
    QString title;
    QString directory;    // where the dialog starts, a file name in it for Save
    QStringList filters;  // "素子一覧 (*.txt)", ...
    QString filter;       // the one chosen at the start; empty: the first
};

// The file chosen and the filter it was chosen under; an empty file when cancelled.
struct FileDialogAnswer {
    QString file;
    QString filter;
};

using FileDialogHook = std::function<FileDialogAnswer(const FileDialogRequest& request)>;
void SetFileDialogHook(FileDialogHook hook);  // an empty hook restores the platform's dialogs

// Asks for a file through the hook, or the platform's own dialog.
FileDialogAnswer AskFileName(const FileDialogRequest& request);

}  // namespace zemplo::ui
