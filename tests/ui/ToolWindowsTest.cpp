// The tool windows reached from the main window's right-click menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QPainter>
#include <QBackingStore>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <deque>

#include "ProgramWindowsTest.h"
#include "Application.h"
#include "CircuitWindow.h"
#include "DataIn.h"
#include "DesignWindow.h"
#include "Edit.h"
#include "ElementEditor.h"
#include "ElementTable.h"
#include "FileBytes.h"
#include "FileDialogs.h"
#include "Format.h"
#include "FpFault.h"
#include "Main.h"
#include "Notation.h"
#include "Units.h"
#include "PlotMath.h"
#include "ModalRecorder.h"
#include "PainterCanvas.h"
#include "PhaseWindow.h"
#include "Presentation.h"
#include "Response.h"
#include "StepChart.h"
#include "Synthesis.h"
#include "ProgramWindows.h"
#include "RealizeView.h"

namespace zemplo::ui {
namespace {

// Answers the file dialogs in turn with the given files, and keeps what each one asked.
class FileAnswers {
public:
    explicit FileAnswers(std::initializer_list<QString> files) : files_(files)
    {
        SetFileDialogHook([this](const FileDialogRequest& request) {
            requests_.push_back(request);
            FileDialogAnswer answer;
            if (!files_.empty()) {
                answer.file = files_.front();
                files_.pop_front();
            }
            answer.filter = request.filters.value(0);
            return answer;
        });
    }
    ~FileAnswers() { SetFileDialogHook({}); }
    const std::vector<FileDialogRequest>& requests() const { return requests_; }

private:
    std::deque<QString> files_;
    std::vector<FileDialogRequest> requests_;
};

QByteArray FileContent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class ToolWindowsTest : public testing::ProgramWindowsTest {
protected:
    void SetUp() override
    {
        ProgramWindowsTest::SetUp();
        main = FormMain;
    }
    void ShowMain()
    {
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    }
    // Runs the menu command of that name, as a click on the item does.
    void Choose(const char* name)
    {
        QAction* action = main->PopupMenu1->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
    // Opens the list and types the header fields.
    void OpenListWith(const char* type, const char* characteristic, const char* ap, const char* as, const char* ws,
                      const char* f, const char* bw = "")
    {
        Choose("Em1");
        TFormEdit* list = FormEdit;
        list->ComboBoxFtype->setEditText(QString::fromUtf8(type));
        list->ComboBoxFtypeChange();
        list->ComboBoxAt->setEditText(QString::fromUtf8(characteristic));
        list->LabeledEditAp->setText(QString::fromUtf8(ap));
        list->LabeledEditAs->setText(QString::fromUtf8(as));
        list->LabeledEditWs->setText(QString::fromUtf8(ws));
        list->LabeledEditFo->setText(QString::fromUtf8(f));
        list->LabeledEditFb->setText(QString::fromUtf8(bw));
    }
    // A second-order low-pass computed in the main window.
    void Calculate()
    {
        main->ComboBox1->setCurrentIndex(2);
        main->ComboBox1Change();
        main->LabeledEditR1->setText(QStringLiteral("1k"));
        main->LabeledEditR2->setText(QStringLiteral("1k"));
        main->LabeledEditR3->setText(QString());
        main->LabeledEditC1->setText(QStringLiteral("100n"));
        main->LabeledEditC2->setText(QStringLiteral("10n"));
        main->Button1Click();
    }
    void MoveMouse(QWidget* widget, QPointF at)
    {
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }
    // Opens the design window over the main window's circuit `index`, with these values.
    void OpenDesignFor(int index, std::initializer_list<std::pair<Field, const char*>> values)
    {
        main->ComboBox1->setCurrentIndex(index);
        main->ComboBox1Change();
        for (const auto& [field, text] : values)
            main->ValueField(int(field))->setText(QString::fromUtf8(text));
        Choose("Dm1");
    }
    // Runs the search as Enter in the target field does, and waits for its outcome.
    void Search()
    {
        QSignalSpy finished(FormDesign, &TFormDesign::searchFinished);
        QTest::keyClick(FormDesign->EditTarget, Qt::Key_Return);
        if (FormDesign->Searching()) {
            ASSERT_TRUE(finished.wait(120000));
        }
        EXPECT_FALSE(FormDesign->Searching());
    }
    // A search over E192 in wide windows (a 2次のHPF): long enough to be stopped while it runs.
    // Seconds of search: the twin-T measured as built over eight decades of E192 each.
    void StartLongSearch()
    {
        OpenDesignFor(6, {});
        FormDesign->EditTarget->setText(QStringLiteral("1k"));
        FormDesign->ComboSeriesR->setCurrentText(QStringLiteral("E192"));
        FormDesign->ComboSeriesC->setCurrentText(QStringLiteral("E192"));
        FormDesign->EditMinR->setText(QStringLiteral("1"));
        FormDesign->EditMaxR->setText(QStringLiteral("100M"));
        FormDesign->EditMinC->setText(QStringLiteral("1p"));
        FormDesign->EditMaxC->setText(QStringLiteral("100u"));
        FormDesign->ButtonSearch->click();
    }
    QString MainText(Field field) const { return main->ValueField(int(field))->text(); }
    std::array<QString, 4> RangeFields() const
    {
        return {main->EditSf->text(), main->EditEf->text(), main->EditMinL->text(), main->EditMaxL->text()};
    }
    TFormMain* main = nullptr;
    QTemporaryDir folder;
};

// What a chart draws, as much as the tests look at: its texts and its curves.
class ChartRecorder : public VectorCanvas {
public:
    void SetPen(Rgb, double, PenStyle, bool) override {}
    void Line(PointF, PointF) override {}
    void Polyline(std::span<const PointF> points) override { curves.emplace_back(points.begin(), points.end()); }
    void FillRect(const RectF&, Rgb) override {}
    void FillPolygon(std::span<const PointF>, Rgb) override {}
    void Text(double, double, std::string_view text, TextAlign, Rgb) override { texts.emplace_back(text); }
    // 6 pixels a character, however many bytes it takes.
    double TextWidth(std::string_view text) override
    {
        return 6.0 * double(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
    }
    double TextHeight() override { return 12.0; }
    void Clip(const RectF&) override {}
    void Unclip() override {}
    bool Has(const char* text) const { return std::find(texts.begin(), texts.end(), text) != texts.end(); }
    std::vector<std::string> texts;
    std::vector<std::vector<PointF>> curves;
};

TEST_F(ToolWindowsTest, TheMenuKeepsItsTwoCommandsFirstAndListsTheToolsAfterASeparator)
{
    QStringList texts;
    for (const QAction* action : main->PopupMenu1->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(texts, (QStringList{QString::fromUtf8("フォームをコピー(&C)"), QString::fromUtf8("フォームを印刷(&P)"),
                                  QStringLiteral("-"), QString::fromUtf8("素子一覧(&E)…"),
                                  QString::fromUtf8("位相・群遅延(&G)…"), QString::fromUtf8("定数設計(&D)…"),
                                  QString::fromUtf8("回路実現(&R)…"), QString::fromUtf8("ネットリストを保存(&N)…")}));
}

TEST_F(ToolWindowsTest, TheCircuitOnShowIsSavedAsANetlist)
{
    ShowMain();
    Calculate();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("lpf"));  // the suffix is added
    {
        FileAnswers answers{path};
        main->Nm1->trigger();
        ASSERT_EQ(answers.requests().size(), 1u);
        EXPECT_EQ(answers.requests()[0].mode, FileDialogRequest::Save);
    }
    CircuitValues parts;
    parts.fill(std::numeric_limits<double>::quiet_NaN());
    parts[int(Field::R1)] = 1e3;
    parts[int(Field::R2)] = 1e3;
    parts[int(Field::C1)] = 100e-9;
    parts[int(Field::C2)] = 10e-9;
    // What zemplo-calc 2nd-lpf R1=1k R2=1k C1=100n C2=10n --spice writes: the load left out.
    const QByteArray written = FileContent(path + QStringLiteral(".cir"));
    EXPECT_EQ(written.toStdString(),
              CircuitSpice(Circuit::LowPass2, parts, 0.0, PlotState.FreqMin, PlotState.FreqMax));
    EXPECT_TRUE(written.contains("R2 n2 out 1k\n")) << written.toStdString();
    EXPECT_FALSE(written.contains("R3"));

    // A value that does not read is said, and nothing is asked or written.
    main->LabeledEditC2->setText(QStringLiteral("x"));
    ui::testing::ModalRecorder dialogs;
    FileAnswers none{};
    main->Nm1->trigger();
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_TRUE(dialogs.dialogs()[0].text.contains(QString::fromUtf8("C2 の値「x」"))) << dialogs.dialogs()[0].text.toStdString();
    EXPECT_TRUE(none.requests().empty());
}

TEST_F(ToolWindowsTest, TheListOpensOverTheTableCentredOnTheMainWindowWithoutBlockingIt)
{
    ElementTable.FilterTypeCode() = 3;
    ElementTable.ReferenceFrequency() = 1000;
    ElementTable.Bandwidth() = 200;
    ElementTable.Type[2] = SecondOrderBandPass;
    ElementTable.H[2] = 1;
    ElementTable.Fo[2] = 1000;
    ElementTable.Q[2] = 5;
    ElementTable.ElementCountValue() = 1;
    ElementTable.TotalOrder() = 2;
    ShowMain();
    main->move(100, 80);

    Choose("Em1");
    ASSERT_TRUE(FormEdit->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(FormEdit->ComboBoxFtype->currentText(), QStringLiteral("BPF"));
    EXPECT_EQ(FormEdit->StringGrid1->Cells().Cell(1, KindColumn), u"2nd-Ord BPF");
    EXPECT_EQ(ElementTableBackup, ElementTable);  // Cancel has its copy
    const QRect over = main->frameGeometry(), own = FormEdit->frameGeometry();
    EXPECT_EQ(own.topLeft(), QPoint(over.left() + over.width() / 2 - own.width() / 2,
                                    over.top() + over.height() / 2 - own.height() / 2));

    // Typed but not read back: choosing the command again only brings the window forward.
    FormEdit->LabeledEditAp->setText(QStringLiteral("0.5"));
    Choose("Em1");
    EXPECT_EQ(FormEdit->LabeledEditAp->text(), QStringLiteral("0.5"));

    // The main window still takes its own commands.
    main->EditSf->setText(QStringLiteral("200"));
    main->RedrawPlot();
    EXPECT_EQ(PlotState.FreqMin, 200.0);

    // Escape is Cancel: the table the list was opened over (unchanged here); the range typed
    // in the main window meanwhile is the user's and stays.
    const TElementTable table = ElementTable;
    QTest::keyClick(FormEdit->LabeledEditAp, Qt::Key_Escape);
    EXPECT_FALSE(FormEdit->isVisible());
    EXPECT_EQ(ElementTable, table);
    EXPECT_EQ(main->EditSf->text(), QStringLiteral("200"));
}

TEST_F(ToolWindowsTest, ClosingTheMainWindowEndsTheProgramWhateverElseIsOpen)
{
    ShowMain();
    Choose("Em1");
    ElementEditor->EditRow(1);  // the entry window too
    ASSERT_TRUE(FormEdit->isVisible());
    ASSERT_TRUE(FormDataIn->isVisible());
    bool closed = false;
    QTimer::singleShot(0, main, [&] { closed = main->close(); });
    QTimer notEnded;  // not ended: fail, not hang (and gone with the test, not left to fire later)
    notEnded.setSingleShot(true);
    QObject::connect(&notEnded, &QTimer::timeout, qApp, [] { QApplication::exit(1); });
    notEnded.start(5000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(closed);
}

TEST_F(ToolWindowsTest, SynthesisFillsGridAndTableAndFramesThePlot)
{
    ShowMain();
    const TElementTable before = ElementTable;
    const std::array<QString, 4> rangeBefore = RangeFields();
    const double freqMinBefore = PlotState.FreqMin;
    OpenListWith("LPF", "T-T", "0.5", "40", "2", "1k");
    ui::testing::ModalRecorder dialogs;
    QTest::mouseClick(FormEdit->ButtonSynth, Qt::LeftButton);
    EXPECT_TRUE(dialogs.dialogs().empty());

    // The cascade the synthesis gives, at full precision, in the table and (as text) in the grid.
    SynthesisRequirements elliptic;
    elliptic.approximation = Approximation::Elliptic;
    elliptic.ap = 0.5;
    elliptic.frequency = 1000;
    TElementTable expected;
    WriteCascade(*Synthesize(elliptic).cascade, expected);
    EXPECT_EQ(ElementTable, expected);
    ASSERT_EQ(expected.Type[1], 2.0);  // order 4: two pole pairs with their zeros
    EXPECT_EQ(FormEdit->StringGrid1->Cells().Cell(1, KindColumn), u"2nd-Ord TZF");
    EXPECT_EQ(FormEdit->StringGrid1->Cells().Cell(2, KindColumn), u"2nd-Ord TZF");
    EXPECT_TRUE(FormEdit->StringGrid1->Cells().RowEmpty(3));
    EXPECT_EQ(FormEdit->ComboBoxAt->currentText(), QStringLiteral("T-T"));

    // The plot framed: half a decade beyond fc and 2 fc, +5 dB down to As + 20 dB below.
    EXPECT_EQ(RangeFields(), (std::array<QString, 4>{QStringLiteral("316.2278 "), QStringLiteral(" 6.3246k"),
                                                     QStringLiteral("-60.0000 "), QStringLiteral(" 5.0000 ")}));
    EXPECT_NEAR(PlotState.FreqMin, 316.2278, 1e-9);
    EXPECT_EQ(PlotState.LevelMin, -60.0);

    // Cancel, and Escape alike, go back to the table and the range the list was opened over,
    // and the plot shows them again.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        if (escape) {
            OpenListWith("LPF", "T-T", "0.5", "40", "2", "1k");
            QTest::mouseClick(FormEdit->ButtonSynth, Qt::LeftButton);
            ASSERT_NE(RangeFields(), rangeBefore);
            QTest::keyClick(FormEdit->LabeledEditAp, Qt::Key_Escape);
        } else {
            QTest::mouseClick(FormEdit->ButtonCan, Qt::LeftButton);
        }
        EXPECT_FALSE(FormEdit->isVisible());
        EXPECT_EQ(ElementTable, before);
        EXPECT_EQ(RangeFields(), rangeBefore);
        EXPECT_EQ(PlotState.FreqMin, freqMinBefore);
    }
}

// The width a line edit has for its text, as the style lays it out.
int TextRoom(QLineEdit* edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * 2;  // the edit's own 2 px each side
}

TEST_F(ToolWindowsTest, ANormalisedLowPassShowsTheFrequencyItUsesWholeAndSaysWhy)
{
    ShowMain();
    OpenListWith("Normalized LPF", "W-W", "3", "40", "2", "1k");
    ui::testing::ModalRecorder dialogs;
    QTest::mouseClick(FormEdit->ButtonSynth, Qt::LeftButton);
    ASSERT_TRUE(dialogs.dialogs().empty()) << dialogs.dialogs()[0].title.toStdString() << ": " << dialogs.dialogs()[0].text.toStdString();
    // The design has omega = 1: fc = 1/(2 pi) Hz, whatever was typed.
    QLineEdit* fc = FormEdit->LabeledEditFo;
    const QString text = fc->text().trimmed();
    EXPECT_NEAR(ParseValue(text.toStdU16String()), 1.0 / TwoPi, 1e-6);
    EXPECT_LE(fc->fontMetrics().horizontalAdvance(fc->text()), TextRoom(fc)) << text.toStdString();
    EXPECT_TRUE(fc->toolTip().contains(QString::fromUtf8("ω = 1"))) << fc->toolTip().toStdString();
    // Another type takes the field back as it was.
    OpenListWith("LPF", "W-W", "3", "40", "2", "1k");
    QTest::mouseClick(FormEdit->ButtonSynth, Qt::LeftButton);
    EXPECT_FALSE(FormEdit->LabeledEditFo->toolTip().contains(QString::fromUtf8("ω = 1")));
}

TEST_F(ToolWindowsTest, ARequirementNoCascadeMeetsIsToldAndNothingChanges)
{
    ShowMain();
    OpenListWith("LPF", "Bessel", "", "40", "2", "1k");
    const TElementTable table = ElementTable;
    const TElementGrid grid = FormEdit->StringGrid1->Cells();
    const auto range = RangeFields();
    ui::testing::ModalRecorder dialogs;
    FormEdit->ButtonSynth->click();
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_TRUE(dialogs.dialogs()[0].text.contains(QString::fromUtf8("As = 40 dB に届きません")))
        << dialogs.dialogs()[0].text.toStdString();
    EXPECT_EQ(ElementTable, table);
    EXPECT_EQ(FormEdit->StringGrid1->Cells().Cells, grid.Cells);
    EXPECT_EQ(RangeFields(), range);

    FormEdit->LabeledEditFo->clear();
    FormEdit->ButtonSynth->click();
    ASSERT_EQ(dialogs.dialogs().size(), 2u);
    EXPECT_TRUE(dialogs.dialogs()[1].text.contains(QString::fromUtf8("fc（遮断周波数）を入力してください")));
}

TEST_F(ToolWindowsTest, ACascadeIsSavedAndOpenedAgainWithEveryDigit)
{
    ShowMain();
    OpenListWith("BPF", "W-W", "3", "30", "3", "10k", "1k");
    FormEdit->ButtonSynth->click();
    const TElementTable designed = ElementTable;
    ASSERT_EQ(designed.Fo[0], 3.0);  // BPF

    const QString path = folder.filePath(QStringLiteral("bpf"));  // the chosen filter adds .txt
    {
        FileAnswers answers{path};
        ui::testing::ModalRecorder dialogs;
        FormEdit->ButtonSave->click();
        EXPECT_TRUE(dialogs.dialogs().empty());
        ASSERT_EQ(answers.requests().size(), 1u);
        EXPECT_EQ(answers.requests()[0].mode, FileDialogRequest::Save);
        EXPECT_EQ(answers.requests()[0].owner, FormEdit);
    }
    const QByteArray saved = FileContent(path + QStringLiteral(".txt"));
    EXPECT_TRUE(saved.startsWith("# Zemplo \xE7\xB4\xA0\xE5\xAD\x90\xE4\xB8\x80\xE8\xA6\xA7\n# TotalOrder 8\n"))
        << saved.left(80).toStdString();
    EXPECT_TRUE(saved.contains("\n# FilterTypeCode 3\n"));

    // Another cascade in the list, then the file again: the same table, the same frame.
    FormEdit->LabeledEditAs->setText(QStringLiteral("60"));
    FormEdit->ButtonSynth->click();
    ASSERT_NE(ElementTable, designed);
    main->EditSf->setText(QStringLiteral("1"));
    {
        FileAnswers answers{path + QStringLiteral(".txt")};
        ui::testing::ModalRecorder dialogs;
        FormEdit->ButtonOpen->click();
        EXPECT_TRUE(dialogs.dialogs().empty());
        EXPECT_EQ(answers.requests().at(0).mode, FileDialogRequest::Open);
    }
    EXPECT_EQ(ElementTable, designed);
    EXPECT_EQ(FormEdit->ComboBoxFtype->currentText(), QStringLiteral("BPF"));
    EXPECT_EQ(FormEdit->LabeledEditAs->text().trimmed(), QStringLiteral("30.000"));
    EXPECT_NE(main->EditSf->text(), QStringLiteral("1"));

    // The command-line tool reads what the window wrote (one reader for both): checked in
    // the core; here a cancelled dialog does nothing at all.
    {
        FileAnswers cancelled{};
        FormEdit->ButtonOpen->click();
        FormEdit->ButtonSave->click();
        EXPECT_EQ(cancelled.requests().size(), 2u);
    }
    EXPECT_EQ(ElementTable, designed);
}

TEST_F(ToolWindowsTest, AFileThatDoesNotReadIsNamedByItsLineAndNothingChanges)
{
    ShowMain();
    OpenListWith("LPF", "W-W", "", "", "", "1k");
    FormEdit->ButtonSynth->click();
    const TElementTable table = ElementTable;
    const TElementGrid grid = FormEdit->StringGrid1->Cells();
    const auto range = RangeFields();

    const QString broken = folder.filePath(QStringLiteral("broken.txt"));
    WriteFile(broken, "# two stages\n1 1 1k\n2nd-Ord LPF 1 2k\n");
    const QString missing = folder.filePath(QStringLiteral("missing.txt"));
    struct Row {
        QString file;
        const char* says;
    };
    const Row rows[] = {
        {broken, "3 行目: 2nd-Ord LPF には H FO Q が必要です"},
        {missing, "ファイルを開けません"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.says);
        FileAnswers answers{row.file};
        ui::testing::ModalRecorder dialogs;
        FormEdit->ButtonOpen->click();
        ASSERT_EQ(dialogs.dialogs().size(), 1u);
        const QString text = dialogs.dialogs()[0].text;
        EXPECT_TRUE(text.contains(QString::fromUtf8(row.says))) << text.toStdString();
        EXPECT_TRUE(text.contains(QFileInfo(row.file).fileName()));
        EXPECT_EQ(ElementTable, table);
        EXPECT_EQ(FormEdit->StringGrid1->Cells().Cells, grid.Cells);
        EXPECT_EQ(RangeFields(), range);
    }

    // A list that would not read back is not saved: the dialog is not even asked.
    FormEdit->StringGrid1->Cells().Cell(2, QColumn) = std::u16string(1, u'0');
    FileAnswers answers{folder.filePath(QStringLiteral("never.txt"))};
    ui::testing::ModalRecorder dialogs;
    FormEdit->ButtonSave->click();
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_TRUE(dialogs.dialogs()[0].text.contains(QString::fromUtf8("2 行目: Q が 0 です")));
    EXPECT_TRUE(answers.requests().empty());
}

TEST_F(ToolWindowsTest, ACascadeBeyondWhatThePlotCanShowKeepsTheRangeAndSaysSoOnce)
{
    ShowMain();
    Calculate();
    const auto range = RangeFields();
    QTemporaryDir folder;
    struct Row { const char* name; QByteArray file; };
    const Row rows[] = {
        {"third-order section at 1e-300 Hz", "3 1 1e-300 0.7\n"},
        {"first-order section at 1e-300 Hz", "1 1 1e-300\n"},
        {"first-order section at 1e300 Hz", "1 1 1e300\n"},
        {"reference frequency 1e308", "# FilterTypeCode 1\n# ReferenceFrequency 1e308\n1 1 1k\n"},
        {"high-pass with Ws 1e308", "# FilterTypeCode 2\n# ReferenceFrequency 1k\n# Ws 1e308\n2 1 1k\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = folder.filePath(QStringLiteral("extreme.txt"));
        WriteFile(path, row.file);
        Choose("Em1");
        FileAnswers answers{path};
        ui::testing::ModalRecorder dialogs;
        FormEdit->ButtonOpen->click();
        Guarded([this] { main->RedrawPlot(); });  // and again: said once, not at every redraw
        ASSERT_EQ(dialogs.dialogs().size(), 1u);
        EXPECT_EQ(dialogs.dialogs()[0].text,
                  QString::fromUtf8("素子の周波数がグラフに表示できる範囲の外にあるため、表示範囲は変えません。"));
        EXPECT_EQ(RangeFields(), range);
        FormEdit->ButtonCan->click();
    }
}

TEST_F(ToolWindowsTest, ThePhaseWindowFollowsEveryRedrawOfTheMainPlot)
{
    ShowMain();
    Calculate();
    Choose("Gm1");
    ASSERT_TRUE(FormPhase->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_NE(FormPhase->minimumSize(), FormPhase->maximumSize());  // resizable
    const PhaseChart& chart = FormPhase->Chart();
    EXPECT_TRUE(chart.HasCurve());
    EXPECT_EQ(chart.Frame(), (ChartFrame{PlotState.FreqMin, PlotState.FreqMax, true}));
    // One sample per device pixel across the window.
    EXPECT_EQ(int(chart.Series().freq.size()), int(FormPhase->ChartView->width() * FormPhase->devicePixelRatioF()));

    // A pan of the main plot: the phase window shows the new range at once.
    const double before = PlotState.FreqMin;
    const QImage picture = FormPhase->ChartView->Picture(1);
    QTest::mouseClick(main->BitBtnF[1], Qt::LeftButton);
    ASSERT_NE(PlotState.FreqMin, before);
    EXPECT_EQ(chart.Frame(), (ChartFrame{PlotState.FreqMin, PlotState.FreqMax, true}));
    EXPECT_EQ(chart.Series().freq.front(), PlotState.FreqMin);
    EXPECT_NE(FormPhase->ChartView->Picture(1), picture);

    // The axis type too; and while the window is closed it catches up when it opens again.
    main->CheckBoxLog->click();
    EXPECT_FALSE(chart.Frame().logScale);
    QTest::keyClick(FormPhase, Qt::Key_Escape);
    EXPECT_FALSE(FormPhase->isVisible());
    main->CheckBoxLog->click();
    Choose("Gm1");
    EXPECT_TRUE(chart.Frame().logScale);

    // A new circuit resets the main plot: no curve there, none here.
    main->ComboBox1->setCurrentIndex(0);
    main->ComboBox1Change();
    EXPECT_FALSE(chart.HasCurve());
}

TEST_F(ToolWindowsTest, ThePhaseWindowsCrossHairReadsFrequencyLevelPhaseAndDelay)
{
    ShowMain();
    Calculate();
    Choose("Gm1");
    TPhaseChartView* view = FormPhase->ChartView;
    const QPointF middle(view->width() / 2.0, view->height() / 4.0);  // over the phase plot
    MoveMouse(view, middle);
    const std::optional<double> f = view->CursorFrequency();
    ASSERT_TRUE(f);
    const std::optional<ChartReadout> readout = FormPhase->Chart().ReadoutAt(*f);
    ASSERT_TRUE(readout);
    EXPECT_EQ(FormPhase->LabelReadout->text(), ToQString(ChartReadoutText(*readout)));
    EXPECT_NEAR(readout->level, TotalLevel(*f), 1e-12);  // the main plot's level there
    EXPECT_TRUE(FormPhase->LabelReadout->text().contains(QStringLiteral("Hz")));
    EXPECT_TRUE(FormPhase->LabelReadout->text().contains(QString::fromUtf8("°")));

    // The readout follows the plot: a pan moves the frequency under the same place.
    QTest::mouseClick(main->BitBtnF[1], Qt::LeftButton);
    ASSERT_TRUE(view->CursorFrequency());
    EXPECT_NE(*view->CursorFrequency(), *f);
    EXPECT_EQ(FormPhase->LabelReadout->text(),
              ToQString(ChartReadoutText(*FormPhase->Chart().ReadoutAt(*view->CursorFrequency()))));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view, &leave);
    EXPECT_TRUE(FormPhase->LabelReadout->text().isEmpty());
    EXPECT_FALSE(view->CursorFrequency());
}

// The chart is drawn once per change and a move paints only the cross-hair over that
// picture: after any run of moves, pans and resizes the window shows, pixel for pixel, what
// drawing the whole chart with the cross-hair at the mouse gives.
TEST_F(ToolWindowsTest, ThePhaseWindowShowsAfterEveryMoveWhatAWholeRedrawDraws)
{
    ShowMain();
    Calculate();
    Choose("Gm1");
    TPhaseChartView* view = FormPhase->ChartView;
    TStepChartView* stepView = FormPhase->StepView;
    QWidget* compared = view;  // the view whose pixels are compared
    // The view's pixels in the window's backing store, what has been painted; and the same
    // pixels of a picture drawn whole at the view's place in the window. Pixels the view
    // shares with its parent at a fractional device ratio are left out.
    const auto viewPixels = [&](const QImage& window) {
        const qreal dpr = compared->devicePixelRatioF();
        const QRectF area(QPointF(compared->mapTo(FormPhase, QPoint(0, 0))) * dpr, QSizeF(compared->size()) * dpr);
        const QRect whole(QPoint(int(std::ceil(area.left())), int(std::ceil(area.top()))),
                          QPoint(int(std::floor(area.right())) - 1, int(std::floor(area.bottom())) - 1));
        return window.copy(whole).convertToFormat(QImage::Format_RGB32);
    };
    const auto shown = [&] {
        QApplication::processEvents();  // the pending paints
        QPaintDevice* store = FormPhase->backingStore()->paintDevice();
        return store->devType() == QInternal::Image ? viewPixels(*static_cast<QImage*>(store)) : QImage();
    };
    const auto redrawn = [&] {
        const qreal dpr = view->devicePixelRatioF();
        QImage window((QSizeF(FormPhase->size()) * dpr).toSize(), QImage::Format_RGB32);
        window.setDevicePixelRatio(dpr);
        window.fill(Qt::white);
        QPainter painter(&window);
        painter.translate(compared->mapTo(FormPhase, QPoint(0, 0)));
        render::PainterCanvas canvas(painter, compared->font());
        if (compared == view)
            FormPhase->Chart().Draw(canvas, view->width(), view->height(), view->CursorFrequency());
        else
            FormPhase->Step().Draw(canvas, stepView->width(), stepView->height(), stepView->CursorTime());
        return viewPixels(window);
    };
    const auto expectSame = [&](const char* step) {
        SCOPED_TRACE(step);
        const QImage a = shown(), b = redrawn();
        ASSERT_FALSE(a.isNull());
        ASSERT_EQ(a.size(), b.size());
        int differing = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                differing += a.pixel(x, y) != b.pixel(x, y);
        EXPECT_EQ(differing, 0);
    };
    QApplication::processEvents();
    const QPointF phasePlot(view->width() / 2.0, view->height() / 4.0);
    const QPointF delayPlot(view->width() / 3.0, view->height() * 0.7);
    MoveMouse(view, phasePlot);
    ASSERT_TRUE(view->CursorFrequency());
    expectSame("over the phase plot");
    for (int i = 1; i <= 5; ++i)
        MoveMouse(view, phasePlot + QPointF(7.3 * i, 3.1 * i));
    expectSame("five moves without a paint between them");
    MoveMouse(view, delayPlot);
    expectSame("over the delay plot");
    MoveMouse(view, QPointF(2, 2));
    ASSERT_FALSE(view->CursorFrequency());
    expectSame("off the plots: no cross-hair");
    MoveMouse(view, delayPlot);
    QTest::mouseClick(main->BitBtnF[1], Qt::LeftButton);  // a pan under the resting mouse
    expectSame("after a pan");
    FormPhase->resize(FormPhase->width() - 37, FormPhase->height() + 21);
    MoveMouse(view, phasePlot);
    expectSame("after a resize");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view, &leave);
    expectSame("after the mouse left");

    // The step plot shown below: the phase and delay as before, the step plot as its own
    // whole redraw, through moves and a new calculation.
    FormPhase->CheckStep->click();
    ASSERT_TRUE(stepView->isVisible());
    MoveMouse(view, phasePlot);
    expectSame("the phase plot with the step plot shown");
    compared = stepView;
    const QPointF stepPlot(stepView->width() / 2.0, stepView->height() / 2.0);
    MoveMouse(stepView, stepPlot);
    ASSERT_TRUE(stepView->CursorTime());
    expectSame("over the step plot");
    for (int i = 1; i <= 5; ++i)
        MoveMouse(stepView, stepPlot + QPointF(-9.7 * i, 4.3 * i));
    expectSame("five moves over the step plot");
    main->LabeledEditC2->setText(QStringLiteral("33n"));
    main->Button1Click();
    expectSame("after a new calculation");
    QApplication::sendEvent(stepView, &leave);
    expectSame("after the mouse left the step plot");
}

// The step plot: hidden at first (the window as it was), shown below the phase and delay by
// its check box, following each calculation, read under its cross-hair and saved as CSV.
TEST_F(ToolWindowsTest, TheStepPlotFollowsTheCalculationReadsAndSavesTheResponses)
{
    ShowMain();
    Calculate();
    Choose("Gm1");
    EXPECT_FALSE(FormPhase->CheckStep->isChecked());
    EXPECT_FALSE(FormPhase->StepView->isVisible());
    EXPECT_EQ(FormPhase->size(), QSize(600, 500));

    const int before = FormPhase->height();
    FormPhase->CheckStep->click();
    ASSERT_TRUE(FormPhase->StepView->isVisible());
    EXPECT_GT(FormPhase->height(), before);
    const StepChart& step = FormPhase->Step();
    // What the time response of the cascade gives over the span zemplo-calc --step chooses.
    const auto expected = [] {
        const CascadeTimeResponse response(TableElements(ElementTable));
        return std::pair{response.Sample(response.DefaultSpan(), StepChartPoints),
                         response.Measure(response.DefaultSpan(), StepChartPoints)};
    };
    ASSERT_TRUE(step.HasCurve());
    const auto [samples, measures] = expected();
    EXPECT_EQ(step.Samples().step, samples.step);
    EXPECT_EQ(step.Measures().rise, measures.rise);

    // A different circuit computed: the step plot follows.
    main->LabeledEditC2->setText(QStringLiteral("47n"));
    main->Button1Click();
    const auto [after, afterMeasures] = expected();
    EXPECT_NE(after.step, samples.step);
    EXPECT_EQ(step.Samples().step, after.step);
    EXPECT_EQ(step.Samples().impulse, after.impulse);
    EXPECT_EQ(step.Measures().overshootPercent, afterMeasures.overshootPercent);

    // The readout under the cross-hair: time, step and impulse, computed at that time.
    TStepChartView* view = FormPhase->StepView;
    MoveMouse(view, QPointF(view->width() / 3.0, view->height() / 2.0));
    const std::optional<double> t = view->CursorTime();
    ASSERT_TRUE(t);
    const std::optional<StepReadout> readout = step.ReadoutAt(*t);
    ASSERT_TRUE(readout);
    const TimeSamples there = CascadeTimeResponse(TableElements(ElementTable)).Sample(*t, 2);
    EXPECT_EQ(readout->step, there.step[1]);
    EXPECT_EQ(readout->impulse, there.impulse[1]);
    EXPECT_EQ(FormPhase->LabelReadout->text(), ToQString(StepReadoutText(*readout)));
    EXPECT_TRUE(FormPhase->LabelReadout->text().contains(QStringLiteral("t = ")));

    // Saved as CSV through the step filter: every sample, as zemplo-calc --step writes them.
    const QString csv = folder.filePath(QStringLiteral("step.csv"));
    SetFileDialogHook([&](const FileDialogRequest& request) {
        return FileDialogAnswer{csv, request.filters.value(request.filters.size() - 1)};
    });
    FormPhase->ButtonSave->click();
    SetFileDialogHook({});
    std::string text = "t_s,step,impulse_per_s\n";
    for (std::size_t k = 0; k < after.t.size(); ++k)
        text += FormatRoundTrip(after.t[k]) + "," + FormatRoundTrip(after.step[k]) + "," +
                FormatRoundTrip(after.impulse[k]) + "\n";
    EXPECT_EQ(FileContent(csv).toStdString(), text);

    // Kept in the settings: shown again at the next start; hidden again, the window's height back.
    main->close();
    DestroyWindows();
    CreateWindows();
    main = FormMain;
    ShowMain();
    Choose("Gm1");
    EXPECT_TRUE(FormPhase->CheckStep->isChecked());
    EXPECT_TRUE(FormPhase->StepView->isVisible());
    const int shown = FormPhase->height();
    FormPhase->CheckStep->click();
    EXPECT_FALSE(FormPhase->StepView->isVisible());
    EXPECT_LT(FormPhase->height(), shown);
}

// However narrow the window is made, the readout shows whole (it was cut at 420 px).
TEST_F(ToolWindowsTest, ThePhaseReadoutShowsWholeInANarrowWindow)
{
    ShowMain();
    Calculate();
    Choose("Gm1");
    for (const int width : {420, 1}) {
        SCOPED_TRACE(width);
        FormPhase->resize(width, 400);
        QApplication::processEvents();
        TPhaseChartView* view = FormPhase->ChartView;
        MoveMouse(view, QPointF(view->width() / 2.0, view->height() / 4.0));
        const QLabel* label = FormPhase->LabelReadout;
        ASSERT_FALSE(label->text().isEmpty());
        EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text()));
        EXPECT_TRUE(FormPhase->rect().contains(label->geometry()));
    }
}

TEST_F(ToolWindowsTest, ThePhasePictureIsDrawnAtTheDensityItIsShownAt)
{
    ShowMain();
    Calculate();
    Choose("Gm1");
    FormPhase->resize(500, 420);
    TPhaseChartView* view = FormPhase->ChartView;
    const QImage single = view->Picture(1);
    const QImage doubled = view->Picture(2);
    EXPECT_EQ(doubled.size(), single.size() * 2);
    EXPECT_EQ(doubled.devicePixelRatio(), 2.0);
    // Drawn again at twice the pixels, not enlarged: it is not the single picture scaled up.
    EXPECT_NE(doubled, single.scaled(single.size() * 2));
    // Frames stay sharp: each black line is whole device pixels, nothing grey beside it.
    const int x = single.width() / 2;
    int blackRows = 0, greyRows = 0;
    for (int y = 0; y < single.height() / 3; ++y) {
        const QColor c = single.pixelColor(x, y);
        blackRows += c == Qt::black;
        greyRows += c != Qt::black && c != Qt::white && c.red() == c.green() && c.red() < 100;
    }
    EXPECT_EQ(blackRows, 1);  // the phase plot's top frame line
    EXPECT_EQ(greyRows, 0);
    int doubledBlack = 0;
    for (int y = 0; y < doubled.height() / 3; ++y)
        doubledBlack += doubled.pixelColor(2 * x, y) == Qt::black;
    EXPECT_EQ(doubledBlack, 2);
}

TEST_F(ToolWindowsTest, ThePhasePictureIsCopiedAndSavedAsPngSvgOrCsv)
{
    ShowMain();
    Calculate();
    Choose("Gm1");
    TPhaseChartView* view = FormPhase->ChartView;
    QApplication::clipboard()->clear();
    FormPhase->ButtonCopy->click();
    EXPECT_EQ(QApplication::clipboard()->image().size(), view->size() * FormPhase->devicePixelRatioF());

    const QString png = folder.filePath(QStringLiteral("phase"));  // the PNG filter adds .png
    const QString svg = folder.filePath(QStringLiteral("phase.svg"));
    const QString csv = folder.filePath(QStringLiteral("phase.CSV"));
    {
        FileAnswers answers{png, svg, csv};
        ui::testing::ModalRecorder dialogs;
        for (int i = 0; i < 3; ++i)
            FormPhase->ButtonSave->click();
        EXPECT_TRUE(dialogs.dialogs().empty());
        ASSERT_EQ(answers.requests().size(), 3u);
        EXPECT_EQ(answers.requests()[0].mode, FileDialogRequest::Save);
    }
    const QImage saved(png + QStringLiteral(".png"));
    EXPECT_EQ(saved.size(), view->size() * FormPhase->devicePixelRatioF());
    const QByteArray document = FileContent(svg);
    EXPECT_TRUE(document.startsWith("<?xml"));
    EXPECT_EQ(document.count("<polyline"), 2);
    EXPECT_TRUE(document.contains(QString::fromUtf8("群遅延").toUtf8()));
    const QByteArray values = FileContent(csv);
    EXPECT_TRUE(values.startsWith("f_Hz,level_dB,phase_deg,delay_s\n"));
    EXPECT_EQ(values.count('\n'), qsizetype(FormPhase->Chart().Series().freq.size()) + 1);
}

TEST_F(ToolWindowsTest, AFaultInThePhaseWindowIsReportedOnceThroughTheGuard)
{
    ShowMain();
    Choose("Gm1");
    // A notch at 0 Hz: its derived tables fault (the main plot would fault first; here the
    // chart meets it alone).
    ElementTable.Type[2] = SecondOrderNotch;
    ElementTable.H[2] = 1;
    ElementTable.Q[2] = 1;
    ElementTable.Fn[2] = 1000;
    ElementTable.ElementCountValue() = 1;
    ui::testing::ModalRecorder dialogs;
    emit main->plotRedrawn(true);
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_EQ(dialogs.dialogs()[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(FormPhase->isVisible());  // the program goes on
}

// A start builds none of the phase, design and circuit windows; the one first asked for
// after a calculation shows the plot as it is then, and follows it from there.
TEST_F(ToolWindowsTest, EveryWindowButTheMainIsMadeWhenFirstOpenedWithThePlotAsItIsThen)
{
    DestroyWindows();
    windows = std::make_unique<TProgramWindows>(IniPath());
    main = FormMain = &windows->Main();
    const auto made = [](const char* name) {
        const QWidgetList all = QApplication::topLevelWidgets();
        return std::any_of(all.begin(), all.end(), [&](QWidget* w) { return w->objectName() == name; });
    };
    for (const char* name : {"FormEdit", "FormDataIn", "FormPhase", "FormDesign", "FormCircuit"})
        EXPECT_FALSE(made(name)) << name;

    ShowMain();
    Calculate();
    Choose("Gm1");
    EXPECT_TRUE(made("FormPhase"));
    EXPECT_FALSE(made("FormDesign"));
    TFormPhase& phase = windows->Phase();
    ASSERT_TRUE(phase.isVisible());
    EXPECT_TRUE(phase.Chart().HasCurve());
    EXPECT_EQ(phase.Chart().Frame(), (ChartFrame{PlotState.FreqMin, PlotState.FreqMax, true}));
    main->CheckBoxLog->click();
    EXPECT_FALSE(phase.Chart().Frame().logScale);

    // The design window made now works on the main window's circuit.
    Choose("Dm1");
    ASSERT_TRUE(made("FormDesign"));
    EXPECT_TRUE(windows->Design().isVisible());
    EXPECT_EQ(windows->Design().LabelCircuit->text(), QString::fromUtf8("回路: ") + main->ComboBox1->currentText());

    // The list is made loaded from the table, with the entry window it opens.
    ElementTable.Type[FirstElementSlot] = SecondOrderLowPass;
    ElementTable.ElementCountValue() = 1;
    Choose("Em1");
    ASSERT_TRUE(made("FormEdit"));
    ASSERT_TRUE(made("FormDataIn"));
    EXPECT_TRUE(windows->Edit().isVisible());
    EXPECT_EQ(ElementTableBackup, ElementTable);
    EXPECT_EQ(windows->Edit().StringGrid1->model()->index(0, 0).data().toString(), QStringLiteral("2nd-Ord LPF"));
    windows->Editor().EditRow(1);
    EXPECT_TRUE(windows->DataIn().isVisible());
    EXPECT_EQ(windows->DataIn().ComboBoxType->currentText(), QStringLiteral("2nd-Ord LPF"));
}

TEST_F(ToolWindowsTest, ThePhaseWindowIsWhereItWasLeftAtTheNextStart)
{
    ShowMain();
    main->close();  // a run without tool windows writes no section for them
    EXPECT_EQ(zemplo::testing::Bytes(IniPath()).find(zemplo::testing::Utf16(u"[Windows]")), std::string::npos);

    ShowMain();
    Choose("Gm1");
    FormPhase->resize(700, 450);
    FormPhase->move(40, 60);
    main->close();
    DestroyWindows();
    CreateWindows();
    main = FormMain;
    EXPECT_FALSE(FormPhase->isVisible());
    ShowMain();
    Choose("Gm1");
    EXPECT_EQ(FormPhase->size(), QSize(700, 450));
    EXPECT_EQ(FormPhase->pos(), QPoint(40, 60));

    // A place off the screen now comes back onto it.
    FormPhase->move(1200, 900);
    main->close();
    DestroyWindows();
    CreateWindows();
    main = FormMain;
    ShowMain();
    Choose("Gm1");
    EXPECT_EQ(FormPhase->frameGeometry().bottomRight(), QPoint(1279, 1023));
}

TEST_F(ToolWindowsTest, ADesignAppliedWritesTheMainWindowsValuesAndComputes)
{
    ShowMain();
    OpenDesignFor(2, {{Field::R1, "2.2k"}});  // 2次のLPF
    ASSERT_TRUE(FormDesign->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(FormDesign->LabelCircuit->text().contains(QString::fromUtf8("2次のLPF")));
    EXPECT_FALSE(FormDesign->EditK->isVisibleTo(FormDesign));
    FormDesign->EditTarget->setText(QStringLiteral("1k"));
    FormDesign->EditQ->setText(QStringLiteral("0.4"));
    FormDesign->EditToleranceC->setText(QStringLiteral("5"));
    FormDesign->CheckFix[int(Field::R1)]->setChecked(true);
    ui::testing::ModalRecorder dialogs;
    Search();
    EXPECT_TRUE(dialogs.dialogs().empty());

    const std::vector<DesignCandidate>& candidates = FormDesign->Candidates();
    ASSERT_FALSE(candidates.empty());
    EXPECT_EQ(FormDesign->TableCandidates->rowCount(), int(candidates.size()));
    for (const DesignCandidate& c : candidates)
        EXPECT_EQ(c.values[int(Field::R1)], 2200.0);  // fixed at the main window's value
    EXPECT_LT(std::abs(candidates[0].frequencyError), 0.01);
    // The best is shown at once: built and ideal curves, and the band of 5 % capacitors.
    EXPECT_EQ(FormDesign->TableCandidates->currentRow(), 0);
    EXPECT_FALSE(FormDesign->PlotView->Curves().built.empty());
    EXPECT_FALSE(FormDesign->PlotView->Curves().low.empty());

    // Another candidate chosen, then 適用: its parts in the main window, computed.
    FormDesign->TableCandidates->setCurrentCell(1, 0);
    const DesignCandidate chosen = candidates[1];
    EXPECT_EQ(FormDesign->PlotView->Curves().built,
              CandidateCurves(DesignRequest{Circuit::LowPass2, 1000, 0.4}, chosen, {}, 241).built);
    QTest::mouseClick(FormDesign->ButtonApply, Qt::LeftButton);
    EXPECT_TRUE(dialogs.dialogs().empty());
    EXPECT_EQ(MainText(Field::R1), QStringLiteral("2.2k"));  // fixed: as typed
    EXPECT_EQ(MainText(Field::R2), ToQString(PartText(chosen.values[int(Field::R2)])));
    EXPECT_EQ(MainText(Field::C1), ToQString(PartText(chosen.values[int(Field::C1)])));
    EXPECT_EQ(MainText(Field::C2), ToQString(PartText(chosen.values[int(Field::C2)])));
    EXPECT_EQ(MainText(Field::R3), QString::fromUtf8("∞"));
    EXPECT_EQ(main->LabeledEditFaFo->text(), QString::fromStdString(ResultText(chosen.built.F)));
    EXPECT_EQ(main->LabeledEditQ->text(), QString::fromStdString(ResultText(chosen.built.Q)));
    EXPECT_EQ(ElementTable.Fo[2], chosen.built.F);

    QTest::keyClick(FormDesign->TableCandidates, Qt::Key_Escape);
    EXPECT_FALSE(FormDesign->isVisible());
}

TEST_F(ToolWindowsTest, ATwinTIsDesignedWithItsKAndItsNotch)
{
    ShowMain();
    OpenDesignFor(6, {});
    EXPECT_TRUE(FormDesign->EditK->isVisibleTo(FormDesign));
    EXPECT_FALSE(FormDesign->EditQ->isVisibleTo(FormDesign));
    EXPECT_FALSE(FormDesign->CheckFix[int(Field::R2)]->isVisibleTo(FormDesign));  // derived
    FormDesign->EditTarget->setText(QStringLiteral("50"));
    FormDesign->EditK->setText(QStringLiteral("2"));
    FormDesign->ComboSeriesR->setCurrentText(QStringLiteral("E12"));
    Search();
    ASSERT_FALSE(FormDesign->Candidates().empty());
    const DesignCandidate best = FormDesign->Candidates()[0];
    ASSERT_TRUE(best.notch);
    // The notch as built and its depth are seen at the window's own size, without scrolling.
    QTableWidget* table = FormDesign->TableCandidates;
    QHeaderView* header = table->horizontalHeader();
    for (const char* heading : {"ノッチ", "深さ"}) {
        int column = 0;
        while (column < table->columnCount() && table->horizontalHeaderItem(column)->text() != QString::fromUtf8(heading))
            ++column;
        ASSERT_LT(column, table->columnCount()) << heading;
        EXPECT_LE(header->sectionViewportPosition(column) + header->sectionSize(column), table->viewport()->width())
            << heading;
    }
    FormDesign->ButtonApply->click();
    EXPECT_EQ(MainText(Field::R1), ToQString(PartText(best.values[int(Field::R1)])));
    EXPECT_EQ(MainText(Field::C1), ToQString(PartText(best.values[int(Field::C1)])));
    EXPECT_EQ(MainText(Field::K), QStringLiteral("2"));
    EXPECT_EQ(main->LabeledEditFn->text(), QString::fromStdString(ResultText(best.built.Fn)));
    // The main window shows the ideal twin-T, the plot the candidate as built: the status says so.
    EXPECT_TRUE(FormDesign->LabelStatus->text().contains(QString::fromUtf8("R1・C1・k から理想のツインT")))
        << FormDesign->LabelStatus->text().toStdString();
}

TEST_F(ToolWindowsTest, AQOutOfReachOrAnUnreadableTargetIsToldAndNothingChanges)
{
    ShowMain();
    OpenDesignFor(3, {});  // 2次のHPF
    const QString r1 = MainText(Field::R1);
    ui::testing::ModalRecorder dialogs;
    FormDesign->EditTarget->setText(QStringLiteral("1k"));
    FormDesign->EditQ->setText(QStringLiteral("0.707"));
    Search();
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_TRUE(dialogs.dialogs()[0].text.contains(QString::fromUtf8("～ 0.4999 です")))
        << dialogs.dialogs()[0].text.toStdString();
    // The warning blocks the design window only, never the main window.
    EXPECT_EQ(dialogs.dialogs()[0].modality, Qt::WindowModal);
    EXPECT_EQ(dialogs.dialogs()[0].owner, FormDesign);
    EXPECT_TRUE(FormDesign->Candidates().empty());
    EXPECT_FALSE(FormDesign->ButtonApply->isEnabled());

    FormDesign->EditTarget->setText(QStringLiteral("abc"));
    FormDesign->EditQ->clear();
    Search();
    ASSERT_EQ(dialogs.dialogs().size(), 2u);
    EXPECT_TRUE(dialogs.dialogs()[1].text.contains(QString::fromUtf8("fo の値「abc」を数値として読めません")))
        << dialogs.dialogs()[1].text.toStdString();
    EXPECT_EQ(MainText(Field::R1), r1);

    // The main window's circuit changed since the search: 適用 refuses.
    FormDesign->EditTarget->setText(QStringLiteral("1k"));
    Search();
    ASSERT_FALSE(FormDesign->Candidates().empty());
    ASSERT_TRUE(FormDesign->LabelStatus->text().startsWith(QString::fromUtf8("候補 ")));
    main->ComboBox1->setCurrentIndex(2);
    main->ComboBox1Change();
    EXPECT_TRUE(FormDesign->Candidates().empty());  // the list went with the circuit
    EXPECT_EQ(FormDesign->LabelStatus->text(), QString());  // and so did its count
}

TEST_F(ToolWindowsTest, TabFollowsTheVisualOrderInTheToolWindows)
{
    ShowMain();
    OpenDesignFor(2, {});  // 2次のLPF: R1, R2, C1, C2 can be fixed, R3 put in as a load
    Choose("Em1");
    Choose("Gm1");
    Choose("Rm1");
    struct Row { QWidget* window; std::vector<const char*> chain; };
    const Row rows[] = {
        // The list's header fields keep the order Enter walks them in; its bottom row is seen left to right.
        {FormEdit, {"LabeledEditAp", "LabeledEditAs", "LabeledEditWs", "LabeledEditFo", "LabeledEditFb",
                    "ComboBoxFtype", "ComboBoxAt", "ButtonUp", "ButtonDown", "ButtonSynth", "ButtonOpen", "ButtonSave",
                    "ButtonCircuit", "ButtonOK", "ButtonCan"}},
        {FormDesign, {"EditTarget", "EditQ", "ComboSeriesR", "EditMinR", "EditMaxR", "EditToleranceR", "ComboSeriesC",
                      "EditMinC", "EditMaxC", "EditToleranceC", "ButtonSearch", "CheckFixR1", "CheckFixR2",
                      "CheckFixR3", "CheckFixC1", "CheckFixC2", "TableCandidates", "CheckDeviation",
                      "ButtonClose"}},  // 適用 is off until a candidate is chosen
        {FormPhase, {"CheckStep", "ButtonCopy", "ButtonSave", "ButtonClose"}},
        // Nothing realised (no cascade in the plot): the save and copy buttons are off.
        {&windows->Circuit(), {"ComboSeriesR", "EditMinR", "EditMaxR", "EditGbw", "ComboSeriesC", "EditMinC",
                               "EditMaxC", "ButtonSearch", "TableSections", "ScrollSchematic", "CheckWhole",
                               "ButtonClose"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.window->objectName().toStdString());
        row.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(row.window));
        row.window->findChild<QWidget*>(QString::fromLatin1(row.chain[0]))->setFocus();
        std::vector<std::string> walked;
        for (std::size_t i = 0; i <= row.chain.size(); ++i) {  // once round, back to the first
            QWidget* focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr);
            // A combo box's own line edit stands for the box.
            if (focused->parentWidget() && qobject_cast<QComboBox*>(focused->parentWidget()))
                focused = focused->parentWidget();
            walked.push_back(focused->objectName().toStdString());
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        std::vector<std::string> expected(row.chain.begin(), row.chain.end());
        expected.push_back(row.chain[0]);
        EXPECT_EQ(walked, expected);
    }
}

TEST_F(ToolWindowsTest, TheSearchLeavesTheMainWindowFreeAndTheFieldsAreRemembered)
{
    ShowMain();
    OpenDesignFor(2, {});
    FormDesign->EditTarget->setText(QStringLiteral("1k"));
    FormDesign->EditQ->setText(QStringLiteral("0.3"));
    FormDesign->ComboSeriesR->setCurrentText(QStringLiteral("E96"));
    FormDesign->ComboSeriesC->setCurrentText(QStringLiteral("E96"));
    QSignalSpy finished(FormDesign, &TFormDesign::searchFinished);
    FormDesign->ButtonSearch->click();
    ASSERT_TRUE(FormDesign->Searching());  // an exact search over E96: it takes a while
    // Meanwhile the main window pans its plot as ever.
    const double before = PlotState.FreqMin;
    main->BitBtnF[1]->click();
    EXPECT_NE(PlotState.FreqMin, before);
    ASSERT_TRUE(finished.wait(120000));
    EXPECT_FALSE(FormDesign->Candidates().empty());

    // A search that ends after the main window chose another circuit lists nothing.
    FormDesign->ComboSeriesR->setCurrentText(QStringLiteral("E48"));
    FormDesign->EditMaxC->setText(QStringLiteral("1u"));
    FormDesign->ButtonSearch->click();
    ASSERT_TRUE(FormDesign->Searching());
    main->ComboBox1->setCurrentIndex(3);
    main->ComboBox1Change();
    ASSERT_TRUE(finished.wait(120000));
    EXPECT_TRUE(FormDesign->Candidates().empty());
    EXPECT_EQ(FormDesign->TableCandidates->rowCount(), 0);

    main->close();
    DestroyWindows();
    CreateWindows();
    main = FormMain;
    EXPECT_EQ(FormDesign->EditTarget->text(), QStringLiteral("1k"));
    EXPECT_EQ(FormDesign->EditQ->text(), QStringLiteral("0.3"));
    EXPECT_EQ(FormDesign->ComboSeriesR->currentText(), QStringLiteral("E48"));
    EXPECT_EQ(FormDesign->ComboSeriesC->currentText(), QStringLiteral("E96"));
    EXPECT_EQ(FormDesign->EditMaxC->text(), QStringLiteral("1u"));
}

TEST_F(ToolWindowsTest, EachKindOfPartHasItsSeriesAndWindowAndTheBandPassesTheirGain)
{
    ShowMain();
    // H is a target of the two band-pass ladders alone.
    const struct {
        int index;
        bool gain;
    } circuits[] = {{2, false}, {4, true}, {5, true}, {6, false}};
    for (const auto& circuit : circuits) {
        OpenDesignFor(circuit.index, {});
        EXPECT_EQ(FormDesign->EditGain->isVisibleTo(FormDesign), circuit.gain) << circuit.index;
    }

    OpenDesignFor(4, {});  // 2次のBPF
    FormDesign->EditTarget->setText(QStringLiteral("1k"));
    FormDesign->EditQ->setText(QStringLiteral("0.3"));
    FormDesign->ComboSeriesR->setCurrentText(QStringLiteral("E48"));
    FormDesign->EditMinR->setText(QStringLiteral("1k"));
    FormDesign->EditMaxR->setText(QStringLiteral("100k"));
    FormDesign->ComboSeriesC->setCurrentText(QStringLiteral("E6"));
    FormDesign->EditMinC->setText(QStringLiteral("1n"));
    FormDesign->EditMaxC->setText(QStringLiteral("1u"));
    EXPECT_EQ(FormDesign->EditGain->placeholderText(), QString::fromUtf8("最大"));
    Search();
    ASSERT_FALSE(FormDesign->Candidates().empty());
    const std::vector<double> resistors = ESeriesValues({ESeries::E48, 1e3, 100e3});
    const std::vector<double> capacitors = ESeriesValues({ESeries::E6, 1e-9, 1e-6});
    const auto among = [](const std::vector<double>& values, double value) {
        return std::find(values.begin(), values.end(), value) != values.end();
    };
    for (const DesignCandidate& c : FormDesign->Candidates()) {
        EXPECT_TRUE(among(resistors, c.values[int(Field::R1)])) << c.values[int(Field::R1)];
        EXPECT_TRUE(among(resistors, c.values[int(Field::R2)])) << c.values[int(Field::R2)];
        EXPECT_TRUE(among(capacitors, c.values[int(Field::C1)])) << c.values[int(Field::C1)];
        EXPECT_TRUE(among(capacitors, c.values[int(Field::C2)])) << c.values[int(Field::C2)];
    }
    EXPECT_TRUE(FormDesign->LabelStatus->text().contains(QString::fromUtf8("R E48・C E6")))
        << FormDesign->LabelStatus->text().toStdString();
    // An empty H aims at the highest gain reached, which the field then tells: a passive
    // band-pass's gain lies between 0 and 1.
    const QString hint = FormDesign->EditGain->placeholderText();
    ASSERT_TRUE(hint.startsWith(QString::fromUtf8("最大 "))) << hint.toStdString();
    const double highest = hint.mid(3).toDouble();
    EXPECT_GT(highest, 0.0);
    EXPECT_LE(highest, 1.0);

    // A typed H is the target the gain error is measured from.
    FormDesign->EditGain->setText(QStringLiteral("0.5"));
    Search();
    ASSERT_FALSE(FormDesign->Candidates().empty());
    for (const DesignCandidate& c : FormDesign->Candidates())
        EXPECT_NEAR(c.gainError, c.built.H / 0.5 - 1.0, 1e-12);

    // A window without a value of its series is refused before any search.
    ui::testing::ModalRecorder dialogs;
    FormDesign->EditMinR->setText(QStringLiteral("200k"));
    Search();
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_TRUE(dialogs.dialogs()[0].text.contains(QString::fromUtf8("R の範囲 200k ～ 100k")))
        << dialogs.dialogs()[0].text.toStdString();
}

TEST_F(ToolWindowsTest, ASearchIsStoppedByItsButtonAndByClosingTheWindow)
{
    ShowMain();
    StartLongSearch();
    ASSERT_TRUE(FormDesign->Searching());
    EXPECT_EQ(FormDesign->ButtonSearch->text(), QString::fromUtf8("中止(&S)"));
    EXPECT_TRUE(FormDesign->ButtonSearch->isEnabled());
    EXPECT_TRUE(FormDesign->ProgressSearch->isVisible());
    // While it runs, the status counts the combinations scored.
    const QRegularExpression counted(QString::fromUtf8("[1-9][0-9,]* 通り評価"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return FormDesign->LabelStatus->text().contains(counted); }, 20000))
        << FormDesign->LabelStatus->text().toStdString();

    QSignalSpy finished(FormDesign, &TFormDesign::searchFinished);
    FormDesign->ButtonSearch->click();
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_FALSE(FormDesign->Searching());
    EXPECT_TRUE(FormDesign->Candidates().empty());  // a stopped search lists nothing
    EXPECT_EQ(FormDesign->TableCandidates->rowCount(), 0);
    EXPECT_TRUE(FormDesign->LabelStatus->text().contains(QString::fromUtf8("中止しました")))
        << FormDesign->LabelStatus->text().toStdString();
    EXPECT_EQ(FormDesign->ButtonSearch->text(), QString::fromUtf8("探索(&S)"));
    EXPECT_TRUE(FormDesign->ButtonSearch->isEnabled());
    EXPECT_FALSE(FormDesign->ProgressSearch->isVisible());

    // Enter in a field while a search runs leaves it running; closing the window stops it.
    FormDesign->ButtonSearch->click();
    ASSERT_TRUE(FormDesign->Searching());
    QTest::keyClick(FormDesign->EditTarget, Qt::Key_Return);
    EXPECT_EQ(FormDesign->ButtonSearch->text(), QString::fromUtf8("中止(&S)"));
    FormDesign->close();
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_TRUE(FormDesign->Candidates().empty());
}

TEST_F(ToolWindowsTest, ClosingTheMainWindowDuringASearchEndsTheProgram)
{
    ShowMain();
    StartLongSearch();
    ASSERT_TRUE(FormDesign->Searching());
    QSignalSpy finished(FormDesign, &TFormDesign::searchFinished);
    // The event loop ends as the program's does, when the main window closes (a guard ends it
    // should it not).
    bool guarded = false;
    QTimer::singleShot(0, main, &QWidget::close);
    QTimer::singleShot(120000, qApp, [&] {
        guarded = true;
        QCoreApplication::quit();
    });
    QApplication::exec();
    ASSERT_FALSE(guarded);
    // The search went with it: it ends at once, with nothing, and the windows (which wait
    // for it) go.
    ASSERT_TRUE(!finished.isEmpty() || finished.wait(20000));
    EXPECT_TRUE(FormDesign->Candidates().empty());
    EXPECT_TRUE(FormDesign->LabelStatus->text().contains(QString::fromUtf8("中止しました")));
    DestroyWindows();
}

TEST_F(ToolWindowsTest, TheDeviationSwitchDrawsTheCandidateLessTheIdeal)
{
    ShowMain();
    OpenDesignFor(2, {});  // 2次のLPF
    FormDesign->EditTarget->setText(QStringLiteral("1k"));
    FormDesign->EditQ->setText(QStringLiteral("0.4"));
    FormDesign->EditToleranceC->setText(QStringLiteral("5"));
    Search();
    ASSERT_FALSE(FormDesign->Candidates().empty());
    ChartRecorder level;
    FormDesign->PlotView->Draw(level);
    FormDesign->CheckDeviation->click();
    EXPECT_EQ(FormDesign->PlotView->Mode(), DesignChartMode::Deviation);
    ChartRecorder deviation;
    FormDesign->PlotView->Draw(deviation);

    EXPECT_TRUE(level.Has("レベル [dB]"));
    EXPECT_TRUE(deviation.Has("理想との差 [dB]"));
    for (const ChartRecorder* chart : {&level, &deviation})
        EXPECT_TRUE(chart->Has("Hz"));
    // The ideal and the built curve; as deviations the ideal is the level line at 0 dB and the
    // built curve lies elsewhere than its level did.
    ASSERT_EQ(level.curves.size(), 2u);
    ASSERT_EQ(deviation.curves.size(), 2u);
    const std::vector<PointF>& zero = deviation.curves[0];
    ASSERT_EQ(zero.size(), 2u);
    EXPECT_EQ(zero[0].y, zero[1].y);
    ASSERT_EQ(level.curves[1].size(), deviation.curves[1].size());
    int moved = 0;
    for (std::size_t i = 0; i < level.curves[1].size(); ++i)
        moved += level.curves[1][i].y != deviation.curves[1][i].y;
    EXPECT_GT(moved, int(level.curves[1].size()) / 2);

    // Back to the levels: the plot draws as before.
    FormDesign->CheckDeviation->click();
    ChartRecorder again;
    FormDesign->PlotView->Draw(again);
    EXPECT_EQ(again.texts, level.texts);
}

}  // namespace
}  // namespace zemplo::ui
