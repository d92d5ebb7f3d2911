// The circuit window: reached from the main window's menu and the element list, it realises
// the main plot's cascade; a section's topology changed in its table is realised again; the
// parts list and the netlist it saves read back (the netlist through ngspice, where it is
// installed, agreeing with the window's own curve); what cannot be built is said in it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <map>

#include "CascadeFile.h"
#include "CircuitWindow.h"
#include "Edit.h"
#include "ElementTable.h"
#include "FileDialogs.h"
#include "Format.h"
#include "Main.h"
#include "ProgramWindowsTest.h"
#include "Settings.h"

namespace zemplo::ui {
namespace {

// A fourth-order Butterworth low-pass at 1 kHz (H below 1 on the second section: a divider)
// and a band-pass: Sallen–Key twice and a multiple-feedback stage.
const std::vector<CascadeElement> Cascade = {
    {3, 1, 1000, 0.5412, 0}, {3, 0.8, 1000, 1.3066, 0}, {5, 1, 2000, 2.5, 0}};

class CircuitWindowTest : public testing::ProgramWindowsTest {
protected:
    void SetUp() override
    {
        ProgramWindowsTest::SetUp();
        form = &windows->Circuit();
        FormMain->show();
        FormMain->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(FormMain));
    }
    void TearDown() override
    {
        SetFileDialogHook({});
        ProgramWindowsTest::TearDown();
    }
    // The cascade in the element table, drawn by the main plot.
    void ShowCascade(const std::vector<CascadeElement>& elements)
    {
        ElementTable = CascadeTable({elements, {}});
        FormMain->RedrawPlot();
    }
    void Choose(const char* name)
    {
        QAction* action = FormMain->PopupMenu1->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
    void WaitForRealisation()
    {
        QSignalSpy finished(form, &TFormCircuit::realizeFinished);
        while (form->Realizing())  // one that was stopped to start again finishes twice
            ASSERT_TRUE(finished.wait(60000));
    }
    // Saves through the button with the file dialog answered by `path`; the file's bytes.
    QByteArray SaveThrough(QPushButton* button, const QString& path)
    {
        SetFileDialogHook([path](const FileDialogRequest&) { return FileDialogAnswer{path, {}}; });
        button->click();
        SetFileDialogHook({});
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString Cell(int row, int col) const
    {
        const QTableWidgetItem* item = form->TableSections->item(row, col);
        return item ? item->text() : QString();
    }
    std::vector<std::string> Labels() const
    {
        std::vector<std::string> texts;
        for (const SchematicLabel& l : form->SchematicView->Shown()->labels)
            texts.push_back(l.text);
        return texts;
    }

    TFormCircuit* form = nullptr;
    QTemporaryDir folder;
};

TEST_F(CircuitWindowTest, OpensFromTheMenuAndFromTheElementListOverTheMainPlotsCascade)
{
    ShowCascade(Cascade);
    Choose("Rm1");
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    WaitForRealisation();
    ASSERT_TRUE(form->Current());
    ASSERT_EQ(form->TableSections->rowCount(), 3);
    EXPECT_EQ(form->Current()->sections.size(), 3u);
    EXPECT_EQ(form->Current()->sections[0].target, Cascade[0]);
    EXPECT_EQ(Cell(2, 1), QStringLiteral("2nd-Ord BPF"));
    // The first section's schematic; the whole cascade on demand, wider than the scroll area.
    ASSERT_TRUE(form->SchematicView->Shown());
    EXPECT_EQ(form->SchematicView->Shown()->amps.size(), 1u);
    form->TableSections->setCurrentCell(2, 0);
    const std::vector<std::string> third = Labels();
    EXPECT_EQ(std::count(third.begin(), third.end(), "U3"), 1);
    form->CheckWhole->click();
    EXPECT_EQ(form->SchematicView->Shown()->amps.size(), 3u);
    EXPECT_GT(form->SchematicView->width(), form->ScrollSchematic->viewport()->width());
    // The small plot over the main plot's range.
    EXPECT_DOUBLE_EQ(form->PlotView->Curves().freq.front(), PlotState.FreqMin);
    EXPECT_DOUBLE_EQ(form->PlotView->Curves().freq.back(), PlotState.FreqMax);

    QTest::keyClick(form, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());

    // From the element list's 回路… button; a new cascade in the main plot is realised anew.
    Choose("Em1");
    ASSERT_TRUE(FormEdit->isVisible());
    FormEdit->ButtonCircuit->click();
    ASSERT_TRUE(form->isVisible());
    ShowCascade({Cascade[0]});
    WaitForRealisation();
    ASSERT_TRUE(form->Current());
    EXPECT_EQ(form->Current()->sections.size(), 1u);
    EXPECT_EQ(form->TableSections->rowCount(), 1);
}

TEST_F(CircuitWindowTest, ASectionsTopologyChangedInTheTableIsRealisedAgain)
{
    ShowCascade(Cascade);
    Choose("Rm1");
    WaitForRealisation();
    ASSERT_TRUE(form->Current());
    ASSERT_EQ(form->Current()->sections[1].topology, Topology::SallenKey);
    auto* box = qobject_cast<QComboBox*>(form->TableSections->cellWidget(1, 2));
    ASSERT_NE(box, nullptr);
    // 自動 first, then what a second-order low-pass can be built as.
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    EXPECT_EQ(items, (QStringList{QString::fromUtf8("自動（サレン・キー）"), QString::fromUtf8("サレン・キー"),
                                  QString::fromUtf8("サレン・キー（等定数）"), QString::fromUtf8("多重帰還")}));
    form->TableSections->setCurrentCell(1, 0);
    const int mfb = box->findText(QString::fromUtf8("多重帰還"));
    box->setCurrentIndex(mfb);
    emit box->activated(mfb);
    WaitForRealisation();
    ASSERT_TRUE(form->Current());
    const RealizedSection& changed = form->Current()->sections[1];
    EXPECT_EQ(changed.topology, Topology::MultipleFeedback);
    EXPECT_TRUE(changed.inverting);
    EXPECT_EQ(form->Current()->sections[0].topology, Topology::SallenKey);  // the others stay
    // The table and the schematic show the new stage.
    auto* after = qobject_cast<QComboBox*>(form->TableSections->cellWidget(1, 2));
    EXPECT_EQ(after->currentText(), QString::fromUtf8("多重帰還"));
    EXPECT_EQ(Cell(1, 5).toDouble(), std::stod(FormatSignificant(changed.built.q, 4)));
    const std::vector<std::string> labels = Labels();
    for (const NetlistElement& e : changed.circuit) {
        const std::string label = e.type == PartType::OpAmp ? e.name : SchematicPartLabel(e);
        EXPECT_EQ(std::count(labels.begin(), labels.end(), label), 1) << label;
    }
}

// A topology chosen while a realisation runs stops it and realises again with the choice.
TEST_F(CircuitWindowTest, AChoiceWhileRealisingIsRealisedNext)
{
    ShowCascade(Cascade);
    Choose("Rm1");
    WaitForRealisation();
    form->ButtonSearch->click();
    ASSERT_TRUE(form->Realizing());
    EXPECT_EQ(form->ButtonSearch->text(), QString::fromUtf8("中止(&S)"));
    auto* box = qobject_cast<QComboBox*>(form->TableSections->cellWidget(0, 2));
    ASSERT_NE(box, nullptr);
    const int mfb = box->findText(QString::fromUtf8("多重帰還"));
    box->setCurrentIndex(mfb);
    emit box->activated(mfb);
    WaitForRealisation();
    ASSERT_TRUE(form->Current());
    EXPECT_EQ(form->Current()->sections[0].topology, Topology::MultipleFeedback);  // automatic: Sallen–Key
    EXPECT_FALSE(form->Current()->sections[0].fellBack);
    EXPECT_EQ(qobject_cast<QComboBox*>(form->TableSections->cellWidget(0, 2))->currentText(),
              QString::fromUtf8("多重帰還"));
    EXPECT_EQ(form->ButtonSearch->text(), QString::fromUtf8("探索(&S)"));
}

// With the finest series over wide windows a realisation takes seconds: 中止 stops it, and so
// does closing the window.
TEST_F(CircuitWindowTest, ALongRealisationStops)
{
    ShowCascade(Cascade);
    Choose("Rm1");
    WaitForRealisation();
    form->ComboSeriesR->setCurrentText(QStringLiteral("E192"));
    form->ComboSeriesC->setCurrentText(QStringLiteral("E192"));
    form->EditMinR->setText(QStringLiteral("100"));
    form->EditMaxR->setText(QStringLiteral("10M"));
    form->EditMinC->setText(QStringLiteral("100p"));
    form->EditMaxC->setText(QStringLiteral("10u"));
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "closed" : "中止");
        form->ButtonSearch->click();
        ASSERT_TRUE(form->Realizing());
        if (close)
            QTest::keyClick(form, Qt::Key_Escape);
        else
            form->ButtonSearch->click();
        WaitForRealisation();
        EXPECT_FALSE(form->Current());
        EXPECT_EQ(form->LabelStatus->text(), QString::fromUtf8("実現を中止しました。"));
        EXPECT_EQ(form->isVisible(), !close);
    }
}

TEST_F(CircuitWindowTest, TheSavedPartsListAndNetlistReadBack)
{
    ShowCascade(Cascade);
    Choose("Rm1");
    WaitForRealisation();
    ASSERT_TRUE(form->Current());
    const Netlist all = CascadeNetlist(*form->Current());

    // Every part once, under its value and series, counted.
    const QByteArray bom = SaveThrough(form->ButtonBom, folder.filePath(QStringLiteral("parts.csv")));
    QStringList lines = QString::fromUtf8(bom).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.takeFirst(), QStringLiteral("designator,type,value,series,count"));
    std::map<std::string, QStringList> byPart;
    for (const QString& line : lines) {
        const QStringList cells = line.split(QLatin1Char(','));
        ASSERT_EQ(cells.size(), 5) << line.toStdString();
        const QStringList designators = cells[0].split(QLatin1Char(' '));
        EXPECT_EQ(cells[4].toInt(), designators.size());
        for (const QString& d : designators)
            EXPECT_TRUE(byPart.emplace(d.toStdString(), cells).second) << d.toStdString();
    }
    ASSERT_EQ(byPart.size(), all.size());
    for (const NetlistElement& e : all) {
        const QStringList& cells = byPart[e.name];
        if (e.type == PartType::OpAmp) {
            EXPECT_EQ(cells[1], QStringLiteral("opamp"));
            continue;
        }
        EXPECT_EQ(cells[1], e.type == PartType::Resistor ? QStringLiteral("R") : QStringLiteral("C"));
        EXPECT_EQ(cells[2].toStdString(), FormatEngCompact(e.value));
        EXPECT_EQ(cells[3], e.type == PartType::Resistor ? QStringLiteral("E24") : QStringLiteral("E12"));
    }

    // The netlist: a part line for every resistor and capacitor, with its nodes.
    const QString cir = folder.filePath(QStringLiteral("built.cir"));
    const QString netlist = QString::fromUtf8(SaveThrough(form->ButtonNetlist, cir));
    for (const NetlistElement& e : all) {
        if (e.type == PartType::OpAmp)
            continue;
        const QRegularExpression line(QStringLiteral("^%1 %2 %3 ").arg(QString::fromStdString(e.name),
                                                                        QString::fromStdString(e.nodes[0]),
                                                                        QString::fromStdString(e.nodes[1])),
                                      QRegularExpression::MultilineOption);
        EXPECT_TRUE(netlist.contains(line)) << e.name;
    }

    // Copy: the schematic as a picture and the parts as text.
    form->ButtonCopyClick();
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->hasImage());
    EXPECT_TRUE(copied->text().contains(QStringLiteral("designator,type,value,series,count")));

    if (QStandardPaths::findExecutable(QStringLiteral("ngspice")).isEmpty())
        GTEST_SKIP() << "ngspice is not installed";
    // Ideal op-amps, and op-amps of one pole at a GBW of 1 MHz.
    for (const char* gbw : {"", "1M"}) {
        SCOPED_TRACE(gbw);
        form->EditGbw->setText(QString::fromLatin1(gbw));
        form->ButtonSearch->click();
        WaitForRealisation();
        ASSERT_TRUE(form->Current());
        ASSERT_FALSE(SaveThrough(form->ButtonNetlist, cir).isEmpty());
        QProcess spice;
        spice.start(QStringLiteral("ngspice"), {QStringLiteral("-b"), cir});
        ASSERT_TRUE(spice.waitForFinished(60000));
        const QString out = QString::fromUtf8(spice.readAllStandardOutput());
        std::vector<std::pair<double, double>> rows;  // f, dB
        static const QRegularExpression row(R"(^\d+\s+(\S+)\s+(\S+)\s+\S+\s*$)", QRegularExpression::MultilineOption);
        for (auto it = row.globalMatch(out); it.hasNext();) {
            const auto m = it.next();
            rows.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
        }
        ASSERT_GT(rows.size(), 200u);
        // The window's built curve (its realisation with its op-amp model) at ngspice's frequencies.
        for (const auto& [f, level] : rows) {
            const auto h = BuiltResponse(*form->Current(), f, form->OpAmp());
            ASSERT_TRUE(h) << f;
            EXPECT_NEAR(20.0 * std::log10(std::abs(*h)), level, 0.01) << f << " Hz";
        }
    }
}

TEST_F(CircuitWindowTest, WhatCannotBeBuiltIsSaidInTheWindow)
{
    ShowCascade(Cascade);
    form->EditMaxR->setText(QStringLiteral("1.2k"));  // too narrow for a Q of 2.5
    Choose("Rm1");
    WaitForRealisation();
    EXPECT_FALSE(form->Current());
    EXPECT_TRUE(form->LabelStatus->text().startsWith(QString::fromUtf8("実現できません"))) << form->LabelStatus->text().toStdString();
    EXPECT_FALSE(form->ButtonBom->isEnabled());
    EXPECT_FALSE(form->ButtonNetlist->isEnabled());
    EXPECT_EQ(form->TableSections->rowCount(), 3);  // a topology can still be chosen

    form->EditMaxR->setText(QStringLiteral("1M"));
    form->EditMinC->setText(QStringLiteral("abc"));
    form->ButtonSearch->click();
    EXPECT_FALSE(form->Realizing());
    EXPECT_TRUE(form->LabelStatus->text().contains(QString::fromUtf8("C の下限"))) << form->LabelStatus->text().toStdString();
    form->EditMinC->setText(QStringLiteral("1n"));
    QTest::keyClick(form->EditMinC, Qt::Key_Return);
    WaitForRealisation();
    EXPECT_TRUE(form->Current());
}

TEST_F(CircuitWindowTest, ItsFieldsAndPlaceAreKeptInTheSettings)
{
    Choose("Rm1");
    WaitForRealisation();
    form->ComboSeriesC->setCurrentText(QStringLiteral("E24"));
    form->EditGbw->setText(QStringLiteral("10M"));
    form->move(form->pos() + QPoint(20, 10));
    FormMain->close();
    const ToolWindowSettings kept = LoadToolWindowSettings(IniPath());
    EXPECT_EQ(kept.circuitSeriesC, u"E24");
    EXPECT_EQ(kept.circuitGbw, u"10M");
    EXPECT_EQ(kept.circuitMaxR, u"1M");
    EXPECT_EQ(kept.circuit, form->Place());

    DestroyWindows();
    CreateWindows();
    form = &windows->Circuit();
    EXPECT_EQ(form->ComboSeriesC->currentText(), QStringLiteral("E24"));
    EXPECT_EQ(form->EditGbw->text(), QStringLiteral("10M"));
}

}  // namespace
}  // namespace zemplo::ui
