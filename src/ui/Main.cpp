#include "Main.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <algorithm>
#include <cstring>
#include <limits>

#include "Application.h"
#include "Calculation.h"
#include "Capture.h"
#include "Circuits.h"
#include "Diagrams.h"
#include "Dialogs.h"
#include "ElementTable.h"
#include "FpFault.h"
#include "Navigation.h"
#include "Notation.h"
#include "Plot.h"
#include "PlotImage.h"
#include "PlotMath.h"
#include "Presentation.h"
#include "QtCanvas.h"
#include "Settings.h"
#include "Version.h"

namespace zemplo::ui {

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, QRect place,
                  Qt::Alignment alignment)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    // Labels size themselves to their text and grow away from their anchored edge,
    // so a caption wider than its design box is never clipped.
    const int needed = label->sizeHint().width();
    if (needed > place.width()) {
        const int extra = needed - place.width();
        if (alignment & Qt::AlignRight)
            place.adjust(-extra, 0, 0, 0);
        else if (alignment & Qt::AlignHCenter)
            place.adjust(-extra / 2, 0, extra - extra / 2, 0);
        else
            place.adjust(0, 0, extra, 0);
    }
    label->setGeometry(place);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

QLineEdit* MakeRangeEdit(QWidget* parent, const char* name, const char* text, const char* hint,
                         QRect place)
{
    auto* edit = new QLineEdit(QString::fromUtf8(text), parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(place);
    edit->setToolTip(QString::fromUtf8(hint));
    return edit;
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const char* text, QRect place)
{
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(place);
    return box;
}

TLabeledEdit* MakeLabeledEdit(QWidget* parent, const char* name, const char* caption,
                              const char* text, QRect place)
{
    auto* edit = new TLabeledEdit(parent, QString::fromLatin1(name), QString::fromUtf8(caption), place);
    edit->setText(QString::fromUtf8(text));
    return edit;
}

}  // namespace

TFormMain::TFormMain(QWidget* parent) : TForm(parent)
{
    setObjectName(QStringLiteral("FormMain"));
    CreateControls();
    FormCreate();
}

void TFormMain::CreateControls()
{
    // A fixed single border with system menu and minimise box, no maximise box.
    SetFixedWindowStyle(true);
    setAcceptDrops(true);

    ImageGraph = new TImage(this, QStringLiteral("ImageGraph"), {313, 8, render::PlotImageWidth, render::PlotImageHeight});
    ImageGraph->SetPicture(render::NewPlotImage());

    LabelFreq = MakeLabel(this, "LabelFreq", "", {432, 346, 273, 13}, Qt::AlignHCenter);
    LabelLebel = MakeLabel(this, "LabelLebel", "振幅(dB)", {338, 363, 65, 13}, Qt::AlignHCenter);
    LabelFrequ = MakeLabel(this, "LabelFrequ", "周波数(Hz)", {486, 363, 70, 13}, Qt::AlignHCenter);
    LabelUpper = MakeLabel(this, "LabelUpper", "上限", {315, 383, 24, 13}, Qt::AlignRight);
    LabelLower = MakeLabel(this, "LabelLower", "下限", {315, 405, 24, 13}, Qt::AlignRight);
    Label1 = MakeLabel(this, "Label1", "上限", {461, 383, 24, 13}, Qt::AlignRight);
    Label2 = MakeLabel(this, "Label2", "下限", {461, 405, 24, 13}, Qt::AlignRight);

    EditMaxL = MakeRangeEdit(this, "EditMaxL", "20", "単位(dB)", {343, 379, 55, 21});
    EditMinL = MakeRangeEdit(this, "EditMinL", "-60", "単位(dB)", {343, 401, 55, 21});
    EditEf = MakeRangeEdit(this, "EditEf", "10k", "単位(Hz)", {489, 379, 65, 21});
    EditSf = MakeRangeEdit(this, "EditSf", "100", "単位(Hz)", {489, 401, 65, 21});

    CheckBoxLog = MakeCheckBox(this, "CheckBoxLog", "Log目盛", {629, 381, 80, 17});
    CheckBoxLog->setChecked(true);

    static constexpr ArrowGlyph levelGlyphs[] = {ArrowGlyph::Up, ArrowGlyph::Down,
                                                 ArrowGlyph::ApartVertical, ArrowGlyph::TogetherVertical};
    static constexpr ArrowGlyph freqGlyphs[] = {ArrowGlyph::Right, ArrowGlyph::Left,
                                                ArrowGlyph::ApartHorizontal,
                                                ArrowGlyph::TogetherHorizontal};
    static constexpr QPoint levelPlaces[] = {{404, 378}, {404, 400}, {424, 378}, {424, 400}};
    static constexpr QPoint freqPlaces[] = {{560, 378}, {560, 400}, {584, 378}, {584, 400}};
    for (int i = 0; i < 4; ++i) {
        BitBtnL[i] = new TBitBtn(this, QStringLiteral("BitBtnL%1").arg(i + 1),
                                 QRect(levelPlaces[i], QSize(20, 23)),
                                 ArrowGlyphImage(levelGlyphs[i]), i + 1);
        BitBtnF[i] = new TBitBtn(this, QStringLiteral("BitBtnF%1").arg(i + 1),
                                 QRect(freqPlaces[i], QSize(24, 23)),
                                 ArrowGlyphImage(freqGlyphs[i]), i + 1);
    }

    CheckBoxRev = MakeCheckBox(this, "CheckBoxRev", "逆方向移動", {629, 403, 90, 17});
    CheckBoxRev->setToolTip(QString::fromUtf8("上下左右を視点移動"));

    ButtonExit = new QPushButton(QStringLiteral("Exit"), this);
    ButtonExit->setObjectName(QStringLiteral("ButtonExit"));
    ButtonExit->setGeometry(752, 399, 58, 25);
    ButtonExit->setToolTip(QString::fromUtf8("終了"));

    GroupBox1 = new QGroupBox(QString::fromUtf8(" 入力データ"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 16, 289, 289);

    Label3 = MakeLabel(GroupBox1, "Label3", "フィルタの種類", {15, 30, 67, 13}, Qt::AlignRight);
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(87, 24, 105, 26);
    QFont comboFont(QString::fromUtf8("メイリオ"));
    comboFont.setPixelSize(12);
    ComboBox1->setFont(comboFont);
    for (const CircuitInfo& circuit : Circuits)
        ComboBox1->addItem(ToQString(circuit.itemText));
    ComboBox1->setCurrentIndex(-1);  // no selection until the settings choose one

    Button1 = new QPushButton(QString::fromUtf8("計算実行"), GroupBox1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(205, 24, 65, 25);

    LabeledEditR1 = MakeLabeledEdit(GroupBox1, "LabeledEditR1", "R1", "1k", {40, 58, 90, 21});
    LabeledEditR2 = MakeLabeledEdit(GroupBox1, "LabeledEditR2", "R2", "", {40, 83, 90, 21});
    LabeledEditR3 = MakeLabeledEdit(GroupBox1, "LabeledEditR3", "R3", "", {40, 108, 90, 21});
    LabeledEditC1 = MakeLabeledEdit(GroupBox1, "LabeledEditC1", "C1", "0.1u", {180, 58, 90, 21});
    LabeledEditC2 = MakeLabeledEdit(GroupBox1, "LabeledEditC2", "C2", "", {180, 83, 90, 21});
    LabeledEditC3 = MakeLabeledEdit(GroupBox1, "LabeledEditC3", "C3", "", {180, 108, 90, 21});
    LabeledEditK = MakeLabeledEdit(GroupBox1, "LabeledEditK", "k", "1.0", {40, 133, 90, 21});
    LabeledEditR3->hide();
    LabeledEditC2->hide();
    LabeledEditC3->hide();
    LabeledEditK->hide();
    valueFields_ = {LabeledEditR1, LabeledEditR2, LabeledEditR3, LabeledEditC1,
                    LabeledEditC2, LabeledEditC3, LabeledEditK};

    for (int i = 0; i < DiagramCount; ++i) {
        Images[i] = new TImage(GroupBox1, QStringLiteral("Image%1").arg(i), {4, 160, 280, 120});
        Images[i]->SetPicture(CircuitDiagram(i));
        Images[i]->setVisible(i == 0);
    }

    GroupBox2 = new QGroupBox(QString::fromUtf8(" 計算結果 "), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(8, 324, 289, 100);
    LabeledEditH = MakeLabeledEdit(GroupBox2, "LabeledEditH", "H", "", {40, 32, 90, 21});
    LabeledEditFaFo = MakeLabeledEdit(GroupBox2, "LabeledEditFaFo", "fa/fo", "", {40, 59, 90, 21});
    LabeledEditQ = MakeLabeledEdit(GroupBox2, "LabeledEditQ", "Q", "", {167, 29, 90, 21});
    LabeledEditFn = MakeLabeledEdit(GroupBox2, "LabeledEditFn", "fn", "", {167, 56, 90, 21});
    LabeledEditQ->hide();
    LabeledEditFn->hide();

    for (QLineEdit* edit : {EditMaxL, EditMinL, EditEf, EditSf})
        edit->installEventFilter(this);
    for (TLabeledEdit* edit : {LabeledEditR1, LabeledEditR2, LabeledEditR3, LabeledEditC1,
                               LabeledEditC2, LabeledEditC3, LabeledEditK, LabeledEditH,
                               LabeledEditFaFo, LabeledEditQ, LabeledEditFn})
        edit->installEventFilter(this);

    connect(ComboBox1, &QComboBox::activated, this, [this] { Guarded([this] { ComboBox1Change(); }); });
    for (TBitBtn* button : BitBtnF)
        connect(button, &QToolButton::clicked, this, [this, button] { Guarded([&] { BitBtnF1Click(button); }); });
    for (TBitBtn* button : BitBtnL)
        connect(button, &QToolButton::clicked, this, [this, button] { Guarded([&] { BitBtnL1Click(button); }); });
    connect(CheckBoxLog, &QCheckBox::clicked, this, [this] { Guarded([this] { CheckBoxLogClick(); }); });
    connect(ImageGraph, &TImage::MouseEnter, this, [this] { Guarded([this] { ImageGraphMouseEnter(); }); });
    connect(ImageGraph, &TImage::MouseLeave, this, [this] { Guarded([this] { ImageGraphMouseLeave(); }); });
    connect(ImageGraph, &TImage::MouseMove, this,
            [this](QPoint p) { Guarded([&] { ImageGraphMouseMove(p.x(), p.y()); }); });
    connect(ImageGraph, &TImage::Click, this, [this] { Guarded([this] { ImageGraphClick(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(); }); });
    connect(ButtonExit, &QPushButton::clicked, this, [this] { Guarded([this] { ButtonExitClick(); }); });

    // Group box captions sit on the frame line, as the layout's coordinates expect. Styled
    // once their controls exist: a style sheet set earlier would hand them Qt's default font.
    const QString groupStyle = QStringLiteral(
        "QGroupBox { border: 1px solid #a0a0a0; border-radius: 2px; margin-top: 6px; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
        " left: 6px; padding: 0px 1px; }");
    GroupBox1->setStyleSheet(groupStyle);
    GroupBox2->setStyleSheet(groupStyle);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Cm1 = PopupMenu1->addAction(QString::fromUtf8("フォームをコピー(&C)"));
    Cm1->setObjectName(QStringLiteral("Cm1"));
    Pm1 = PopupMenu1->addAction(QString::fromUtf8("フォームを印刷(&P)"));
    Pm1->setObjectName(QStringLiteral("Pm1"));
    connect(Cm1, &QAction::triggered, this, [this] { Guarded([this] { Cm1Click(); }); });
    connect(Pm1, &QAction::triggered, this, [this] { Guarded([this] { Pm1Click(); }); });

    SetTabOrder();
}

void TFormMain::contextMenuEvent(QContextMenuEvent* event)
{
    PopupMenu1->popup(event->globalPos());
}

void TFormMain::Cm1Click() { CopyOrPrintWindow(this, true); }
void TFormMain::Pm1Click() { CopyOrPrintWindow(this, false); }

void TFormMain::SetTabOrder()
{
    // The window's order, then each group box's own; glyph buttons and labels take no focus.
    SetTabChain({EditMaxL, EditMinL, EditEf, EditSf, CheckBoxLog, CheckBoxRev, ButtonExit,
                 ComboBox1, Button1, LabeledEditR1, LabeledEditR2, LabeledEditR3, LabeledEditC1,
                 LabeledEditC2, LabeledEditC3, LabeledEditK,
                 LabeledEditH, LabeledEditFaFo, LabeledEditQ, LabeledEditFn});
}

void TFormMain::FormCreate()
{
    setWindowTitle(QStringLiteral("Zemplo Ver") + QString::fromStdString(VersionText()));

    // The client size follows from the Exit button, the bottom-right control.
    const QRect exit = ButtonExit->geometry();
    setFixedSize(exit.left() + exit.width() + 11, exit.top() + exit.height() + 10);

    PlotState.ResultInvalid = true;
    ResetPlot();

    const QRect graph = ImageGraph->geometry();
    LabelFreq->move(graph.left() + graph.width() / 2 - LabelFreq->width() / 2,
                    graph.top() + graph.height() + 3);

    LoadSettings();
    ComboBox1Change();

    // From here on an invalid operation, a division by zero or an overflow is an error.
    SetArithmeticFaults(true);
}

void TFormMain::FormActivate()
{
    setAcceptDrops(true);
    ButtonExit->setFocus(Qt::ActiveWindowFocusReason);
}

void TFormMain::FormClose() { SaveSettings(); }

bool TFormMain::LoadSettings()
{
    const std::optional<StoredSettings> stored = LoadSettingsFile(IniPath(), CheckBoxRev->isChecked());
    if (!stored)
        return false;  // the file could not even be created: apply nothing
    CheckBoxRev->setChecked(stored->reverse);
    std::copy(stored->inputTexts.begin(), stored->inputTexts.end(), InputTexts.begin());
    // Selecting by program fills nothing; the caller runs ComboBox1Change next.
    const bool known = stored->itemIndex >= 0 && stored->itemIndex < CircuitCount;
    ComboBox1->setCurrentIndex(known ? stored->itemIndex : -1);

    const QSize size = frameGeometry().size();
    const ScreenPoint place = ClampFormPos(
        stored->top, stored->left, size.width(), size.height(), [this](std::optional<ScreenPoint> at) {
            if (at)
                move(at->left, at->top);  // so that the monitor is the one at the stored place
            const QRect area = GetWorkArea(this);
            return ScreenRect{area.x(), area.y(), area.x() + area.width(), area.y() + area.height()};
        });
    move(place.left, place.top);
    return true;
}

void TFormMain::SaveSettings()
{
    StoredSettings settings;
    settings.reverse = CheckBoxRev->isChecked();
    std::copy(InputTexts.begin(), InputTexts.end(), settings.inputTexts.begin());
    settings.itemIndex = ComboBox1->currentIndex();
    settings.top = y();
    settings.left = x();
    SaveSettingsFile(IniPath(), settings);
}

void TFormMain::ButtonExitClick() { close(); }

int TFormMain::ShowInvalidInput()
{
    return ShowMessageAt(ToQString(InvalidInputMessage), MsgDlgType::Error,
                         MsgDlgBtn::OK, 0, this);
}

void TFormMain::ComboBox1Change()
{
    PlotState.ResultInvalid = true;
    ResetPlot();
    for (TImage* image : Images)
        image->hide();
    LabeledEditQ->hide();
    LabeledEditFn->hide();
    LabeledEditK->hide();
    for (TLabeledEdit* result : {LabeledEditH, LabeledEditFaFo, LabeledEditQ, LabeledEditFn})
        result->clear();
    for (TLabeledEdit* field : {LabeledEditR2, LabeledEditR3, LabeledEditC2, LabeledEditC3})
        field->setReadOnly(false);

    const CircuitInfo* row = CircuitAt(CircuitIndex());
    if (!row)
        return;
    const CircuitInfo& circuit = *row;

    for (int field = 0; field < FieldCount; ++field) {
        const bool shown = circuit.Shows(Field(field));
        if (Field(field) != Field::K || shown)
            valueFields_[field]->setVisible(shown);
    }
    for (int i = 0; i < circuit.inputTextCount; ++i)
        valueFields_[int(circuit.remembered[i])]->setText(
            ToQString(InputTexts[circuit.firstInputText + i]));
    for (int i = 0; i < circuit.shownCount; ++i) {
        if (circuit.shown[i].role == FieldRole::Derived) {
            TLabeledEdit* derived = valueFields_[int(circuit.shown[i].field)];
            derived->setText(QStringLiteral("--"));
            derived->setReadOnly(true);
        }
    }
    Images[int(circuit.id)]->show();
    LabeledEditQ->setVisible(circuit.secondOrder);
    LabeledEditFn->setVisible(circuit.twinT);
    LabeledEditFaFo->EditLabel()->setText(ToQString(circuit.FrequencyLabel()));
}

void TFormMain::ShowResult(TLabeledEdit* field, double value)
{
    field->setText(QString::fromStdString(ResultText(value)));
}

// Shows one calculation in the window's fields and plot.
class TFormMain::FieldSink : public CalculationSink {
public:
    explicit FieldSink(TFormMain& form) : form_(form) {}
    void ShowDerived(const TwinTComponents& parts) override
    {
        form_.ShowResult(form_.LabeledEditR2, parts.R2);
        form_.ShowResult(form_.LabeledEditR3, parts.R3);
        form_.ShowResult(form_.LabeledEditC2, parts.C2);
        form_.ShowResult(form_.LabeledEditC3, parts.C3);
    }
    void ShowQ(double q) override { form_.ShowResult(form_.LabeledEditQ, q); }
    void ShowFn(double fn) override { form_.ShowResult(form_.LabeledEditFn, fn); }
    void ShowInvalid(bool twinT) override
    {
        if (twinT) {
            for (TLabeledEdit* derived : {form_.LabeledEditR2, form_.LabeledEditR3,
                                          form_.LabeledEditC2, form_.LabeledEditC3})
                derived->clear();
        }
        form_.ResetPlot();
        for (TLabeledEdit* field : {form_.LabeledEditH, form_.LabeledEditFaFo, form_.LabeledEditQ,
                                    form_.LabeledEditFn})
            field->clear();
        form_.ShowInvalidInput();
    }
    void ShowMain(double h, double f) override
    {
        form_.ShowResult(form_.LabeledEditH, h);
        form_.ShowResult(form_.LabeledEditFaFo, f);
    }
    void ApplyRange(const PlotRange& range) override
    {
        // The range fields are the plot's single source of truth: write them, then redraw.
        const RangeFieldTexts texts = RangeTexts(range);
        form_.EditSf->setText(QString::fromStdString(texts.freqMin));
        form_.EditEf->setText(QString::fromStdString(texts.freqMax));
        form_.EditMinL->setText(QString::fromStdString(texts.levelMin));
        form_.EditMaxL->setText(QString::fromStdString(texts.levelMax));
        form_.RedrawPlot();
    }

private:
    TFormMain& form_;
};

void TFormMain::Button1Click()
{
    const int index = CircuitIndex();
    const CircuitInfo* row = CircuitAt(index);
    CircuitValues values;
    values.fill(std::numeric_limits<double>::quiet_NaN());
    if (row) {
        for (int i = 0; i < row->shownCount; ++i) {
            const int field = int(row->shown[i].field);
            values[field] = ParseValue(valueFields_[field]->text().toStdU16String());
        }
    }
    FieldSink sink(*this);
    if (!Calculate(index, values, sink))
        return;
    // Only a successful calculation makes the typed texts the remembered ones.
    const CircuitInfo& circuit = *row;
    for (int i = 0; i < circuit.inputTextCount; ++i)
        InputTexts[circuit.firstInputText + i] =
            valueFields_[int(circuit.remembered[i])]->text().toStdU16String();
}

template <class Draw>
void TFormMain::DrawPlot(Draw&& draw)
{
    const std::u16string levelMin = EditMinL->text().toStdU16String();
    const std::u16string levelMax = EditMaxL->text().toStdU16String();
    const std::u16string freqMin = EditSf->text().toStdU16String();
    const std::u16string freqMax = EditEf->text().toStdU16String();
    const PlotRangeTexts ranges{levelMin, levelMax, freqMin, freqMax, CheckBoxLog->isChecked()};
    bool warned = false;
    const auto showWarning = [&] {
        if (warned)
            ShowMessageAt(ToQString(ZeroFrequencyMessage),
                          MsgDlgType::Error, MsgDlgBtn::OK, 0, this);
    };
    try {
        {
            render::QtCanvas canvas(ImageGraph->Picture(), ImageGraph->font());
            draw(canvas, ranges, [&] { warned = true; });
        }
        ImageGraph->update();
    } catch (...) {
        // What was drawn before a fault stays; the warning still precedes the fault report.
        ImageGraph->update();
        showWarning();
        throw;
    }
    showWarning();
}

void TFormMain::ResetPlot()
{
    DrawPlot([](Canvas& canvas, const PlotRangeTexts& ranges, const ZeroFrequencyWarning& warn) {
        zemplo::ResetPlot(canvas, ranges, warn);
    });
}

void TFormMain::RedrawPlot()
{
    DrawPlot([](Canvas& canvas, const PlotRangeTexts& ranges, const ZeroFrequencyWarning& warn) {
        zemplo::RedrawPlot(canvas, ranges, warn);
    });
}

bool TFormMain::LabeledEditR1KeyPress(int key)
{
    // Enter does nothing in these fields (and must not beep or trigger a default button).
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool TFormMain::EditMaxLKeyDown(int key) { return MoveFocus(key); }

bool TFormMain::EditSfKeyPress(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    RedrawPlot();  // Enter makes the typed range current
    return true;
}

void TFormMain::BitBtnF1Click(const TBitBtn* sender)
{
    const FrequencyRange range = FrequencyButton(DirectionCode(sender->Tag(), CheckBoxRev->isChecked()));
    EditEf->setText(QString::fromStdString(RangeBoundText(range.max)));
    EditSf->setText(QString::fromStdString(RangeBoundText(range.min)));
    RedrawPlot();
}

void TFormMain::BitBtnL1Click(const TBitBtn* sender)
{
    const LevelRange range = LevelButton(DirectionCode(sender->Tag(), CheckBoxRev->isChecked()));
    EditMaxL->setText(QString::fromStdString(LevelBoundText(range.max)));
    EditMinL->setText(QString::fromStdString(LevelBoundText(range.min)));
    RedrawPlot();
}

void TFormMain::CheckBoxLogClick()
{
    if (CheckBoxLog->isChecked() && PlotState.FreqMin <= 0.0) {
        PlotState.FreqMin = 1.0;
        EditSf->setText(QStringLiteral("1.0"));
    }
    RedrawPlot();
}

void TFormMain::ImageGraphMouseEnter() { ImageGraph->setCursor(Qt::CrossCursor); }

void TFormMain::ImageGraphMouseLeave()
{
    ImageGraph->unsetCursor();
    {
        render::QtCanvas canvas(ImageGraph->Picture(), ImageGraph->font());
        EraseCrossHair(canvas);
    }
    ImageGraph->update();
    LabelFreq->clear();
}

bool TFormMain::FaultedRange::operator==(const FaultedRange& other) const
{
    return std::memcmp(bounds.data(), other.bounds.data(), sizeof bounds) == 0 && logScale == other.logScale;
}

void TFormMain::ImageGraphMouseMove(int x, int y)
{
    TPlotState& s = PlotState;
    s.MouseX = x;
    s.MouseY = y;
    ImageGraph->setCursor(InRightStrip(x, y, ImageGraph->width()) ? Qt::ArrowCursor : Qt::CrossCursor);
    if (ElementCount() <= 0 || x == s.CursorX || s.ReadoutBusy)
        return;

    const FaultedRange range{{s.FreqMin, s.FreqMax, s.LevelMin, s.LevelMax}, s.LogScale};
    try {
        {
            render::QtCanvas canvas(ImageGraph->Picture(), ImageGraph->font());
            MoveCrossHair(canvas, x, [this](const std::string& text) { LabelFreq->setText(QString::fromStdString(text)); });
        }
        ImageGraph->update();
        readoutFaultRange_.reset();
    } catch (const ArithmeticFault&) {
        ImageGraph->update();
        if (readoutFaultRange_ == range)
            return;  // already reported for this range
        readoutFaultRange_ = range;
        throw;
    }
}

void TFormMain::ImageGraphClick()
{
    if (InRightStrip(PlotState.MouseX, PlotState.MouseY, ImageGraph->width()))
        RedrawPlot();
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    bool handled = false;
    Guarded([&] {
        if (watched == EditMaxL || watched == EditMinL || watched == EditEf || watched == EditSf) {
            // Enter moves the focus on and also redraws: both happen, the move first.
            handled = EditMaxLKeyDown(key);
            handled = EditSfKeyPress(key) || handled;
        }
        else
            handled = LabeledEditR1KeyPress(key);
    });
    return handled;
}

void TFormMain::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Guarded([this] { FormActivate(); });
}

void TFormMain::closeEvent(QCloseEvent* event)
{
    Guarded([this] { FormClose(); });
    event->accept();
}

void TFormMain::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TFormMain::dropEvent(QDropEvent* event)
{
    event->acceptProposedAction();  // files are accepted and nothing is done with them
}

}  // namespace zemplo::ui
