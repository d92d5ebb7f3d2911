// The plot as the window drives it: range texts, the axis type and an element table through
// a redraw, then a run of the window's plot actions (frequency and level buttons, the log
// switch, typed ranges, mouse moves with the readout, leaving the plot, a click in the right
// strip, a calculation's automatic range). Each action runs as the window's handler runs it:
// an arithmetic fault ends the action, as the window's guard catches it. The fault mode
// starts on or off (the window redraws once before switching it on) and may switch on midway.
//
// Beyond "no crash, no undefined behaviour, no input over the fuzzer's time limit": every
// line drawn lies on the image, and the readout leaves its busy flag cleared and its
// cross-hair either gone or at the mouse.
#include <array>
#include <string>

#include "AutoRange.h"
#include "Canvas.h"
#include "ElementTable.h"
#include "FpFault.h"
#include "FuzzSupport.h"
#include "FuzzTables.h"
#include "Navigation.h"
#include "Notation.h"
#include "Plot.h"
#include "PlotMath.h"
#include "Presentation.h"
#include "Response.h"
#include "TextFile.h"

namespace zemplo::fuzz {
namespace {

// Draws nothing, measures text as the tests' canvas does (the label arithmetic then runs
// with real sizes), and checks that every line stays on the image.
class CheckedCanvas : public NullCanvas {
public:
    CheckedCanvas() : NullCanvas(PlotLayout::ImageWidth, PlotLayout::ImageHeight) {}
    void MoveTo(int x, int y) override
    {
        CheckPoint(x, y);
        x_ = x;
        y_ = y;
    }
    void LineTo(int x, int y) override
    {
        CheckPoint(x_, y_);
        CheckPoint(x, y);
        x_ = x;
        y_ = y;
    }
    int TextWidth(const std::string& text) override { return 6 * int(text.size()); }
    int TextHeight(const std::string&) override { return 12; }

private:
    void CheckPoint(int x, int y) const { FUZZ_CHECK(x >= 0 && x <= Width() && y >= 0 && y <= Height()); }
    int x_ = 0, y_ = 0;
};

// The four range fields of the window, as text.
struct RangeFields {
    std::array<std::u16string, 4> text{u"-60", u"20", u"100", u"10k"};  // EditMinL, EditMaxL, EditSf, EditEf
    bool log = true;

    PlotRangeTexts Texts() const { return {text[0], text[1], text[2], text[3], log}; }
};

std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// A range text: mostly a number as some field would hold it, sometimes any text.
std::u16string ConsumeRangeText(FuzzedDataProvider& in)
{
    const double value = ConsumeDouble(in);
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: return Ascii(RangeBoundText(value));
    case 1: return Ascii(FormatFixed(value, 0, in.ConsumeIntegralInRange(0, 20)));
    case 2: return Ascii(FormatEng(value, 8, in.ConsumeIntegralInRange(0, 6)));
    default: return Utf8ToUtf16(in.ConsumeRandomLengthString(24));
    }
}

class Window {
public:
    explicit Window(FuzzedDataProvider& in) : in_(in) {}

    void Redraw() { RedrawPlot(canvas_, fields_.Texts(), [this] { ++warnings_; }); }

    void Act()
    {
        switch (in_.ConsumeIntegralInRange(0, 10)) {
        case 0: Redraw(); break;
        case 1: ResetPlot(canvas_, fields_.Texts(), [this] { ++warnings_; }); break;
        case 2: {
            const FrequencyRange range = FrequencyButton(DirectionCode(in_.ConsumeIntegralInRange(1, 4), in_.ConsumeBool()));
            fields_.text[3] = Ascii(RangeBoundText(range.max));
            fields_.text[2] = Ascii(RangeBoundText(range.min));
            Redraw();
            break;
        }
        case 3: {
            const LevelRange range = LevelButton(DirectionCode(in_.ConsumeIntegralInRange(1, 4), in_.ConsumeBool()));
            fields_.text[1] = Ascii(LevelBoundText(range.max));
            fields_.text[0] = Ascii(LevelBoundText(range.min));
            Redraw();
            break;
        }
        case 4:
            fields_.log = !fields_.log;
            if (fields_.log && PlotState.FreqMin <= 0.0) {
                PlotState.FreqMin = 1.0;
                fields_.text[2] = u"1.0";
            }
            Redraw();
            break;
        case 5:  // a range typed, then Enter
            fields_.text[in_.ConsumeIntegralInRange(0, 3)] = ConsumeRangeText(in_);
            Redraw();
            break;
        case 6: MouseMove(in_.ConsumeIntegralInRange(-5, PlotLayout::ImageWidth + 5), in_.ConsumeIntegralInRange(-5, PlotLayout::ImageHeight + 5)); break;
        case 7:
            EraseCrossHair(canvas_);
            FUZZ_CHECK(PlotState.CursorX == 0 && PlotState.CursorY == 0);
            break;
        case 8:
            if (InRightStrip(PlotState.MouseX, PlotState.MouseY, canvas_.Width()))
                Redraw();
            break;
        case 9: {  // a calculation: its result shown, the automatic range written, a redraw
            const RangeFieldTexts texts = RangeTexts(AutoRange());
            fields_.text = {Ascii(texts.levelMin), Ascii(texts.levelMax), Ascii(texts.freqMin), Ascii(texts.freqMax)};
            PlotState.ResultInvalid = false;
            Redraw();
            break;
        }
        default: SetArithmeticFaults(true); break;  // the end of start-up
        }
    }

    void MouseMove(int x, int y)
    {
        TPlotState& s = PlotState;
        s.MouseX = x;
        s.MouseY = y;
        InRightStrip(x, y, canvas_.Width());
        if (ElementCount() <= 0 || x == s.CursorX || s.ReadoutBusy)
            return;
        struct Check {
            int x;
            ~Check()
            {
                FUZZ_CHECK(!PlotState.ReadoutBusy);
                FUZZ_CHECK(PlotState.CursorX == 0 || PlotState.CursorX == x);
            }
        } check{x};
        const std::optional<std::string> text = MoveCrossHair(canvas_, x);
        FUZZ_CHECK(!text || PlotState.CursorX == x);
    }

    RangeFields fields_;

private:
    FuzzedDataProvider& in_;
    CheckedCanvas canvas_;
    int warnings_ = 0;
};

}  // namespace
}  // namespace zemplo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zemplo;
    using namespace zemplo::fuzz;
    FuzzedDataProvider in(data, size);
    SetArithmeticFaults(in.ConsumeBool());
    PlotState = {};
    PadNumbers = true;
    FillElementTable(in);
    PlotState.ResultInvalid = in.ConsumeBool();

    Window window(in);
    for (std::u16string& text : window.fields_.text)
        text = ConsumeRangeText(in);
    window.fields_.log = in.ConsumeBool();

    // The first redraw, then up to 24 actions; an arithmetic fault ends one, as the window's
    // guard does.
    for (int action = 0; action <= 24 && (action == 0 || in.remaining_bytes() > 0); ++action) {
        try {
            if (action == 0)
                window.Redraw();
            else
                window.Act();
        } catch (const ArithmeticFault&) {
        }
    }
    SetArithmeticFaults(false);
    return 0;
}
