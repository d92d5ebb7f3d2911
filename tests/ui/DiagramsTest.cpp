/*
 * Tests the circuit diagrams and the arrow glyphs by what they paint, with no stored reference
 * pictures. Record lets DrawCircuitDiagram paint on a RecordingDevice, whose engine turns the
 * paint calls into boxes in pixel coordinates; the tests then compare those boxes for wording,
 * position and clearance. The image from CircuitDiagram is tied to the same recording by looking
 * for dark pixels where the recording has terminals and port names. The glyph tests work on the
 * pixels of ArrowGlyphImage itself, by mirroring, transposing and counting inked rows.
 */
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <string>
#include <vector>

#include "Diagrams.h"

namespace zemplo::ui {
namespace {

// What a diagram draws: every text with its ink box, the area of every stroke, and the
// open circles (terminals), all in the diagram's pixel coordinates.
struct Recording {
    struct Text {
        std::string text;
        QRectF box;
    };
    std::vector<Text> texts;
    // Includes half the pen's width on every side, and also filled shapes and pixmaps, so that a
    // text is tested against painted area and not against bare geometry.
    std::vector<QRectF> strokes;
    std::vector<QRectF> terminals;
};

// Declares every engine feature so that QPainter passes primitives on as they are instead of
// transforming or emulating them first. The coordinates therefore arrive untransformed, and
// whatever is recorded has to go through Map.
class RecordingEngine : public QPaintEngine {
public:
    Recording recording;

    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // Nothing needs to be kept here: Stroked, Map and Add ask the painter for its current pen and
    // transform at each call.
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return QPaintEngine::User; }
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { Add(r); }

    void drawTextItem(const QPointF& origin, const QTextItem& item) override
    {
        // The tight box is relative to the start of the baseline, which is where origin lies. It
        // covers the ink only; a font's full line height would make the one-pixel clearance test
        // fail on empty space.
        const QRectF ink = QFontMetricsF(item.font()).tightBoundingRect(item.text());
        recording.texts.push_back({item.text().toStdString(), Map(ink.translated(origin))});
    }
    void drawLines(const QLineF* lines, int count) override
    {
        // A line drawn leftwards or upwards gives a rectangle of negative width or height. It is
        // normalized so that Add widens it by the pen instead of narrowing it.
        for (int i = 0; i < count; ++i)
            Add(QRectF(lines[i].p1(), lines[i].p2()).normalized());
    }
    void drawRects(const QRectF* rects, int count) override
    {
        // Unstroked rectangles are background fills; of the others only the outline counts.
        if (!Stroked())
            return;
        // The four edges are recorded one by one, because a single box would make a label standing
        // inside an outline count as touching it.
        for (int i = 0; i < count; ++i) {
            const QRectF& r = rects[i];
            Add(QRectF(r.topLeft(), r.topRight()));
            Add(QRectF(r.bottomLeft(), r.bottomRight()));
            Add(QRectF(r.topLeft(), r.bottomLeft()));
            Add(QRectF(r.topRight(), r.bottomRight()));
        }
    }
    void drawEllipse(const QRectF& r) override
    {
        // A dot filled without a pen is only ink. An ellipse with a pen is also taken for a
        // terminal, so a diagram that outlines any other circle breaks the count of four per
        // circuit.
        Add(r);
        if (Stroked())
            recording.terminals.push_back(Map(r));
    }
    // A path or polygon is reduced to its bounding box, which can be larger than its ink, so a
    // text in an empty corner of that box is reported as touching.
    void drawPath(const QPainterPath& path) override { Add(path.boundingRect()); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override
    {
        Add(QPolygonF(QList<QPointF>(points, points + count)).boundingRect());
    }

private:
    bool Stroked() const { return painter()->pen().style() != Qt::NoPen; }
    QRectF Map(const QRectF& r) const { return painter()->transform().mapRect(r); }
    void Add(const QRectF& r)
    {
        // A pen of width 0 still paints one pixel, hence the minimum of 1. With such a pen a line
        // from (10, 5) to (20, 5) becomes the box from (9.5, 4.5) to (20.5, 5.5). The growth comes
        // before Map, so a scaled painter scales the pen's share too.
        const double halfPen = Stroked() ? std::max(1.0, painter()->pen().widthF()) / 2 : 0.0;
        recording.strokes.push_back(Map(r.adjusted(-halfPen, -halfPen, halfPen, halfPen)));
    }
};

class RecordingDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    // Mutable because paintEngine() is const but has to return a pointer through which QPainter
    // can change the engine.
    mutable RecordingEngine engine;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return DiagramWidth;
        case PdmHeight: return DiagramHeight;
        // An inch is 25.4 mm and 96 pixels here, so 960 pixels give 254 mm. The multiplication has
        // to come first: in integers 254 / 960 alone is 0.
        case PdmWidthMM: return DiagramWidth * 254 / 960;
        case PdmHeightMM: return DiagramHeight * 254 / 960;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        case PdmDepth: return 32;
        case PdmNumColors: return 0;
        case PdmDevicePixelRatio: return 1;
        default: return 96;  // the four resolutions
        }
    }
};

Recording Record(int circuitIndex)
{
    RecordingDevice device;
    {
        // The inner scope destroys the painter, and so ends the painting, before the recording is
        // copied out.
        QPainter painter(&device);
        DrawCircuitDiagram(painter, circuitIndex);
    }
    return device.engine.recording;
}

// Drawn for index 6 only. Recorded texts are UTF-8 from toStdString, so the middle dots match only
// when the compiler encodes narrow literals as UTF-8 too.
const std::vector<std::string> Relations = {"R2 = k\u00B7R1", "C2 = C1/k", "R3 = R1/(1+1/k)",
                                            "C3 = C1\u00B7(1+1/k)"};

// The parts leave out IN and OUT, which the test adds for each circuit.
struct CircuitCase {
    int index;
    std::vector<std::string> parts;
};

const std::vector<CircuitCase> Circuits = {
    {0, {"R1", "R2", "C1"}},
    {1, {"R1", "R2", "C1"}},
    {2, {"R1", "R2", "R3", "C1", "C2"}},
    {3, {"R1", "R2", "R3", "C1", "C2"}},
    {4, {"R1", "R2", "R3", "C1", "C2"}},
    {5, {"R1", "R2", "R3", "C1", "C2"}},
    {6, {"R1", "R2", "R3", "C1", "C2", "C3"}},
};

// The result points into r.texts, so r must outlive it; it is null when no text matches exactly,
// and the first match when several do.
const Recording::Text* FindText(const Recording& r, const std::string& text)
{
    const auto it = std::find_if(r.texts.begin(), r.texts.end(),
                                 [&](const auto& t) { return t.text == text; });
    return it == r.texts.end() ? nullptr : &*it;
}

bool HasInk(const QImage& image, const QRect& area)
{
    // The right and bottom of a QRect are its last pixels, hence <= in both loops. Pixels beyond
    // the image are skipped, so an area wholly outside has no ink.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.valid(x, y) && qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

TEST(CircuitDiagramTest, EachCircuitNamesExactlyItsPartsAndHasAPortOnEachSide)
{
    for (const CircuitCase& c : Circuits) {
        SCOPED_TRACE(c.index);
        const Recording r = Record(c.index);

        std::vector<std::string> expected = c.parts;
        expected.insert(expected.end(), {"IN", "OUT"});
        if (c.index == 6)
            expected.insert(expected.end(), Relations.begin(), Relations.end());
        std::vector<std::string> drawn;
        for (const auto& t : r.texts)
            drawn.push_back(t.text);
        // Sorting both lists makes the order of drawing irrelevant while a missing, extra or
        // doubled label still fails.
        std::sort(expected.begin(), expected.end());
        std::sort(drawn.begin(), drawn.end());
        EXPECT_EQ(drawn, expected);

        // Two terminals per port, one above the other; IN left of the input pair and OUT
        // right of the output pair, each between its pair's heights.
        ASSERT_EQ(r.terminals.size(), 4u);
        // Sorted by x and then y, the terminals become input top, input bottom, output top, output
        // bottom. This relies on the two of a pair having exactly the same x, which is checked
        // next.
        std::vector<QRectF> t = r.terminals;
        std::sort(t.begin(), t.end(), [](const QRectF& a, const QRectF& b) {
            return std::pair(a.center().x(), a.center().y()) < std::pair(b.center().x(), b.center().y());
        });
        EXPECT_EQ(t[0].center().x(), t[1].center().x());
        EXPECT_EQ(t[2].center().x(), t[3].center().x());
        EXPECT_LT(t[1].right(), t[2].left());
        const auto* in = FindText(r, "IN");
        const auto* out = FindText(r, "OUT");
        ASSERT_TRUE(in && out);
        EXPECT_LT(in->box.right(), t[0].left());
        EXPECT_GT(in->box.center().y(), t[0].bottom());
        EXPECT_LT(in->box.center().y(), t[1].top());
        EXPECT_GT(out->box.left(), t[2].right());
        EXPECT_GT(out->box.center().y(), t[2].bottom());
        EXPECT_LT(out->box.center().y(), t[3].top());

        // The image is the same drawing.
        const QImage image = CircuitDiagram(c.index);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(DiagramWidth, DiagramHeight));
        // Recorded boxes have fractional edges; toAlignedRect rounds them outwards to whole
        // pixels, so ink on the rim is not missed.
        for (const QRectF& terminal : t)
            EXPECT_TRUE(HasInk(image, terminal.toAlignedRect()));
        EXPECT_TRUE(HasInk(image, in->box.toAlignedRect()));
        EXPECT_TRUE(HasInk(image, out->box.toAlignedRect()));
    }
}

TEST(CircuitDiagramTest, TextStaysInsideClearOfLinesAndOtherText)
{
    const QRectF inside = QRectF(0, 0, DiagramWidth, DiagramHeight).adjusted(3, 3, -3, -3);
    for (const CircuitCase& c : Circuits) {
        SCOPED_TRACE(c.index);
        const Recording r = Record(c.index);
        ASSERT_FALSE(r.texts.empty());
        for (std::size_t i = 0; i < r.texts.size(); ++i) {
            const auto& [text, box] = r.texts[i];
            SCOPED_TRACE(text);
            EXPECT_TRUE(inside.contains(box));
            // Growing one box of each pair is enough to demand a gap of a pixel. Texts are
            // compared from i + 1 on, which tests each pair once and never a text with itself.
            const QRectF clearance = box.adjusted(-1, -1, 1, 1);
            for (std::size_t j = i + 1; j < r.texts.size(); ++j)
                EXPECT_FALSE(clearance.intersects(r.texts[j].box)) << "overlaps " << r.texts[j].text;
            for (const QRectF& stroke : r.strokes)
                EXPECT_FALSE(clearance.intersects(stroke)) << "touches a line near "
                    << stroke.x() << "," << stroke.y();
        }
    }
}

// The twin-T's upper shunt (C3) ends in a ground symbol: its bars (the only short horizontal
// strokes) stay well clear of the lower section's wire.
TEST(CircuitDiagramTest, TheTwinTGroundStandsClearOfTheLowerSection)
{
    const Recording r = Record(static_cast<int>(Circuit::TwinTNotch));
    double groundBottom = -1, lowerWire = 1e9;
    for (const QRectF& stroke : r.strokes) {
        // Strokes already include their pen: a 10 px bar drawn with a 1 px pen measures 11 by 1
        // and passes as horizontal, while a round dot, as high as it is wide, does not.
        if (stroke.height() > 2.5 || stroke.width() < 2 * stroke.height())
            continue;  // not a horizontal stroke
        const double middle = stroke.center().y();
        if (stroke.width() <= 14 && middle > 30 && middle < 65) {
            groundBottom = std::max(groundBottom, stroke.bottom());
        } else if (stroke.width() > 20 && middle > 60) {
            lowerWire = std::min(lowerWire, stroke.top());  // the C1-C2 wire, then the ground line
        }
    }
    // Still -1 if no stroke matched the size and height of a ground bar.
    ASSERT_GT(groundBottom, 0) << "no ground symbol";
    EXPECT_GE(lowerWire - groundBottom, 15);
}

TEST(CircuitDiagramTest, IndexOutsideTheCatalogueDrawsNothing)
{
    // The nearest invalid index on either side of the valid range.
    for (const int index : {-1, DiagramCount}) {
        SCOPED_TRACE(index);
        EXPECT_TRUE(CircuitDiagram(index).isNull());
        const Recording r = Record(index);
        EXPECT_TRUE(r.texts.empty());
        EXPECT_TRUE(r.strokes.empty());
    }
}

// ---------------------------------------------------------------------------------------

QImage Transposed(const QImage& image)
{
    // Pixel (x, y) moves to (y, x), so a 7 by 4 image becomes 4 by 7. This reflects in the
    // diagonal from the top left and does not rotate: what pointed up points left afterwards.
    QImage out(image.height(), image.width(), image.format());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            out.setPixel(y, x, image.pixel(x, y));
    return out;
}

// Inked pixels of the rows [from, to).
int InkInRows(const QImage& image, int from, int to)
{
    int ink = 0;
    for (int y = from; y < to; ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qAlpha(image.pixel(x, y)) != 0;
    return ink;
}

constexpr ArrowGlyph AllGlyphs[] = {
    ArrowGlyph::Up,    ArrowGlyph::Down,          ArrowGlyph::ApartVertical,   ArrowGlyph::TogetherVertical,
    ArrowGlyph::Right, ArrowGlyph::Left,          ArrowGlyph::ApartHorizontal, ArrowGlyph::TogetherHorizontal,
};

TEST(ArrowGlyphTest, GlyphsAreSolidBlackOnTransparentAndFitTheirButtons)
{
    for (const ArrowGlyph glyph : AllGlyphs) {
        // The enumerator's value selects the button: below 4 the glyph may be 20 - 4 = 16 px wide,
        // otherwise 24 - 4 = 20.
        const int index = static_cast<int>(glyph);
        SCOPED_TRACE(index);
        const QImage image = ArrowGlyphImage(glyph);
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.hasAlphaChannel());
        // Level buttons are 20 x 23, frequency buttons 24 x 23; keep a 2 px bevel clear.
        EXPECT_LE(image.width(), (index < 4 ? 20 : 24) - 4);
        EXPECT_LE(image.height(), 23 - 4);
        int black = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                // No partial alpha is allowed, so an antialiased glyph fails.
                EXPECT_TRUE(p == qRgba(0, 0, 0, 0) || p == qRgba(0, 0, 0, 255)) << x << "," << y;
                black += qAlpha(p) != 0;
            }
        EXPECT_GT(black, 20);
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    }
}

TEST(ArrowGlyphTest, OppositeGlyphsMirrorAndHorizontalOnesTransposeVerticalOnes)
{
    const auto g = [](ArrowGlyph glyph) { return ArrowGlyphImage(glyph); };
    // The arguments of mirrored are horizontal, then vertical: this one swaps top and bottom, the
    // next left and right.
    EXPECT_EQ(g(ArrowGlyph::Up).mirrored(false, true), g(ArrowGlyph::Down));
    EXPECT_EQ(g(ArrowGlyph::Left).mirrored(true, false), g(ArrowGlyph::Right));
    for (const ArrowGlyph symmetric : {ArrowGlyph::ApartVertical, ArrowGlyph::TogetherVertical,
                                       ArrowGlyph::ApartHorizontal, ArrowGlyph::TogetherHorizontal}) {
        SCOPED_TRACE(static_cast<int>(symmetric));
        // Flipping both ways is a half turn, which must leave a double-ended glyph unchanged.
        EXPECT_EQ(g(symmetric).mirrored(true, true), g(symmetric));
    }
    EXPECT_EQ(Transposed(g(ArrowGlyph::Up)), g(ArrowGlyph::Left));
    EXPECT_EQ(Transposed(g(ArrowGlyph::Down)), g(ArrowGlyph::Right));
    EXPECT_EQ(Transposed(g(ArrowGlyph::ApartVertical)), g(ArrowGlyph::ApartHorizontal));
    EXPECT_EQ(Transposed(g(ArrowGlyph::TogetherVertical)), g(ArrowGlyph::TogetherHorizontal));
}

TEST(ArrowGlyphTest, ArrowsPointWhereTheirNamesSay)
{
    // Head and bar make the pointed-to end the heavier one.
    const QImage up = ArrowGlyphImage(ArrowGlyph::Up);
    // With an odd height the middle row belongs to neither half: for 11 rows, 0 to 4 are compared
    // with 6 to 10.
    const int half = up.height() / 2;
    EXPECT_GT(InkInRows(up, 0, half), InkInRows(up, up.height() - half, up.height()));

    // Apart: bars at both ends and a thin waist; together: a bar across the waist.
    const QImage apart = ArrowGlyphImage(ArrowGlyph::ApartVertical);
    const QImage together = ArrowGlyphImage(ArrowGlyph::TogetherVertical);
    // Also used for the waist of the other glyph, so both need the same height.
    const int middle = apart.height() / 2;
    EXPECT_GT(InkInRows(apart, 0, 1), InkInRows(apart, middle, middle + 1));
    EXPECT_LT(InkInRows(together, 0, 1), InkInRows(together, middle, middle + 1));
}

}  // namespace
}  // namespace zemplo::ui
