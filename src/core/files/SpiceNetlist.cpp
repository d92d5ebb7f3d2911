/*
 * Writes two kinds of SPICE text: a netlist of real parts, and a chain of ideal sections given by
 * their coefficients. Both open with a title line and a 1 V AC source and close with the sweep,
 * print and end lines. Part values go through SpiceValue for a readable suffix, while sweep limits
 * and section coefficients keep their full precision. The functions share no changing state.
 */
#include "SpiceNetlist.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "ElementKinds.h"
#include "Format.h"
#include "Units.h"

namespace zemplo {

namespace {

struct Suffix {
    double scale;
    std::string_view text;
};
// Largest scale first, because SpiceValue takes the first one that fits. SPICE ignores case, so
// "M" would read as milli; hence "Meg".
constexpr std::array<Suffix, 10> Suffixes = {{
    {1e12, "T"}, {1e9, "G"}, {1e6, "Meg"}, {1e3, "k"}, {1.0, ""},
    {1e-3, "m"}, {1e-6, "u"}, {1e-9, "n"}, {1e-12, "p"}, {1e-15, "f"},
}};

// SPICE takes exactly one line as the title; the rest of a broken one would be read as a circuit
// line.
std::string OneLine(std::string_view text)
{
    std::string line(text);
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    return line;
}

constexpr std::string_view OpAmpSubcircuit = "zemplo_opamp";

}  // namespace

std::string SpiceValue(double value)
{
    const double magnitude = std::fabs(value);
    for (const Suffix& s : Suffixes) {
        // The tolerance lets a value that rounds up at 12 digits take the larger suffix:
        // 999.9999999996 becomes "1k". Zero, NaN and sizes below the femto range match no row and
        // are written without a suffix.
        if (magnitude >= s.scale * (1.0 - 5e-13)) {
            std::string mantissa = FormatSignificant(value / s.scale, 12);
            // 999.9999999999 rounds up to "1000": go one prefix up instead.
            if (mantissa == "1000" && s.scale < 1e12)
                continue;
            return mantissa + std::string(s.text);
        }
    }
    return FormatSignificant(value, 12);
}

std::string SpiceNetlist(const Netlist& netlist, const SpiceOptions& options)
{
    std::string out = OneLine(options.title.empty() ? "zemplo circuit" : options.title) + "\n";
    out += "V1 in 0 AC 1\n";
    bool opAmps = false;
    for (const NetlistElement& e : netlist) {
        std::string line;
        if (e.type == PartType::OpAmp) {
            opAmps = true;
            line = "X" + e.name;
        } else {
            line = e.name;
        }
        // The order of the nodes carries meaning: an op-amp's must be listed as the subcircuit's
        // header has them, inp inn out.
        for (const std::string& n : e.nodes)
            line += " " + n;
        if (e.type == PartType::OpAmp)
            line += " " + std::string(OpAmpSubcircuit);
        else
            line += " " + SpiceValue(e.value);
        out += line + "\n";
    }
    if (opAmps) {
        out += ".subckt " + std::string(OpAmpSubcircuit) + " inp inn out\n";
        if (std::isnan(options.opAmpGbwHz)) {
            out += "* a voltage-controlled source of gain A0\n";
            out += "E1 out 0 inp inn " + FormatSignificant(options.opAmpA0, 12) + "\n";
        } else {
            // One pole: 1 S into A0 ohms parallel to 1/(2π·GBW) farads gives A0 / (1 + s·A0/(2π·GBW)).
            out += "* one pole: A0 / (1 + s*A0/(2*pi*GBW)), GBW " + SpiceValue(options.opAmpGbwHz) + "Hz\n";
            // The current flows from ground into p, so a positive input raises p. E1 then copies p
            // at gain 1, which keeps the load from moving the pole. With A0 = 1e6 and a GBW of 1
            // MHz, C1 is about 0.159 uF and the pole lies at 1 Hz.
            out += "G1 0 p inp inn 1\n";
            out += "R1 p 0 " + FormatSignificant(options.opAmpA0, 12) + "\n";
            out += "C1 p 0 " + FormatSignificant(1.0 / (TwoPi * options.opAmpGbwHz), 12) + "\n";
            out += "E1 out 0 p 0 1\n";
        }
        out += ".ends " + std::string(OpAmpSubcircuit) + "\n";
    }
    out += ".ac dec " + std::to_string(options.pointsPerDecade) + " " + FormatRoundTrip(options.fMin) + " " +
           FormatRoundTrip(options.fMax) + "\n";
    out += ".print ac vdb(out) vp(out)\n";
    out += ".end\n";
    return out;
}

std::string CascadeSpice(std::span<const CascadeElement> elements)
{
    std::string out = "zemplo ideal cascade " + std::to_string(elements.size()) + " sections\n";
    out += "V1 in 0 AC 1\n";
    std::string models;
    double lo = INFINITY, hi = 0.0;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const CascadeElement& e = elements[i];
        // s_xfer takes the coefficients from the highest power down.
        const SectionNumerator b = SectionNumeratorOf(e.kind, {e.h, e.fo, e.q, e.fn});
        const bool second = ElementKindOrder(e.kind) == 2;
        std::vector<double> numerator = second ? std::vector{b.b2, b.b1, b.b0} : std::vector{b.b1, b.b0};
        const std::vector<double> denominator = second ? std::vector{1.0, 1.0 / e.q, 1.0} : std::vector{1.0, 1.0};
        // s_xfer takes a numerator of lower degree, not leading zeros.
        while (numerator.size() > 1 && numerator.front() == 0.0)
            numerator.erase(numerator.begin());
        const auto list = [](const std::vector<double>& values) {
            std::string text = "[";
            for (std::size_t k = 0; k < values.size(); ++k)
                text += (k ? " " : "") + FormatRoundTrip(values[k]);
            return text + "]";
        };
        const std::string n = std::to_string(i + 1);
        // Three elements run in-n1, n1-n2, n2-out; a single one runs straight from in to out.
        const std::string input = i == 0 ? InputNode : "n" + std::to_string(i);
        const std::string output = i + 1 == elements.size() ? OutputNode : "n" + n;
        out += "a" + n + " " + input + " " + output + " sec" + n + "\n";
        // int_ic needs one entry per integrator, one fewer than the denominator has coefficients.
        models += ".model sec" + n + " s_xfer(gain=1 num_coeff=" + list(numerator) + " den_coeff=" +
                  list(denominator) + " int_ic=" + list(std::vector<double>(denominator.size() - 1, 0.0)) +
                  " denormalized_freq=" + FormatRoundTrip(TwoPi * e.fo) + ")\n";
        // Fo of 1 kHz and 5 kHz give a sweep from 100 Hz to 50 kHz.
        lo = std::min(lo, std::fabs(e.fo) / 10.0);
        hi = std::max(hi, std::fabs(e.fo) * 10.0);
    }
    out += models;
    out += ".ac dec 100 " + FormatRoundTrip(lo) + " " + FormatRoundTrip(hi) + "\n";
    out += ".print ac vdb(out) vp(out)\n";
    out += ".end\n";
    return out;
}

}  // namespace zemplo
