#include "NodalAnalysis.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Units.h"

namespace zemplo {

namespace {

using Complex = std::complex<double>;

// A dense complex system, solved by elimination with partial pivoting after each row is
// scaled to its largest entry: the op-amp rows hold 10^6 beside admittances of 10^-9.
class DenseSystem {
public:
    explicit DenseSystem(std::size_t n) : n_(n), a_(n * n), b_(n) {}

    Complex& At(std::size_t row, std::size_t column) { return a_[row * n_ + column]; }
    Complex& Rhs(std::size_t row) { return b_[row]; }

    // Factors the matrix (kept, for SolveAgain) and solves for the right-hand side set.
    std::optional<std::vector<Complex>> Solve()
    {
        scale_.assign(n_, 1.0);
        pivot_.assign(n_, 0);
        for (std::size_t r = 0; r < n_; ++r) {
            double largest = 0.0;
            for (std::size_t c = 0; c < n_; ++c)
                largest = std::max(largest, std::abs(At(r, c)));
            if (!(largest > 0.0) || !std::isfinite(largest))
                return std::nullopt;
            for (std::size_t c = 0; c < n_; ++c)
                At(r, c) /= largest;
            b_[r] /= largest;
            scale_[r] = largest;
        }
        for (std::size_t k = 0; k < n_; ++k) {
            std::size_t pivot = k;
            for (std::size_t r = k + 1; r < n_; ++r)
                if (std::abs(At(r, k)) > std::abs(At(pivot, k)))
                    pivot = r;
            if (!(std::abs(At(pivot, k)) > 1e-300))
                return std::nullopt;
            pivot_[k] = pivot;
            if (pivot != k) {
                for (std::size_t c = 0; c < n_; ++c)
                    std::swap(At(k, c), At(pivot, c));
                std::swap(b_[k], b_[pivot]);
            }
            for (std::size_t r = k + 1; r < n_; ++r) {
                const Complex factor = At(r, k) / At(k, k);
                At(r, k) = factor;  // the multiplier, below the diagonal, moves with its row
                if (factor == Complex{})
                    continue;
                for (std::size_t c = k + 1; c < n_; ++c)
                    At(r, c) -= factor * At(k, c);
                b_[r] -= factor * b_[k];
            }
        }
        return BackSubstitute();
    }

    // The same matrix with another right-hand side, through the factors Solve kept: each
    // row scaled and swapped as the matrix was, then reduced. The swaps go first: a later
    // swap moved the multipliers of the earlier steps with their rows.
    std::optional<std::vector<Complex>> SolveAgain(std::vector<Complex> rhs)
    {
        b_ = std::move(rhs);
        for (std::size_t r = 0; r < n_; ++r)
            b_[r] /= scale_[r];
        for (std::size_t k = 0; k < n_; ++k)
            std::swap(b_[k], b_[pivot_[k]]);
        for (std::size_t k = 0; k < n_; ++k)
            for (std::size_t r = k + 1; r < n_; ++r)
                if (At(r, k) != Complex{})
                    b_[r] -= At(r, k) * b_[k];
        return BackSubstitute();
    }

private:
    std::optional<std::vector<Complex>> BackSubstitute()
    {
        std::vector<Complex> x(n_);
        for (std::size_t k = n_; k-- > 0;) {
            Complex sum = b_[k];
            for (std::size_t c = k + 1; c < n_; ++c)
                sum -= At(k, c) * x[c];
            x[k] = sum / At(k, k);
            if (!std::isfinite(x[k].real()) || !std::isfinite(x[k].imag()))
                return std::nullopt;
        }
        return x;
    }

    std::size_t n_;
    std::vector<Complex> a_, b_;
    std::vector<double> scale_;
    std::vector<std::size_t> pivot_;
};

constexpr long Ground = -1;
constexpr long Input = -2;

}  // namespace

Complex OpAmpModel::Gain(double f) const
{
    if (std::isnan(gbwHz))
        return a0;
    return a0 / (1.0 + Complex(0.0, TwoPi * f) * a0 / (TwoPi * gbwHz));
}

namespace {

// V(output) / V(in), and with Slope its derivative by s. Differentiating Y v = i gives
// Y v' = i' - Y' v: the factors of Y solve for v' too, and Y' holds only a capacitor's C
// and the op-amps' dA/ds = -A^2/(2 pi GBW).
template <bool Slope>
std::optional<NetlistTransfer> Transfer(const Netlist& netlist, std::string_view output, double f,
                                        const OpAmpModel& opAmp)
{
    if (!(f >= 0.0) || !std::isfinite(f))
        return std::nullopt;
    // Unknowns: the voltage of every node but ground and the input, then one current per
    // op-amp (into its output node).
    std::map<std::string, long, std::less<>> index;
    auto node = [&](const std::string& name) -> long {
        if (name == GroundNode)
            return Ground;
        if (name == InputNode)
            return Input;
        const auto [it, added] = index.try_emplace(name, long(index.size()));
        return it->second;
    };
    std::size_t opAmps = 0;
    for (const NetlistElement& e : netlist) {
        const std::size_t want = e.type == PartType::OpAmp ? 3 : 2;
        if (e.nodes.size() != want)
            return std::nullopt;
        if (e.type == PartType::OpAmp)
            ++opAmps;
        else if (!(e.value > 0.0) || !std::isfinite(e.value))
            return std::nullopt;
        for (const std::string& n : e.nodes)
            node(n);
    }
    const auto found = index.find(output);
    if (output == InputNode)
        return NetlistTransfer{1.0, 0.0};
    if (found == index.end())
        return std::nullopt;

    const std::size_t nodes = index.size();
    DenseSystem system(nodes + opAmps);
    const Complex s(0.0, TwoPi * f);
    const Complex gain = opAmp.Gain(f);
    // Adds y·(V[a] - V[b]) to the current leaving node a (a row), with the input's 1 V moved
    // to the right-hand side.
    auto stamp = [&](long row, long a, long b, Complex y) {
        if (row < 0)
            return;
        if (a == Input) system.Rhs(std::size_t(row)) -= y; else if (a >= 0) system.At(std::size_t(row), std::size_t(a)) += y;
        if (b == Input) system.Rhs(std::size_t(row)) += y; else if (b >= 0) system.At(std::size_t(row), std::size_t(b)) -= y;
    };
    std::size_t amp = nodes;
    for (const NetlistElement& e : netlist) {
        if (e.type == PartType::OpAmp) {
            const long plus = node(e.nodes[0]), minus = node(e.nodes[1]), out = node(e.nodes[2]);
            if (out < 0)
                return std::nullopt;  // an op-amp driving ground or the source
            system.At(std::size_t(out), amp) -= 1.0;  // its current enters the output node
            // V(out) - A·(V+ - V-) = 0
            system.At(amp, std::size_t(out)) += 1.0;
            stamp(long(amp), plus, minus, -gain);
            ++amp;
            continue;
        }
        const Complex y = e.type == PartType::Resistor ? Complex(1.0 / e.value) : s * e.value;
        const long a = node(e.nodes[0]), b = node(e.nodes[1]);
        stamp(a, a, b, y);
        stamp(b, b, a, y);
    }
    const auto x = system.Solve();
    if (!x)
        return std::nullopt;
    const std::size_t out = std::size_t(found->second);
    if constexpr (!Slope) {
        return NetlistTransfer{(*x)[out], 0.0};
    } else {
        const auto potential = [&](long n) {
            return n == Input ? Complex(1.0) : n == Ground ? Complex(0.0) : (*x)[std::size_t(n)];
        };
        // i' - Y' v, the input's potential 1 included.
        std::vector<Complex> rhs(nodes + opAmps);
        const auto stampSlope = [&](long row, long a, long b, Complex dy) {
            if (row >= 0)
                rhs[std::size_t(row)] -= dy * (potential(a) - potential(b));
        };
        const Complex gainSlope = std::isnan(opAmp.gbwHz) ? Complex(0.0) : -gain * gain / (TwoPi * opAmp.gbwHz);
        std::size_t amp = nodes;
        for (const NetlistElement& e : netlist) {
            if (e.type == PartType::OpAmp) {
                stampSlope(long(amp), node(e.nodes[0]), node(e.nodes[1]), -gainSlope);
                ++amp;
            } else if (e.type == PartType::Capacitor) {
                const long a = node(e.nodes[0]), b = node(e.nodes[1]);
                stampSlope(a, a, b, e.value);
                stampSlope(b, b, a, e.value);
            }
        }
        const auto dx = system.SolveAgain(std::move(rhs));
        if (!dx)
            return std::nullopt;
        return NetlistTransfer{(*x)[out], (*dx)[out]};
    }
}

}  // namespace

std::optional<Complex> NetlistResponse(const Netlist& netlist, std::string_view output, double f,
                                       const OpAmpModel& opAmp)
{
    const auto transfer = Transfer<false>(netlist, output, f, opAmp);
    if (!transfer)
        return std::nullopt;
    return transfer->h;
}

std::optional<NetlistTransfer> NetlistTransferAt(const Netlist& netlist, std::string_view output, double f,
                                                 const OpAmpModel& opAmp)
{
    return Transfer<true>(netlist, output, f, opAmp);
}

}  // namespace zemplo
