/*
 * Computes the exponential of a dense matrix by shrinking it, approximating and squaring back.
 * MatrixExponential divides M by a power of two, forms the odd and even halves of a rational
 * approximant with the SquareMatrix operators, and lets Solve divide one combination by the other.
 * The quotient is then squared once per halving. The operators build new matrices sized by the
 * left operand, so both operands must share one n.
 */
#include "MatrixExponential.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace zemplo {

SquareMatrix SquareMatrix::Identity(int n)
{
    SquareMatrix identity(n);
    for (int i = 0; i < n; ++i)
        identity(i, i) = 1.0;
    return identity;
}

SquareMatrix SquareMatrix::operator*(const SquareMatrix& other) const
{
    SquareMatrix product(n_);
    for (int i = 0; i < n_; ++i) {
        double* out = product.values_.data() + std::size_t(i) * std::size_t(n_);
        for (int k = 0; k < n_; ++k) {
            const double a = (*this)(i, k);
            // With finite entries in `other` a zero adds nothing to the row, so sparse rows skip
            // the inner loop.
            if (a == 0.0)
                continue;
            const double* b = other.Row(k);
            for (int j = 0; j < n_; ++j)
                out[j] += a * b[j];
        }
    }
    return product;
}

SquareMatrix SquareMatrix::operator+(const SquareMatrix& other) const
{
    SquareMatrix sum = *this;
    for (std::size_t i = 0; i < values_.size(); ++i)
        sum.values_[i] += other.values_[i];
    return sum;
}

SquareMatrix SquareMatrix::operator-(const SquareMatrix& other) const
{
    SquareMatrix difference = *this;
    for (std::size_t i = 0; i < values_.size(); ++i)
        difference.values_[i] -= other.values_[i];
    return difference;
}

SquareMatrix SquareMatrix::Scaled(double factor) const
{
    SquareMatrix scaled = *this;
    for (double& v : scaled.values_)
        v *= factor;
    return scaled;
}

double SquareMatrix::NormOne() const
{
    double norm = 0.0;
    for (int j = 0; j < n_; ++j) {
        double column = 0.0;
        for (int i = 0; i < n_; ++i)
            column += std::abs((*this)(i, j));
        norm = std::max(norm, column);
    }
    return norm;
}

namespace {

// X = P^-1 Q by Gaussian elimination with partial pivoting.
SquareMatrix Solve(SquareMatrix p, SquareMatrix q)
{
    const int n = p.Size();
    for (int column = 0; column < n; ++column) {
        // Taking the largest magnitude left in the column keeps every elimination factor at 1 or
        // below, which limits the growth of rounding errors.
        int pivot = column;
        for (int row = column + 1; row < n; ++row)
            if (std::abs(p(row, column)) > std::abs(p(pivot, column)))
                pivot = row;
        if (pivot != column) {
            for (int j = 0; j < n; ++j) {
                // Both sides swap together, so P X = Q still holds for the same X.
                std::swap(p(pivot, j), p(column, j));
                std::swap(q(pivot, j), q(column, j));
            }
        }
        const double diagonal = p(column, column);
        for (int row = column + 1; row < n; ++row) {
            const double factor = p(row, column) / diagonal;
            if (factor == 0.0)
                continue;
            for (int j = column; j < n; ++j)
                p(row, j) -= factor * p(column, j);
            for (int j = 0; j < n; ++j)
                q(row, j) -= factor * q(column, j);
        }
    }
    // Bottom row first: the rows of q below `row` already hold X, and each result overwrites its
    // right-hand side.
    for (int row = n - 1; row >= 0; --row) {
        for (int j = 0; j < n; ++j) {
            double v = q(row, j);
            for (int k = row + 1; k < n; ++k)
                v -= p(row, k) * q(k, j);
            q(row, j) = v / p(row, row);
        }
    }
    return q;
}

}  // namespace

SquareMatrix MatrixExponential(const SquareMatrix& m)
{
    // Pade (13, 13) coefficients and the norm up to which it is accurate to rounding.
    constexpr std::array<double, 14> b{64764752532480000.0, 32382376266240000.0, 7771770303897600.0,
                                       1187353796428800.0,  129060195264000.0,   10559470521600.0,
                                       670442572800.0,      33522128640.0,       1323241920.0,
                                       40840800.0,          960960.0,            16380.0,
                                       182.0,               1.0};
    constexpr double theta13 = 5.371920351148152;
    const int n = m.Size();
    const double norm = m.NormOne();
    // An infinite norm has no valid count of squarings: the conversion to int would be undefined.
    // Zeros times NaN fill the whole result with NaN.
    if (!std::isfinite(norm))
        return SquareMatrix(n).Scaled(std::numeric_limits<double>::quiet_NaN());
    // The fewest halvings that bring the norm to theta13 or below: a norm of 20 gives log2(3.72) =
    // 1.9, so 2, and the scaled norm is 5.
    const int squarings = norm > theta13 ? int(std::ceil(std::log2(norm / theta13))) : 0;
    const SquareMatrix a = m.Scaled(std::ldexp(1.0, -squarings));

    const SquareMatrix identity = SquareMatrix::Identity(n);
    const SquareMatrix a2 = a * a, a4 = a2 * a2, a6 = a4 * a2;
    // The odd powers: the inner a6 lifts its bracket to degrees 12, 10 and 8, and the outer a
    // makes them 13, 11 and 9. Grouped so, u and v need only six matrix products, a2, a4 and a6
    // included.
    const SquareMatrix u =
        a * (a6 * (a6.Scaled(b[13]) + a4.Scaled(b[11]) + a2.Scaled(b[9])) + a6.Scaled(b[7]) + a4.Scaled(b[5]) +
             a2.Scaled(b[3]) + identity.Scaled(b[1]));
    const SquareMatrix v = a6 * (a6.Scaled(b[12]) + a4.Scaled(b[10]) + a2.Scaled(b[8])) + a6.Scaled(b[6]) +
                           a4.Scaled(b[4]) + a2.Scaled(b[2]) + identity.Scaled(b[0]);
    // Negating the matrix flips only the odd half, so v - u is the denominator and v + u the
    // numerator.
    SquareMatrix result = Solve(v - u, v + u);
    // Undoes the halving: after two, e^(M/4) becomes e^(M/2), then e^M.
    for (int i = 0; i < squarings; ++i)
        result = result * result;
    return result;
}

}  // namespace zemplo
