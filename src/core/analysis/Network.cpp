#include "Network.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <optional>
#include <utility>

#include "Phase.h"
#include "Response.h"

namespace zemplo {

namespace {

using Complex = std::complex<double>;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double DegreesPerRadian = 180.0 / std::numbers::pi;

// H = h 2^exponent and H'(s)/H(s), the latter exact: every step below is differentiated
// alongside.
struct Transfer {
    Complex h, logDerivative;
    int exponent = 0;
};

// Takes a power of two out of a homogeneous group of values once its largest magnitude
// leaves [2^-400, 2^400] (a long ladder at a vast or a tiny frequency) and adds it to
// `exponent`: exact, and ordinary magnitudes keep every bit.
void Rescale(std::initializer_list<Complex*> group, std::initializer_list<Complex*> along, int& exponent)
{
    double largest = 0.0;
    for (const Complex* z : group)
        largest = std::max({largest, std::abs(z->real()), std::abs(z->imag())});
    if (!(largest > 0.0) || !std::isfinite(largest) || (largest < 0x1p400 && largest > 0x1p-400))
        return;
    int e = 0;
    std::frexp(largest, &e);
    for (const auto& list : {group, along})
        for (Complex* z : list)
            *z = Complex(std::ldexp(z->real(), -e), std::ldexp(z->imag(), -e));
    exponent += e;
}

// The ladder walked back from its open output: the voltage V across and the current I
// into the rest of the ladder, for an output voltage W. Kept homogeneous (a series
// capacitor multiplies all three by sC instead of dividing by it), they are polynomials
// in s: nothing is subtracted and only part values divide, so a part much larger than the
// others costs no precision (a nodal solve loses it to cancellation), and 0 Hz needs no
// special case. H = W / V at the input. An absent optional load (NaN) is left out.
template <bool Derivative>
Transfer LadderTransfer(const CircuitNetwork& ladder, const CircuitValues& parts, double Rs, Complex s)
{
    Complex v = 1.0, i = 0.0, w = 1.0, dv = 0.0, di = 0.0, dw = 0.0;
    int vExponent = 0, wExponent = 0;  // of (v, i, dv, di) and of (w, dw): the groups never mix
    auto series = [&](bool capacitor, double value) {
        if (capacitor) {
            const Complex y = s * value;
            const Complex nv = y * v + i, ni = y * i, nw = y * w;
            if constexpr (Derivative) {
                dv = value * v + y * dv + di;
                di = value * i + y * di;
                dw = value * w + y * dw;
            }
            v = nv;
            i = ni;
            w = nw;
        } else {
            v += value * i;
            if constexpr (Derivative)
                dv += value * di;
        }
    };
    for (int b = ladder.branchCount - 1; b >= 0; --b) {
        const Branch& part = ladder.branches[b];
        const double value = parts[static_cast<int>(part.part)];
        if (std::isnan(value))
            continue;  // only the optional load gets here as NaN
        if (part.to != NetworkGround) {
            series(IsCapacitor(part.part), value);
        } else if (IsCapacitor(part.part)) {
            if constexpr (Derivative)
                di += value * v + s * value * dv;
            i += s * value * v;
        } else {
            i += v / value;
            if constexpr (Derivative)
                di += dv / value;
        }
        Rescale({&v, &i}, {&dv, &di}, vExponent);
        Rescale({&w}, {&dw}, wExponent);
    }
    if (Rs != 0.0)
        series(false, Rs);
    if constexpr (!Derivative)
        return {w / v, 0.0, wExponent - vExponent};
    return {w / v, dw / w - dv / v, wExponent - vExponent};
}

// Any other network by nodal analysis: every node but ground is unknown, the input only
// behind a source resistance (else it is the source, 1 V). Unknowns in node order.
constexpr int MaxUnknowns = 4;  // the twin-T's: the input, two inner nodes, the output

// The nodal equations Y v = i and their derivatives with respect to s: a capacitor's
// admittance sC has the derivative C, a resistor's none. Differentiating Y v = i gives
// Y v' = i' - Y' v, so the same factorisation yields H and dH/ds exactly.
struct NodalSystem {
    int n = 0;
    Complex y[MaxUnknowns][MaxUnknowns]{}, dy[MaxUnknowns][MaxUnknowns]{};
    Complex i[MaxUnknowns]{}, di[MaxUnknowns]{};
};

// Y's LU factors by Gaussian elimination with partial pivoting (`order`: the rows in pivot
// order), solved once for v and once for v'.
struct Factors {
    int n = 0;
    Complex lu[MaxUnknowns][MaxUnknowns]{};
    int order[MaxUnknowns]{};
};

Factors Factorise(const NodalSystem& system)
{
    Factors f;
    f.n = system.n;
    for (int r = 0; r < f.n; ++r) {
        f.order[r] = r;
        for (int c = 0; c < f.n; ++c)
            f.lu[r][c] = system.y[r][c];
    }
    for (int col = 0; col < f.n; ++col) {
        int pivot = col;
        for (int r = col + 1; r < f.n; ++r) {
            if (std::abs(f.lu[r][col]) > std::abs(f.lu[pivot][col]))
                pivot = r;
        }
        if (pivot != col) {
            std::swap(f.lu[pivot], f.lu[col]);
            std::swap(f.order[pivot], f.order[col]);
        }
        for (int r = col + 1; r < f.n; ++r) {
            const Complex factor = f.lu[r][col] / f.lu[col][col];
            f.lu[r][col] = factor;
            for (int c = col + 1; c < f.n; ++c)
                f.lu[r][c] -= factor * f.lu[col][c];
        }
    }
    return f;
}

void Solve(const Factors& f, const Complex* b, Complex* x)
{
    Complex z[MaxUnknowns];
    for (int r = 0; r < f.n; ++r) {
        z[r] = b[f.order[r]];
        for (int c = 0; c < r; ++c)
            z[r] -= f.lu[r][c] * z[c];
    }
    for (int r = f.n - 1; r >= 0; --r) {
        Complex sum = z[r];
        for (int c = r + 1; c < f.n; ++c)
            sum -= f.lu[r][c] * x[c];
        x[r] = sum / f.lu[r][r];
    }
}

template <bool Derivative>
Transfer NodalTransfer(const CircuitNetwork& network, const CircuitValues& parts, double Rs, Complex s)
{
    // Unknown numbers by node; -1 for known potentials. One more node stands for the source.
    const int source = network.nodeCount;
    int unknown[MaxUnknowns + 2];
    for (int& u : unknown)
        u = -1;
    const bool sourceResistance = Rs != 0.0;
    NodalSystem system;
    for (int node = NetworkInput; node < network.nodeCount; ++node) {
        if (node != NetworkInput || sourceResistance)
            unknown[node] = system.n++;
    }
    auto potential = [](int node) { return node == NetworkGround ? 0.0 : 1.0; };  // of known nodes

    auto stamp = [&](int p, int q, Complex admittance, double derivative) {
        if (!sourceResistance) {
            p = p == NetworkInput ? source : p;
            q = q == NetworkInput ? source : q;
        }
        for (const auto& [here, there] : {std::pair{p, q}, std::pair{q, p}}) {
            const int row = unknown[here];
            if (row < 0)
                continue;
            system.y[row][row] += admittance;
            system.dy[row][row] += derivative;
            const int col = unknown[there];
            if (col >= 0) {
                system.y[row][col] -= admittance;
                system.dy[row][col] -= derivative;
            } else {
                system.i[row] += admittance * potential(there);
                system.di[row] += derivative * potential(there);
            }
        }
    };

    if (sourceResistance)
        stamp(source, NetworkInput, 1.0 / Rs, 0.0);
    for (int b = 0; b < network.branchCount; ++b) {
        const Branch& branch = network.branches[b];
        const double value = parts[static_cast<int>(branch.part)];
        if (IsCapacitor(branch.part))
            stamp(branch.from, branch.to, s * value, value);
        else
            stamp(branch.from, branch.to, 1.0 / value, 0.0);
    }

    const Factors factors = Factorise(system);
    Complex v[MaxUnknowns], rhs[MaxUnknowns], dv[MaxUnknowns];
    Solve(factors, system.i, v);
    const int out = unknown[network.OutputNode()];
    if constexpr (!Derivative)
        return {v[out], 0.0};
    for (int r = 0; r < system.n; ++r) {
        rhs[r] = system.di[r];
        for (int c = 0; c < system.n; ++c)
            rhs[r] -= system.dy[r][c] * v[c];
    }
    Solve(factors, rhs, dv);
    const Complex h = v[out];
    return {h, dv[out] / h};
}

}  // namespace

std::span<const Field> NetworkParts(Circuit circuit)
{
    const CircuitInfo* info = CircuitAt(static_cast<int>(circuit));
    if (!info)
        return {};
    return {info->networkParts.data(), std::size_t(info->networkPartCount)};
}

std::optional<Field> OptionalLoad(Circuit circuit)
{
    const CircuitInfo* info = CircuitAt(static_cast<int>(circuit));
    for (int i = 0; info && i < info->shownCount; ++i) {
        if (info->shown[i].role == FieldRole::OptionalLoad)
            return info->shown[i].field;
    }
    return std::nullopt;
}

Netlist CircuitNetlist(Circuit circuit, const CircuitValues& parts, double Rs)
{
    const CircuitInfo& info = CircuitOf(circuit);
    const CircuitNetwork& network = info.topology;
    const bool source = Rs > 0.0;
    const auto node = [&](int n) -> std::string {
        if (n == NetworkGround)
            return GroundNode;
        if (n == network.OutputNode())
            return OutputNode;
        if (n == NetworkInput && !source)
            return InputNode;
        return "n" + std::to_string(n);
    };
    Netlist netlist;
    if (source)
        netlist.push_back({"RS", PartType::Resistor, {InputNode, node(NetworkInput)}, Rs});
    for (int i = 0; i < network.branchCount; ++i) {
        const Branch& b = network.branches[i];
        const double value = parts[static_cast<int>(b.part)];
        if (std::isnan(value))
            continue;  // an absent load
        const std::u16string_view label = FieldLabel(b.part);
        netlist.push_back({std::string(label.begin(), label.end()),
                           b.part == Field::C1 || b.part == Field::C2 || b.part == Field::C3 ? PartType::Capacitor
                                                                                             : PartType::Resistor,
                           {node(b.from), node(b.to)},
                           value});
    }
    return netlist;
}

CircuitValues TwinTParts(const CircuitValues& values)
{
    return CircuitOf(Circuit::TwinTNotch).deriveParts(values);
}

namespace {

// The transfer of the circuit as drawn at f, with H'(s)/H(s) when Derivative; nullopt where
// a part is 0 or a required one NaN. Near the top of the doubles 2 pi f overflows: H depends
// on s only through s C, so the network is taken at f/8 with every capacitor 8 times larger
// (H'(s) scales by 1/8, `scale`).
template <bool Derivative>
std::optional<Transfer> TransferAt(Circuit circuit, const CircuitValues& parts, double Rs, double f, double& scale)
{
    const int index = static_cast<int>(circuit);
    if (index < 0 || index >= CircuitCount)
        return std::nullopt;
    // A part of 0 would be a short or an open the drawing does not have.
    for (const Field part : NetworkParts(circuit)) {
        const double value = parts[static_cast<int>(part)];
        if (value == 0.0 || (std::isnan(value) && OptionalLoad(circuit) != part))
            return std::nullopt;
    }
    CircuitValues values = parts;
    scale = 1.0;
    if (!std::isfinite(TwoPi * f) && std::isfinite(f)) {
        scale = 8.0;
        for (const Field part : NetworkParts(circuit))
            if (IsCapacitor(part))
                values[static_cast<int>(part)] *= scale;
    }
    const Complex s(0.0, TwoPi * (f / scale));
    const CircuitNetwork& network = Circuits[index].topology;
    return network.IsLadder() ? LadderTransfer<Derivative>(network, values, Rs, s)
                              : NodalTransfer<Derivative>(network, values, Rs, s);
}

// 20 log10 |H| of a transfer whose H is finite and not 0.
double LevelOf(const Transfer& transfer)
{
    double level = 20.0 * std::log10(std::abs(transfer.h));
    if (transfer.exponent != 0)
        level += transfer.exponent * (20.0 * std::numbers::ln2 / std::numbers::ln10);
    return level;
}

bool Finite(Complex h) { return std::isfinite(h.real()) && std::isfinite(h.imag()); }

}  // namespace

NetworkPoint NetworkResponse(Circuit circuit, const CircuitValues& parts, double Rs, double f)
{
    double scale = 1.0;
    const std::optional<Transfer> transfer = TransferAt<true>(circuit, parts, Rs, f, scale);
    if (!transfer || !Finite(transfer->h))
        return {NaN, NaN, NaN};
    const Complex h = transfer->h;
    if (h == 0.0)
        return {ZeroPowerLevel, 0.0, NaN};
    // tau = -d(arg H)/d(omega) = -Re(H'(s) / H(s)) on s = j omega.
    return {LevelOf(*transfer), PrincipalPhase(std::arg(h) * DegreesPerRadian),
            -transfer->logDerivative.real() / scale};
}

double NetworkLevelSlope(Circuit circuit, const CircuitValues& parts, double Rs, double f)
{
    double scale = 1.0;
    const std::optional<Transfer> transfer = TransferAt<true>(circuit, parts, Rs, f, scale);
    if (!transfer || !Finite(transfer->h) || transfer->h == 0.0)
        return NaN;
    // d ln H / d omega = j H'(s) / H(s) on s = j omega; its real part is the level's.
    return -transfer->logDerivative.imag() / scale;
}

double NetworkLevel(Circuit circuit, const CircuitValues& parts, double Rs, double f)
{
    double scale = 1.0;
    const std::optional<Transfer> transfer = TransferAt<false>(circuit, parts, Rs, f, scale);
    if (!transfer || !Finite(transfer->h))
        return NaN;
    return transfer->h == 0.0 ? ZeroPowerLevel : LevelOf(*transfer);
}

}  // namespace zemplo
