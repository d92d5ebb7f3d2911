#include "Diagrams.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "PlotImage.h"

namespace zemplo::ui {
namespace {

// ---------------------------------------------------------------------------------------
// Parts as the catalogue's networks give them; the drawing adds only their places
// ---------------------------------------------------------------------------------------

enum class Kind { Resistor, Capacitor };
enum class Place { Series, Shunt };

Kind KindOf(Field part) { return IsCapacitor(part) ? Kind::Capacitor : Kind::Resistor; }
QString LabelOf(Field part) { return QString::fromStdU16String(std::u16string(FieldLabel(part))); }

// One component of a ladder circuit. Columns divide the upper line evenly from the input
// terminal (column 0) to the output terminal (the ladder's column count); a series part
// sits on the upper line centred on its column, a shunt part hangs from the upper line to
// the ground line at its column. The parts take the columns in the network's order.
struct Part {
    Kind kind;
    Place place;
    int column;
    QString label;
};

struct Ladder {
    int columns = 0;
    std::vector<Part> parts;
};

Ladder LadderOf(const CircuitNetwork& network)
{
    Ladder ladder;
    ladder.columns = network.branchCount + 1;
    for (int i = 0; i < network.branchCount; ++i) {
        const Branch& b = network.branches[i];
        ladder.parts.push_back(
            {KindOf(b.part), b.to == NetworkGround ? Place::Shunt : Place::Series, i + 1, LabelOf(b.part)});
    }
    return ladder;
}

// The twin-T: two T sections in parallel between the input and output buses, one for each
// inner node (its series parts from the input and to the output, its shunt to ground). The
// upper section's shunt cannot reach the ground line without crossing the lower section, so
// it ends in a ground symbol between the two.
struct TeeSection {
    Kind seriesKind;
    QString left;
    QString right;
    Kind shuntKind;
    QString shunt;
    bool shuntToGroundLine;
};

std::vector<TeeSection> TeeSectionsOf(const CircuitNetwork& network)
{
    std::vector<TeeSection> sections;
    const int out = network.OutputNode();
    for (int node = NetworkInput + 1; node < out; ++node) {
        TeeSection t{};
        for (int i = 0; i < network.branchCount; ++i) {
            const Branch& b = network.branches[i];
            if (b.from == NetworkInput && b.to == node) {
                t.seriesKind = KindOf(b.part);
                t.left = LabelOf(b.part);
            } else if (b.from == node && b.to == out) {
                t.right = LabelOf(b.part);
            } else if (b.from == node && b.to == NetworkGround) {
                t.shuntKind = KindOf(b.part);
                t.shunt = LabelOf(b.part);
            }
        }
        t.shuntToGroundLine = node + 1 == out;  // the lowest section
        sections.push_back(t);
    }
    return sections;
}

constexpr const char* TwinTeeRelations[] = {
    "R2 = k\u00B7R1",
    "C2 = C1/k",
    "R3 = R1/(1+1/k)",
    "C3 = C1\u00B7(1+1/k)",
};

// ---------------------------------------------------------------------------------------
// Geometry, in pixels of the 280 x 120 image
// ---------------------------------------------------------------------------------------

constexpr int ResistorLength = 24;   // IEC body, long side
constexpr int ResistorWidth = 8;     // IEC body, short side
constexpr int PlateLength = 17;      // capacitor plate
constexpr int PlateGap = 5;          // clear space between the two plates
constexpr int TerminalRadius = 3;
constexpr int LabelGap = 5;          // from a shunt body to its label
constexpr int SeriesLabelRise = 12;  // from the upper line to a series label's baseline
constexpr int PortLabelGap = 7;      // from a terminal's centre to IN / OUT

// Ladders: both ports at the same places in all six, so that switching circuits keeps
// the terminals still.
constexpr int LadderInX = 30;
constexpr int LadderOutX = 246;
constexpr int LadderSignalY = 36;
constexpr int LadderGroundY = 100;

// Twin-T: the schematic keeps to the left so the relations fit on the right.
constexpr int TeeInX = LadderInX;
constexpr int TeeLeftBusX = 42;
constexpr int TeeQuarter = 25;  // bus to series part, series part to the middle node
constexpr int TeeRightBusX = TeeLeftBusX + 4 * TeeQuarter;
constexpr int TeeOutX = TeeRightBusX + 12;
constexpr int TeeUpperY = 25;
constexpr int TeeLowerY = 69;
constexpr int TeeGroundY = 107;
constexpr int TeeRelationsMargin = 6;  // from the relations block to the right edge

constexpr int RelationsPixelSize = 10;
constexpr int RelationsLineSpacing = 14;

const QColor Ink(Qt::black);
const QColor Paper(Qt::white);
const QColor Frame(0xA0, 0xA0, 0xA0);

// All coordinates are integer pixel indices; strokes go through pixel centres so that
// 1-px lines stay sharp and every part is symmetric about its own centre pixel.
class Sketch {
public:
    explicit Sketch(QPainter& painter) : p_(painter)
    {
        p_.setFont(render::WindowFont());
        p_.setRenderHint(QPainter::Antialiasing, true);
        p_.setRenderHint(QPainter::TextAntialiasing, true);
        UseWire();
    }

    void Background()
    {
        p_.save();
        p_.setPen(Qt::NoPen);
        p_.setBrush(Paper);
        p_.drawRect(QRectF(0, 0, DiagramWidth, DiagramHeight));
        p_.setPen(QPen(Frame, 1));
        p_.setBrush(Qt::NoBrush);
        p_.drawRect(QRectF(0.5, 0.5, DiagramWidth - 1, DiagramHeight - 1));
        p_.restore();
    }

    void Wire(int x1, int y1, int x2, int y2)
    {
        p_.drawLine(QPointF(x1 + 0.5, y1 + 0.5), QPointF(x2 + 0.5, y2 + 0.5));
    }

    void Dot(int x, int y)
    {
        p_.save();
        p_.setPen(Qt::NoPen);
        p_.setBrush(Ink);
        p_.drawEllipse(QPointF(x + 0.5, y + 0.5), 2.5, 2.5);
        p_.restore();
    }

    void Terminal(int x, int y)
    {
        p_.save();
        p_.setBrush(Paper);
        p_.drawEllipse(QPointF(x + 0.5, y + 0.5), TerminalRadius, TerminalRadius);
        p_.restore();
    }

    // Bodies are centred on pixel (x, y); `vertical` when the wire through them is vertical.
    void Resistor(int x, int y, bool vertical)
    {
        const int halfLong = ResistorLength / 2;
        const int halfShort = ResistorWidth / 2;
        const QRectF body = vertical
            ? QRectF(x - halfShort + 0.5, y - halfLong + 0.5, ResistorWidth, ResistorLength)
            : QRectF(x - halfLong + 0.5, y - halfShort + 0.5, ResistorLength, ResistorWidth);
        p_.save();
        p_.setBrush(Paper);
        p_.drawRect(body);
        p_.restore();
    }

    void Capacitor(int x, int y, bool vertical)
    {
        // Two-pixel plates on pixel edges, mirrored about the centre pixel.
        const double mid = PlateGap / 2.0 + 1.0;  // from the centre to the middle of a plate
        const double half = PlateLength / 2.0;
        p_.save();
        QPen plate(Ink, 2);
        plate.setCapStyle(Qt::FlatCap);
        p_.setPen(plate);
        const double cx = x + 0.5;
        const double cy = y + 0.5;
        for (const double side : {-1.0, 1.0}) {
            if (vertical)
                p_.drawLine(QPointF(cx - half, cy + side * mid), QPointF(cx + half, cy + side * mid));
            else
                p_.drawLine(QPointF(cx + side * mid, cy - half), QPointF(cx + side * mid, cy + half));
        }
        p_.restore();
    }

    void Ground(int x, int y)
    {
        constexpr int halfWidths[] = {6, 3, 1};
        for (int i = 0; i < 3; ++i)
            Wire(x - halfWidths[i], y + 3 * i, x + halfWidths[i], y + 3 * i);
    }

    double CapHeight() const { return QFontMetricsF(p_.font()).capHeight(); }
    double Advance(const QString& text) const { return QFontMetricsF(p_.font()).horizontalAdvance(text); }

    // Text placed by its left end and the pixel row its capitals are centred on.
    void TextAt(double left, int centreY, const QString& text)
    {
        const double baseline = std::round(centreY + 0.5 + CapHeight() / 2.0);
        p_.drawText(QPointF(std::round(left), baseline), text);
    }
    void TextCentred(int x, int baseline, const QString& text)
    {
        p_.drawText(QPointF(std::round(x + 0.5 - Advance(text) / 2.0), baseline), text);
    }
    void TextRightOf(int x, int centreY, const QString& text) { TextAt(x, centreY, text); }
    void TextLeftOf(int x, int centreY, const QString& text)
    {
        TextAt(x + 1 - Advance(text), centreY, text);
    }

    void SetTextPixelSize(int size)
    {
        QFont font = p_.font();
        font.setPixelSize(size);
        p_.setFont(font);
    }

private:
    void UseWire()
    {
        QPen pen(Ink, 1);
        pen.setCapStyle(Qt::SquareCap);
        pen.setJoinStyle(Qt::MiterJoin);
        p_.setPen(pen);
        p_.setBrush(Qt::NoBrush);
    }

    QPainter& p_;
};

int HalfLengthAlongWire(Kind kind)
{
    return kind == Kind::Resistor ? ResistorLength / 2 : PlateGap / 2 + 2;
}

int HalfWidthAcrossWire(Kind kind)
{
    return kind == Kind::Resistor ? ResistorWidth / 2 : PlateLength / 2;
}

void DrawBody(Sketch& s, Kind kind, int x, int y, bool vertical)
{
    if (kind == Kind::Resistor)
        s.Resistor(x, y, vertical);
    else
        s.Capacitor(x, y, vertical);
}

// Input and output ports: a terminal on each line, the name beside the pair.
void DrawPorts(Sketch& s, int inX, int outX, int inSignalY, int outSignalY, int groundY)
{
    s.Terminal(inX, inSignalY);
    s.Terminal(inX, groundY);
    s.Terminal(outX, outSignalY);
    s.Terminal(outX, groundY);
    s.TextLeftOf(inX - PortLabelGap, (inSignalY + groundY) / 2, QStringLiteral("IN"));
    s.TextRightOf(outX + PortLabelGap, (outSignalY + groundY) / 2, QStringLiteral("OUT"));
}

void DrawLadder(Sketch& s, const Ladder& ladder)
{
    const auto columnX = [&](int column) {
        return LadderInX + column * (LadderOutX - LadderInX) / ladder.columns;
    };
    const int signalY = LadderSignalY;
    const int groundY = LadderGroundY;
    const int shuntY = (signalY + groundY) / 2;

    // Upper line: broken only where a series part's body sits in it.
    int wireFrom = LadderInX;
    for (const Part& part : ladder.parts) {
        if (part.place != Place::Series)
            continue;
        const int x = columnX(part.column);
        const int half = HalfLengthAlongWire(part.kind);
        s.Wire(wireFrom, signalY, x - half, signalY);
        wireFrom = x + half;
    }
    s.Wire(wireFrom, signalY, LadderOutX, signalY);
    s.Wire(LadderInX, groundY, LadderOutX, groundY);

    for (const Part& part : ladder.parts) {
        const QString& label = part.label;
        const int x = columnX(part.column);
        if (part.place == Place::Series) {
            DrawBody(s, part.kind, x, signalY, false);
            s.TextCentred(x, signalY - SeriesLabelRise, label);
        } else {
            const int half = HalfLengthAlongWire(part.kind);
            s.Wire(x, signalY, x, shuntY - half);
            s.Wire(x, shuntY + half, x, groundY);
            DrawBody(s, part.kind, x, shuntY, true);
            s.Dot(x, signalY);
            s.Dot(x, groundY);
            s.TextRightOf(x + HalfWidthAcrossWire(part.kind) + LabelGap, shuntY, label);
        }
    }
    DrawPorts(s, LadderInX, LadderOutX, signalY, signalY, groundY);
}

void DrawTwinTee(Sketch& s, const CircuitNetwork& network)
{
    const std::vector<TeeSection> tees = TeeSectionsOf(network);
    const int middleX = (TeeLeftBusX + TeeRightBusX) / 2;
    const int portY = (TeeUpperY + TeeLowerY) / 2;
    const int sectionY[] = {TeeUpperY, TeeLowerY};
    // The upper shunt ends in a ground symbol well above the lower section (its last bar a
    // clear 16 px above the C1-C2 wire), so that it never reads as joined to the lower section.
    const int upperShuntEnd = TeeUpperY + 20;

    s.Wire(TeeLeftBusX, TeeUpperY, TeeLeftBusX, TeeLowerY);
    s.Wire(TeeRightBusX, TeeUpperY, TeeRightBusX, TeeLowerY);
    s.Wire(TeeInX, portY, TeeLeftBusX, portY);
    s.Wire(TeeRightBusX, portY, TeeOutX, portY);
    s.Wire(TeeInX, TeeGroundY, TeeOutX, TeeGroundY);
    s.Dot(TeeLeftBusX, portY);
    s.Dot(TeeRightBusX, portY);

    for (int i = 0; i < 2 && i < int(tees.size()); ++i) {
        const TeeSection& t = tees[i];
        const int y = sectionY[i];
        const int leftX = TeeLeftBusX + TeeQuarter;
        const int rightX = TeeRightBusX - TeeQuarter;
        const int half = HalfLengthAlongWire(t.seriesKind);
        s.Wire(TeeLeftBusX, y, leftX - half, y);
        s.Wire(leftX + half, y, rightX - half, y);
        s.Wire(rightX + half, y, TeeRightBusX, y);
        DrawBody(s, t.seriesKind, leftX, y, false);
        DrawBody(s, t.seriesKind, rightX, y, false);
        s.TextCentred(leftX, y - SeriesLabelRise, t.left);
        s.TextCentred(rightX, y - SeriesLabelRise, t.right);

        const int shuntEnd = t.shuntToGroundLine ? TeeGroundY : upperShuntEnd;
        const int shuntY = (y + shuntEnd) / 2;
        const int shuntHalf = HalfLengthAlongWire(t.shuntKind);
        s.Wire(middleX, y, middleX, shuntY - shuntHalf);
        s.Wire(middleX, shuntY + shuntHalf, middleX, shuntEnd);
        DrawBody(s, t.shuntKind, middleX, shuntY, true);
        s.Dot(middleX, y);
        if (t.shuntToGroundLine)
            s.Dot(middleX, TeeGroundY);
        else
            s.Ground(middleX, shuntEnd);
        s.TextRightOf(middleX + HalfWidthAcrossWire(t.shuntKind) + LabelGap, shuntY,
                      t.shunt);
    }
    DrawPorts(s, TeeInX, TeeOutX, portY, portY, TeeGroundY);

    // The relations as a left-aligned block against the right margin.
    s.SetTextPixelSize(RelationsPixelSize);
    double widest = 0;
    for (const char* relation : TwinTeeRelations)
        widest = std::max(widest, s.Advance(QString::fromUtf8(relation)));
    const double left = std::floor(DiagramWidth - TeeRelationsMargin - widest);
    const int count = static_cast<int>(std::size(TwinTeeRelations));
    const int firstY = DiagramHeight / 2 - (count - 1) * RelationsLineSpacing / 2;
    for (int i = 0; i < count; ++i)
        s.TextAt(left, firstY + i * RelationsLineSpacing, QString::fromUtf8(TwinTeeRelations[i]));
}

// ---------------------------------------------------------------------------------------
// Arrow glyphs
// ---------------------------------------------------------------------------------------

// The vertical glyphs are drawn on a pixel grid; the horizontal ones are their transposes,
// so both sets share one shape and stay crisp at button size.
constexpr int GlyphAcross = 11;  // width of a vertical glyph
constexpr int GlyphAlong = 15;   // height of a vertical glyph
constexpr int GlyphCentre = GlyphAcross / 2;
constexpr int HeadRows = 4;      // head widths 1, 3, 5, 7
constexpr int ShaftHalf = 1;     // shaft 3 px wide
constexpr int BarHalf = 4;       // bar 9 px wide

class GlyphGrid {
public:
    GlyphGrid() : image_(GlyphAcross, GlyphAlong, QImage::Format_ARGB32_Premultiplied)
    {
        image_.fill(Qt::transparent);
    }
    void Span(int row, int half)
    {
        for (int x = GlyphCentre - half; x <= GlyphCentre + half; ++x)
            image_.setPixel(x, row, qRgba(0, 0, 0, 255));
    }
    void Bar(int row) { Span(row, BarHalf); }
    void Shaft(int fromRow, int toRow)
    {
        for (int row = fromRow; row <= toRow; ++row)
            Span(row, ShaftHalf);
    }
    // A head whose tip is at `tipRow`, widening towards `tipRow + direction * (HeadRows-1)`.
    void Head(int tipRow, int direction)
    {
        for (int i = 0; i < HeadRows; ++i)
            Span(tipRow + direction * i, i);
    }
    QImage Vertical() const { return image_; }
    QImage Horizontal() const
    {
        QImage out(GlyphAlong, GlyphAcross, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < GlyphAlong; ++y)
            for (int x = 0; x < GlyphAcross; ++x)
                out.setPixel(y, x, image_.pixel(x, y));
        return out;
    }

private:
    QImage image_;
};

constexpr int Last = GlyphAlong - 1;

// Rows from the top: a bar, a one-pixel gap, then the head.
GlyphGrid TowardsTopBar()
{
    GlyphGrid g;
    g.Bar(0);
    g.Head(2, +1);
    g.Shaft(2 + HeadRows, Last);
    return g;
}

GlyphGrid TowardsBottomBar()
{
    GlyphGrid g;
    g.Bar(Last);
    g.Head(Last - 2, -1);
    g.Shaft(0, Last - 2 - HeadRows);
    return g;
}

GlyphGrid ApartToBars()
{
    GlyphGrid g;
    g.Bar(0);
    g.Head(2, +1);
    g.Shaft(2 + HeadRows, Last - 2 - HeadRows);
    g.Head(Last - 2, -1);
    g.Bar(Last);
    return g;
}

GlyphGrid TogetherToMiddleBar()
{
    constexpr int middle = GlyphAlong / 2;
    GlyphGrid g;
    g.Shaft(0, middle - 2 - HeadRows);
    g.Head(middle - 2, -1);
    g.Bar(middle);
    g.Head(middle + 2, +1);
    g.Shaft(middle + 2 + HeadRows, Last);
    return g;
}

}  // namespace

void DrawCircuitDiagram(QPainter& painter, int circuitIndex)
{
    const CircuitInfo* circuit = CircuitAt(circuitIndex);
    if (!circuit)
        return;
    painter.save();
    Sketch s(painter);
    s.Background();
    if (circuit->topology.IsLadder())
        DrawLadder(s, LadderOf(circuit->topology));
    else
        DrawTwinTee(s, circuit->topology);
    painter.restore();
}

QImage CircuitDiagram(int circuitIndex)
{
    if (!CircuitAt(circuitIndex))
        return {};
    QImage image(DiagramWidth, DiagramHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawCircuitDiagram(painter, circuitIndex);
    return image;
}

QImage ArrowGlyphImage(ArrowGlyph glyph)
{
    switch (glyph) {
    case ArrowGlyph::Up: return TowardsTopBar().Vertical();
    case ArrowGlyph::Down: return TowardsBottomBar().Vertical();
    case ArrowGlyph::ApartVertical: return ApartToBars().Vertical();
    case ArrowGlyph::TogetherVertical: return TogetherToMiddleBar().Vertical();
    case ArrowGlyph::Right: return TowardsBottomBar().Horizontal();
    case ArrowGlyph::Left: return TowardsTopBar().Horizontal();
    case ArrowGlyph::ApartHorizontal: return ApartToBars().Horizontal();
    case ArrowGlyph::TogetherHorizontal: return TogetherToMiddleBar().Horizontal();
    }
    return {};
}

}  // namespace zemplo::ui
