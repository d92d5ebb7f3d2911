#pragma once
// Small dense square matrices and their exponential, for the state-space form of a cascade
// (at most a few dozen states).

#include <cstddef>
#include <vector>

namespace zemplo {

// Row-major n x n.
class SquareMatrix {
public:
    SquareMatrix() = default;
    explicit SquareMatrix(int n) : n_(n), values_(std::size_t(n) * std::size_t(n), 0.0) {}

    static SquareMatrix Identity(int n);

    int Size() const { return n_; }
    double& operator()(int row, int column) { return values_[std::size_t(row) * std::size_t(n_) + std::size_t(column)]; }
    double operator()(int row, int column) const
    {
        return values_[std::size_t(row) * std::size_t(n_) + std::size_t(column)];
    }
    const double* Row(int row) const { return values_.data() + std::size_t(row) * std::size_t(n_); }

    SquareMatrix operator*(const SquareMatrix& other) const;
    SquareMatrix operator+(const SquareMatrix& other) const;
    SquareMatrix operator-(const SquareMatrix& other) const;
    SquareMatrix Scaled(double factor) const;

    double NormOne() const;  // the largest column sum of magnitudes

private:
    int n_ = 0;
    std::vector<double> values_;
};

// e^M by scaling and squaring with the degree-13 Pade approximant (Higham 2005): accurate to
// a few units of rounding relative to the norm of M, whatever that norm is.
SquareMatrix MatrixExponential(const SquareMatrix& m);

}  // namespace zemplo
