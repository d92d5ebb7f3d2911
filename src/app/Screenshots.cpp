// The README's pictures of the tool windows, taken by scripts/screenshot: drives the real
// windows in-process (as a user would through the menu) and saves each one's picture.
//   zemplo_screenshots FOLDER
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "Application.h"
#include "CircuitWindow.h"
#include "DesignWindow.h"
#include "Edit.h"
#include "Fonts.h"
#include "Main.h"
#include "PhaseWindow.h"
#include "ProgramWindows.h"

namespace {

using namespace zemplo;
using namespace zemplo::ui;

// Handling one event can post another, such as a layout request that leads to a repaint, so the
// queue is worked through in five passes.
void Settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Settles first, so that layout and repaints still queued are in the picture. The picture is the
// widget's own rendering, not a copy of the screen, and QImage takes the file format from the
// name's suffix. A folder that does not exist is not created: the save fails and the result is
// false.
bool Save(QWidget* window, const QString& folder, const char* name)
{
    Settle();
    const QString path = folder + QLatin1Char('/') + QLatin1String(name);
    if (!window->grab().toImage().save(path)) {
        std::fprintf(stderr, "zemplo_screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("wrote %s\n", qPrintable(path));
    return true;
}

// 2次のLPF near 1 kHz with Q 0.4 from E24 parts, R1 fixed at 2.2 kΩ and 5 % capacitors.
bool DesignPicture(const TProgramWindows& windows, const QString& folder)
{
    TFormMain* FormMain = &windows.Main();
    TFormDesign* FormDesign = &windows.Design();
    FormMain->ComboBox1->setCurrentIndex(2);
    FormMain->ComboBox1Change();
    FormMain->ValueField(int(Field::R1))->setText(QStringLiteral("2.2k"));
    FormMain->Dm1->trigger();
    FormDesign->EditTarget->setText(QStringLiteral("1k"));
    FormDesign->EditQ->setText(QStringLiteral("0.4"));
    FormDesign->EditToleranceR->setText(QStringLiteral("1"));
    FormDesign->EditToleranceC->setText(QStringLiteral("5"));
    FormDesign->CheckFix[int(Field::R1)]->setChecked(true);
    QEventLoop wait;
    // Connected before the search starts, so its end cannot be missed; the timer ends the wait
    // after two minutes if the signal never comes.
    QObject::connect(FormDesign, &TFormDesign::searchFinished, &wait, &QEventLoop::quit);
    QTimer::singleShot(120000, &wait, &QEventLoop::quit);
    FormDesign->ButtonSearchClick();
    // A search that has already ended sent its signal before the loop ran, and a quit sent then is
    // lost: waiting regardless would last until the timer.
    if (FormDesign->Searching())
        wait.exec();
    if (FormDesign->Candidates().empty()) {
        std::fprintf(stderr, "zemplo_screenshots: the design search listed nothing\n");
        return false;
    }
    return Save(FormDesign, folder, "design.png");
}

// An elliptic low-pass from the list's header fields, then its phase and delay.
bool ListAndPhasePictures(const TProgramWindows& windows, const QString& folder)
{
    TFormMain* FormMain = &windows.Main();
    TFormEdit* FormEdit = &windows.Edit();
    TFormPhase* FormPhase = &windows.Phase();
    // The fields below must be filled before the synthesis click. The phase pictures, and later
    // the circuit picture, show the filter that this click leaves behind.
    FormMain->Em1->trigger();
    TFormEdit* list = FormEdit;
    list->ComboBoxFtype->setEditText(QStringLiteral("LPF"));
    list->ComboBoxFtypeChange();
    list->ComboBoxAt->setEditText(QStringLiteral("T-T"));
    list->LabeledEditAp->setText(QStringLiteral("0.5"));
    list->LabeledEditAs->setText(QStringLiteral("40"));
    list->LabeledEditWs->setText(QStringLiteral("2"));
    list->LabeledEditFo->setText(QStringLiteral("1k"));
    list->LabeledEditFb->setText(QString());
    list->ButtonSynthClick();
    if (!Save(list, folder, "element-list.png") || !Save(FormMain, folder, "synthesised.png"))
        return false;
    FormMain->Gm1->trigger();
    FormPhase->resize(640, 480);
    if (!Save(FormPhase, folder, "phase.png"))
        return false;
    FormPhase->CheckStep->setChecked(true);
    Settle();
    return Save(FormPhase, folder, "phase-step.png");
}

// The same elliptic low-pass realised with op-amp stages, its first section's schematic.
bool CircuitPicture(const TProgramWindows& windows, const QString& folder)
{
    // Must run after ListAndPhasePictures, whose synthesised filter is the one realised here. The
    // wait follows the pattern of DesignPicture: connect, start, then block only while the work is
    // still running.
    TFormCircuit* FormCircuit = &windows.Circuit();
    QEventLoop wait;
    QObject::connect(FormCircuit, &TFormCircuit::realizeFinished, &wait, &QEventLoop::quit);
    QTimer::singleShot(120000, &wait, &QEventLoop::quit);
    windows.Main().Rm1->trigger();
    if (FormCircuit->Realizing())
        wait.exec();
    FormCircuit->TableSections->setCurrentCell(0, 0);
    return Save(FormCircuit, folder, "circuit.png");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zemplo_screenshots FOLDER\n");
        // The customary exit status for wrong usage (EX_USAGE), distinct from the 1 of a picture
        // that failed.
        return 64;
    }
    render::UseOwnFontConfiguration();
    QApplication app(argc, argv);
    // Settings of their own, so the pictures start from the defaults and no file is left.
    QTemporaryDir settings;
    // Set before the windows are built, since they are given IniPath(). The temporary folder is
    // declared ahead of the windows, so it outlives them and is removed after they are gone.
    SetIniPath((settings.path() + QStringLiteral("/zemplo.ini")).toStdString());
    PrepareApplication();
    TProgramWindows windows(IniPath());
    windows.Main().show();
    windows.Main().activateWindow();
    Settle();
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    // The order matters, as the circuit picture needs the synthesis of the step before it. The
    // first failure skips the rest; pictures already written stay.
    const bool ok =
        DesignPicture(windows, folder) && ListAndPhasePictures(windows, folder) && CircuitPicture(windows, folder);
    return ok ? 0 : 1;
}
