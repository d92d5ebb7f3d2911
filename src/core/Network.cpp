#include "Network.h"

#include <array>
#include <cmath>
#include <complex>
#include <utility>
#include <limits>

#include "Response.h"

namespace zemplo {

namespace {

using Complex = std::complex<double>;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double DegreesPerRadian = 57.29577951308232;

// The nodes of the diagrams. Ground and Source are known potentials (0 V and 1 V); In is
// the input terminal, the source itself when there is no source resistance.
enum Node { Ground, Source, In, A, B, Out, NodeCount };

// One part between two nodes: a resistor or a capacitor, as its field says. An optional
// part that is NaN is left out (the open load); any other NaN makes the network unsolvable.
struct Branch {
    Field part;
    Node from, to;
    bool optional = false;
};

using enum Field;

constexpr Branch LowPass1[] = {{R1, In, Out}, {C1, Out, Ground}, {R2, Out, Ground, true}};
constexpr Branch HighPass1[] = {{C1, In, Out}, {R1, Out, Ground}, {R2, Out, Ground, true}};
constexpr Branch LowPass2[] = {{R1, In, A}, {C1, A, Ground}, {R2, A, Out}, {C2, Out, Ground},
                               {R3, Out, Ground, true}};
constexpr Branch HighPass2[] = {{C1, In, A}, {R1, A, Ground}, {C2, A, Out}, {R2, Out, Ground},
                                {R3, Out, Ground, true}};
constexpr Branch BandPass2[] = {{R1, In, A}, {C1, A, Ground}, {C2, A, Out}, {R2, Out, Ground},
                                {R3, Out, Ground, true}};
constexpr Branch BandPass2Alt[] = {{R1, In, A}, {C1, A, Out}, {R2, Out, Ground}, {C2, Out, Ground},
                                   {R3, Out, Ground, true}};
// Two tees between In and Out: R1-R2 with C3 to ground, C1-C2 with R3 to ground.
constexpr Branch TwinT[] = {{R1, In, A}, {R2, A, Out}, {C3, A, Ground},
                            {C1, In, B}, {C2, B, Out}, {R3, B, Ground}};

constexpr std::array<std::span<const Branch>, CircuitCount> Networks = {
    LowPass1, HighPass1, LowPass2, HighPass2, BandPass2, BandPass2Alt, TwinT,
};

constexpr Field FirstOrderParts[] = {R1, R2, C1};
constexpr Field LadderParts[] = {R1, R2, R3, C1, C2};
constexpr Field TwinTPartList[] = {R1, R2, R3, C1, C2, C3};

constexpr int MaxUnknowns = 4;  // In, A, B, Out

// The nodal equations Y v = i and their derivatives with respect to s: a capacitor's
// admittance sC has the derivative C, a resistor's none. Differentiating Y v = i gives
// Y v' = i' - Y' v, so the same factorisation yields H and dH/ds exactly.
struct NodalSystem {
    int n = 0;
    Complex y[MaxUnknowns][MaxUnknowns]{}, dy[MaxUnknowns][MaxUnknowns]{};
    Complex i[MaxUnknowns]{}, di[MaxUnknowns]{};
};

// Solves a x = b in place by Gaussian elimination with partial pivoting; `a` is destroyed
// and holds its factors, `order` the row swaps, so that SolveAgain can reuse them.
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

}  // namespace

std::span<const Field> NetworkParts(Circuit circuit)
{
    switch (circuit) {
    case Circuit::LowPass1:
    case Circuit::HighPass1:
        return FirstOrderParts;
    case Circuit::TwinTNotch:
        return TwinTPartList;
    default:
        return LadderParts;
    }
}

CircuitValues TwinTParts(const CircuitValues& values)
{
    CircuitValues parts = values;
    const double r1 = values[int(R1)], c1 = values[int(C1)], k = values[int(K)];
    auto derive = [&](Field field, double value) {
        if (std::isnan(parts[int(field)]))
            parts[int(field)] = value;
    };
    // The expressions of ComputeTwinTComponents, in its order, so the bits agree.
    derive(R2, r1 * k);
    derive(R3, r1 / ((1.0 / k) + 1.0));
    derive(C2, c1 / k);
    derive(C3, c1 * ((1.0 / k) + 1.0));
    return parts;
}

NetworkPoint NetworkResponse(Circuit circuit, const CircuitValues& parts, double Rs, double f)
{
    const int index = static_cast<int>(circuit);
    if (index < 0 || index >= CircuitCount)
        return {NaN, NaN, NaN};

    // Unknown node numbers; -1 for known potentials and nodes the circuit does not use.
    int unknown[NodeCount];
    for (int& u : unknown)
        u = -1;
    const bool sourceResistance = Rs != 0.0;
    NodalSystem system;
    auto place = [&](Node node) {
        if (node == Ground || node == Source || (node == In && !sourceResistance))
            return;
        if (unknown[node] < 0)
            unknown[node] = system.n++;
    };
    auto potential = [&](Node node) { return node == Ground ? 0.0 : 1.0; };  // of known nodes

    const Complex s(0.0, TwoPi * f);
    auto stamp = [&](Node p, Node q, Complex admittance, double derivative) {
        if (!sourceResistance) {
            p = p == In ? Source : p;
            q = q == In ? Source : q;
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

    const std::span<const Branch> network = Networks[index];
    if (sourceResistance)
        place(In);
    for (const Branch& branch : network) {
        place(branch.from);
        place(branch.to);
    }
    if (sourceResistance)
        stamp(Source, In, 1.0 / Rs, 0.0);
    for (const Branch& branch : network) {
        const double value = parts[static_cast<int>(branch.part)];
        if (std::isnan(value) && branch.optional)
            continue;
        if (IsCapacitor(branch.part))
            stamp(branch.from, branch.to, s * value, value);
        else
            stamp(branch.from, branch.to, 1.0 / value, 0.0);
    }

    const Factors factors = Factorise(system);
    Complex v[MaxUnknowns], rhs[MaxUnknowns], dv[MaxUnknowns];
    Solve(factors, system.i, v);
    for (int r = 0; r < system.n; ++r) {
        rhs[r] = system.di[r];
        for (int c = 0; c < system.n; ++c)
            rhs[r] -= system.dy[r][c] * v[c];
    }
    Solve(factors, rhs, dv);

    const Complex h = v[unknown[Out]];
    const Complex dh = dv[unknown[Out]];
    if (!std::isfinite(h.real()) || !std::isfinite(h.imag()))
        return {NaN, NaN, NaN};
    if (h == 0.0)
        return {ZeroPowerLevel, 0.0, NaN};

    double phase = std::arg(h) * DegreesPerRadian;
    if (phase <= -180.0)
        phase += 360.0;
    // tau = -d(arg H)/d(omega) = -Re(H'(s) / H(s)) on s = j omega.
    const double delay = -(dh / h).real();
    return {20.0 * std::log10(std::abs(h)), phase, delay};
}

}  // namespace zemplo
