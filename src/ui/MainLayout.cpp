/*
 * Turns a static table of control rows into the widgets of the main window. BuildMainWindowLayout
 * walks the table once, creating each widget under the form or under a group box built earlier,
 * and keeps them in a map from name to widget. Later passes read that map: one styles the group
 * boxes, one links the tab order, and the last stores each widget in the form member of the same
 * name. Order matters: a group box must precede its children in the table, and it is styled only
 * after they exist.
 */
#include "MainLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "Diagrams.h"
#include "Main.h"
#include "PlotImage.h"
#include "Widgets.h"

namespace zemplo::ui {

namespace {

// The kind selects the widget class in CreateControl, and with it who sets the geometry: the
// widget's constructor, MakeLabel, or the shared ending of CreateControl. AppendTabChain also
// tests it, to open a group box into its children.
enum class ControlKind { Image, Label, Edit, LabeledEdit, CheckBox, Button, GlyphButton, ComboBox, GroupBox };

// The rows fill this aggregate with designated initialisers, so they must name fields in the order
// declared here, and a field left out takes its default. Moving a field means reordering the rows
// that use it.
struct ControlDescription {
    ControlKind kind;
    // Serves as the widget's name, as its key in the map of built widgets and as the name of the
    // form member it is bound to. It must be unique, since a second row with the same name would
    // replace the first in the map.
    const char* name;
    const char* parent = nullptr;  // the group box it sits in; none: the window
    // For a label the width is a minimum, because MakeLabel widens it when the text needs more
    // room.
    QRect place;                   // left, top, width, height within its parent
    const char* text = "";         // text, caption or title
    const char* hint = "";
    const char* label = "";        // the caption of a labelled edit
    // Compared among siblings only, so EditMaxL in the window and ComboBox1 in its group box can
    // both hold 0. Gaps are harmless, as only the order counts.
    int tab = -1;                  // position in the tab order among its siblings; -1: no tab stop
    Qt::Alignment alignment = {};  // of a label's text
    bool hidden = false;
    bool checked = false;
    ArrowGlyph glyph = {};  // of a glyph button, which its Tag tells apart
    int tag = 0;
    // Null keeps the font the widget already has, and fontPixelSize is then not read. A row that
    // sets a family must also give a positive pixel size, which QFont requires.
    const char* fontFamily = nullptr;  // a font of its own, at fontPixelSize
    int fontPixelSize = 0;
};

using enum ControlKind;

// These must equal the names of the group box rows, because children find their parent by that
// text.
constexpr const char* Input = "GroupBox1";
constexpr const char* Results = "GroupBox2";
constexpr Qt::Alignment Centred = Qt::AlignHCenter;
constexpr Qt::Alignment RightAligned = Qt::AlignRight;

// The main window's controls, in the order they are created (later ones lie on top).
const ControlDescription Controls[] = {
    {.kind = Image, .name = "ImageGraph", .place = {313, 8, render::PlotImageWidth, render::PlotImageHeight}},
    {.kind = Label, .name = "LabelFreq", .place = {432, 346, 273, 13}, .alignment = Centred},
    {.kind = Label, .name = "LabelLebel", .place = {338, 363, 65, 13}, .text = "振幅(dB)", .alignment = Centred},
    {.kind = Label, .name = "LabelFrequ", .place = {486, 363, 70, 13}, .text = "周波数(Hz)", .alignment = Centred},
    {.kind = Label, .name = "LabelUpper", .place = {315, 383, 24, 13}, .text = "上限", .alignment = RightAligned},
    {.kind = Label, .name = "LabelLower", .place = {315, 405, 24, 13}, .text = "下限", .alignment = RightAligned},
    {.kind = Label, .name = "Label1", .place = {461, 383, 24, 13}, .text = "上限", .alignment = RightAligned},
    {.kind = Label, .name = "Label2", .place = {461, 405, 24, 13}, .text = "下限", .alignment = RightAligned},

    {.kind = Edit, .name = "EditMaxL", .place = {343, 379, 55, 21}, .text = "20", .hint = "単位(dB)", .tab = 0},
    {.kind = Edit, .name = "EditMinL", .place = {343, 401, 55, 21}, .text = "-60", .hint = "単位(dB)", .tab = 1},
    {.kind = Edit, .name = "EditEf", .place = {489, 379, 65, 21}, .text = "10k", .hint = "単位(Hz)", .tab = 2},
    {.kind = Edit, .name = "EditSf", .place = {489, 401, 65, 21}, .text = "100", .hint = "単位(Hz)", .tab = 3},
    {.kind = CheckBox, .name = "CheckBoxLog", .place = {629, 381, 80, 17}, .text = "Log目盛", .tab = 4,
     .checked = true},

    // Level buttons 20 x 23, frequency buttons 24 x 23; no tab stops.
    {.kind = GlyphButton, .name = "BitBtnL1", .place = {404, 378, 20, 23}, .glyph = ArrowGlyph::Up, .tag = 1},
    {.kind = GlyphButton, .name = "BitBtnF1", .place = {560, 378, 24, 23}, .glyph = ArrowGlyph::Right, .tag = 1},
    {.kind = GlyphButton, .name = "BitBtnL2", .place = {404, 400, 20, 23}, .glyph = ArrowGlyph::Down, .tag = 2},
    {.kind = GlyphButton, .name = "BitBtnF2", .place = {560, 400, 24, 23}, .glyph = ArrowGlyph::Left, .tag = 2},
    {.kind = GlyphButton, .name = "BitBtnL3", .place = {424, 378, 20, 23}, .glyph = ArrowGlyph::ApartVertical,
     .tag = 3},
    {.kind = GlyphButton, .name = "BitBtnF3", .place = {584, 378, 24, 23}, .glyph = ArrowGlyph::ApartHorizontal,
     .tag = 3},
    {.kind = GlyphButton, .name = "BitBtnL4", .place = {424, 400, 20, 23}, .glyph = ArrowGlyph::TogetherVertical,
     .tag = 4},
    {.kind = GlyphButton, .name = "BitBtnF4", .place = {584, 400, 24, 23},
     .glyph = ArrowGlyph::TogetherHorizontal, .tag = 4},

    {.kind = CheckBox, .name = "CheckBoxRev", .place = {629, 403, 90, 17}, .text = "逆方向移動",
     .hint = "上下左右を視点移動", .tab = 13},
    {.kind = Button, .name = "ButtonExit", .place = {752, 399, 58, 25}, .text = "Exit", .hint = "終了", .tab = 14},

    {.kind = GroupBox, .name = "GroupBox1", .place = {8, 16, 289, 289}, .text = " 入力データ", .tab = 15},
    {.kind = Label, .name = "Label3", .parent = Input, .place = {15, 30, 67, 13}, .text = "フィルタの種類",
     .alignment = RightAligned},
    {.kind = ComboBox, .name = "ComboBox1", .parent = Input, .place = {87, 24, 105, 26}, .tab = 0,
     .fontFamily = "メイリオ", .fontPixelSize = 12},
    {.kind = Button, .name = "Button1", .parent = Input, .place = {205, 24, 65, 25}, .text = "計算実行", .tab = 1},
    {.kind = LabeledEdit, .name = "LabeledEditR1", .parent = Input, .place = {40, 58, 90, 21}, .text = "1k",
     .label = "R1", .tab = 2},
    {.kind = LabeledEdit, .name = "LabeledEditR2", .parent = Input, .place = {40, 83, 90, 21}, .label = "R2",
     .tab = 3},
    {.kind = LabeledEdit, .name = "LabeledEditR3", .parent = Input, .place = {40, 108, 90, 21}, .label = "R3",
     .tab = 4, .hidden = true},
    {.kind = LabeledEdit, .name = "LabeledEditC1", .parent = Input, .place = {180, 58, 90, 21}, .text = "0.1u",
     .label = "C1", .tab = 5},
    {.kind = LabeledEdit, .name = "LabeledEditC2", .parent = Input, .place = {180, 83, 90, 21}, .label = "C2",
     .tab = 6, .hidden = true},
    {.kind = LabeledEdit, .name = "LabeledEditC3", .parent = Input, .place = {180, 108, 90, 21}, .label = "C3",
     .tab = 7, .hidden = true},
    {.kind = LabeledEdit, .name = "LabeledEditK", .parent = Input, .place = {40, 133, 90, 21}, .text = "1.0",
     .label = "k", .tab = 8, .hidden = true},
    // The circuit diagrams, one above the other; the chosen circuit's shows.
    {.kind = Image, .name = "Image0", .parent = Input, .place = {4, 160, DiagramWidth, DiagramHeight}},
    {.kind = Image, .name = "Image1", .parent = Input, .place = {4, 160, DiagramWidth, DiagramHeight},
     .hidden = true},
    {.kind = Image, .name = "Image2", .parent = Input, .place = {4, 160, DiagramWidth, DiagramHeight},
     .hidden = true},
    {.kind = Image, .name = "Image3", .parent = Input, .place = {4, 160, DiagramWidth, DiagramHeight},
     .hidden = true},
    {.kind = Image, .name = "Image4", .parent = Input, .place = {4, 160, DiagramWidth, DiagramHeight},
     .hidden = true},
    {.kind = Image, .name = "Image5", .parent = Input, .place = {4, 160, DiagramWidth, DiagramHeight},
     .hidden = true},
    {.kind = Image, .name = "Image6", .parent = Input, .place = {4, 160, DiagramWidth, DiagramHeight},
     .hidden = true},

    {.kind = GroupBox, .name = "GroupBox2", .place = {8, 324, 289, 100}, .text = " 計算結果 ", .tab = 16},
    {.kind = LabeledEdit, .name = "LabeledEditH", .parent = Results, .place = {40, 32, 90, 21}, .label = "H",
     .tab = 0},
    {.kind = LabeledEdit, .name = "LabeledEditFaFo", .parent = Results, .place = {40, 59, 90, 21},
     .label = "fa/fo", .tab = 1},
    {.kind = LabeledEdit, .name = "LabeledEditQ", .parent = Results, .place = {167, 29, 90, 21}, .label = "Q",
     .tab = 2, .hidden = true},
    {.kind = LabeledEdit, .name = "LabeledEditFn", .parent = Results, .place = {167, 56, 90, 21}, .label = "fn",
     .tab = 3, .hidden = true},
};

// Group box captions sit on the frame line, as the layout's coordinates expect. Styled once
// their controls exist: a style sheet set earlier would hand them Qt's default font.
const char* const GroupBoxStyle =
    "QGroupBox { border: 1px solid #a0a0a0; border-radius: 2px; margin-top: 6px; }"
    "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
    " left: 6px; padding: 0px 1px; }";

// Creates a label at its table position, widened if the text does not fit. The widening depends on
// the alignment, so that the text stays where the table anchors it.
QLabel* MakeLabel(QWidget* parent, const QString& text, QRect place, Qt::Alignment alignment)
{
    auto* label = new QLabel(text, parent);
    // Labels size themselves to their text and grow away from their anchored edge,
    // so a caption wider than its design box is never clipped.
    const int needed = label->sizeHint().width();
    // With a width of 24 and a need of 30, a right-aligned label at left 315 moves to left 309 and
    // keeps its right edge. A centred label short by 7 grows 3 to the left and 4 to the right, so
    // the odd pixel is not lost.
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
    // The table gives only horizontal alignment, so vertical centring is added here for each
    // label.
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

// Builds one widget from its row. Kinds whose constructors take the name and place return from
// inside the switch; the others go on to the shared ending, which sets both. Hint, font and
// visibility are left to the caller, so they apply to either path.
QWidget* CreateControl(const ControlDescription& control, QWidget* parent)
{
    const QString name = QString::fromLatin1(control.name);
    const QString text = QString::fromUtf8(control.text);
    QWidget* widget = nullptr;
    // A new kind needs its own case, or widget is still null when the shared ending uses it.
    switch (control.kind) {
    case Image:
        return new TImage(parent, name, control.place);
    case Label:
        widget = MakeLabel(parent, text, control.place, control.alignment);
        break;
    case Edit:
        widget = new QLineEdit(text, parent);
        break;
    case LabeledEdit: {
        auto* edit = new TLabeledEdit(parent, name, QString::fromUtf8(control.label), control.place);
        edit->setText(text);
        return edit;
    }
    case CheckBox: {
        auto* box = new QCheckBox(text, parent);
        box->setChecked(control.checked);
        widget = box;
        break;
    }
    case Button:
        widget = new QPushButton(text, parent);
        break;
    case GlyphButton:
        return new TBitBtn(parent, name, control.place, ArrowGlyphImage(control.glyph), control.tag);
    case ComboBox:
        widget = new QComboBox(parent);
        break;
    case GroupBox:
        widget = new QGroupBox(text, parent);
        break;
    }
    widget->setObjectName(name);
    // MakeLabel has already placed the label and may have widened it; setting the table's
    // rectangle again would undo that.
    if (control.kind != Label)
        widget->setGeometry(control.place);
    return widget;
}

// The controls with a tab position under `parent` (none: the window), in tab order; a group
// box stands for its own controls.
void AppendTabChain(std::vector<QWidget*>& chain, const char* parent,
                    const std::map<std::string, QWidget*>& built)
{
    // Points into the table itself, which is static, so the pointers outlive the sort and the
    // recursion.
    std::vector<const ControlDescription*> stops;
    for (const ControlDescription& control : Controls) {
        // Without a parent name, the rows that have no parent match. Wrapping one side in
        // std::string makes the comparison go by characters, not by pointer.
        const bool sibling = parent ? control.parent && std::string(control.parent) == parent : !control.parent;
        if (sibling && control.tab >= 0)
            stops.push_back(&control);
    }
    // Being stable, the sort leaves rows with equal tab positions in table order.
    std::stable_sort(stops.begin(), stops.end(), [](auto* a, auto* b) { return a->tab < b->tab; });
    for (const ControlDescription* control : stops) {
        // The box itself never enters the chain; its children take its place. After ButtonExit
        // (14) comes GroupBox1 (15), so the chain goes on with ComboBox1, Button1 and
        // LabeledEditR1, and GroupBox2 (16) then adds LabeledEditH and its siblings.
        if (control->kind == GroupBox)
            AppendTabChain(chain, control->name, built);
        else
            chain.push_back(built.at(control->name));
    }
}

}  // namespace

// The form's control pointers have no initial values, so this must finish before other code uses
// them. A table that disagrees with the members throws std::logic_error, which makes a misspelt
// name or a wrong kind show up when the window is built.
void BuildMainWindowLayout(TFormMain& form)
{
    std::map<std::string, QWidget*> built;
    for (const ControlDescription& control : Controls) {
        QWidget* parent = &form;
        if (control.parent) {
            const auto group = built.find(control.parent);
            // Parents are looked up among the widgets built so far, which is what forces a group
            // box row to stand before the rows of its children.
            if (group == built.end())
                throw std::logic_error(std::string("layout: ") + control.name + " comes before its group box");
            parent = group->second;
        }
        QWidget* widget = CreateControl(control, parent);
        if (*control.hint)
            widget->setToolTip(QString::fromUtf8(control.hint));
        if (control.fontFamily) {
            QFont font(QString::fromUtf8(control.fontFamily));
            font.setPixelSize(control.fontPixelSize);
            widget->setFont(font);
        }
        // An explicit hide is remembered by Qt, so the control stays hidden when its parent is
        // shown later.
        if (control.hidden)
            widget->hide();
        built[control.name] = widget;
    }
    for (const ControlDescription& control : Controls) {
        if (control.kind == GroupBox)
            built.at(control.name)->setStyleSheet(QString::fromLatin1(GroupBoxStyle));
    }

    std::vector<QWidget*> chain;
    AppendTabChain(chain, nullptr, built);
    // setTabOrder links one pair at a time, so neighbours are linked from front to back. Writing
    // the test as i + 1 < size avoids the unsigned wrap that size() - 1 would give for an empty
    // chain.
    for (std::size_t i = 0; i + 1 < chain.size(); ++i)
        QWidget::setTabOrder(chain[i], chain[i + 1]);

    // Each member takes the control of its own name.
    const auto control = [&built]<class Control>(Control*& member, const QString& name) {
        const auto found = built.find(name.toStdString());
        // The target class is deduced from the member's own type, and qobject_cast gives null for
        // a widget of another class. A missing name and a wrong kind therefore end in the same
        // exception below.
        member = found == built.end() ? nullptr : qobject_cast<Control*>(found->second);
        if (!member)
            throw std::logic_error("layout: no control " + name.toStdString() + " of the member's kind");
    };
// The member's name is turned into the lookup text, so the two cannot drift apart. Renaming a
// member also means renaming its table row, or the lookup throws.
#define ZEMPLO_BIND(member) control(form.member, QStringLiteral(#member))
    ZEMPLO_BIND(ImageGraph);
    ZEMPLO_BIND(LabelFreq);
    ZEMPLO_BIND(LabelLebel);
    ZEMPLO_BIND(LabelFrequ);
    ZEMPLO_BIND(LabelUpper);
    ZEMPLO_BIND(LabelLower);
    ZEMPLO_BIND(Label1);
    ZEMPLO_BIND(Label2);
    ZEMPLO_BIND(EditMaxL);
    ZEMPLO_BIND(EditMinL);
    ZEMPLO_BIND(EditEf);
    ZEMPLO_BIND(EditSf);
    ZEMPLO_BIND(CheckBoxLog);
    ZEMPLO_BIND(CheckBoxRev);
    ZEMPLO_BIND(ButtonExit);
    ZEMPLO_BIND(GroupBox1);
    ZEMPLO_BIND(Label3);
    ZEMPLO_BIND(ComboBox1);
    ZEMPLO_BIND(Button1);
    ZEMPLO_BIND(LabeledEditR1);
    ZEMPLO_BIND(LabeledEditR2);
    ZEMPLO_BIND(LabeledEditR3);
    ZEMPLO_BIND(LabeledEditC1);
    ZEMPLO_BIND(LabeledEditC2);
    ZEMPLO_BIND(LabeledEditC3);
    ZEMPLO_BIND(LabeledEditK);
    ZEMPLO_BIND(GroupBox2);
    ZEMPLO_BIND(LabeledEditH);
    ZEMPLO_BIND(LabeledEditFaFo);
    ZEMPLO_BIND(LabeledEditQ);
    ZEMPLO_BIND(LabeledEditFn);
#undef ZEMPLO_BIND
    // The arrays count from 0 but the names from 1: BitBtnL[0] takes BitBtnL1 and BitBtnF[3] takes
    // BitBtnF4.
    for (int i = 0; i < 4; ++i) {
        control(form.BitBtnL[i], QStringLiteral("BitBtnL%1").arg(i + 1));
        control(form.BitBtnF[i], QStringLiteral("BitBtnF%1").arg(i + 1));
    }
    // Here index and name agree, Images[0] taking Image0. The bound follows the array's size, so
    // enlarging the array requires a table row for each new image.
    for (int i = 0; i < int(form.Images.size()); ++i)
        control(form.Images[i], QStringLiteral("Image%1").arg(i));
}

}  // namespace zemplo::ui
