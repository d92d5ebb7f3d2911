/*
 * Answers a request for a file name from the installed hook if there is one, otherwise from Qt's
 * open or save dialog.
 */
#include "FileDialogs.h"

#include <QFileDialog>

namespace zemplo::ui {

namespace {
FileDialogHook fileDialogHook;
}

void SetFileDialogHook(FileDialogHook hook) { fileDialogHook = std::move(hook); }

FileDialogAnswer AskFileName(const FileDialogRequest& request)
{
    if (fileDialogHook)
        return fileDialogHook(request);
    FileDialogAnswer answer;
    // The dialog starts on this filter and overwrites it with the user's choice. With filters {A,
    // B} and none chosen it starts as A; with neither given it stays empty.
    answer.filter = request.filter.isEmpty() && !request.filters.isEmpty() ? request.filters.front() : request.filter;
    const QString filters = request.filters.join(QStringLiteral(";;"));
    answer.file = request.mode == FileDialogRequest::Open
                      ? QFileDialog::getOpenFileName(request.owner, request.title, request.directory, filters,
                                                     &answer.filter)
                      : QFileDialog::getSaveFileName(request.owner, request.title, request.directory, filters,
                                                     &answer.filter);
    return answer;
}

}  // namespace zemplo::ui
