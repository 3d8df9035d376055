/*
 * Keeps every row view pointing into the matrix's own storage, both when sizing and when copying.
 */
#include "dynamics/core/square_matrix.h"

#include <cassert>
#include <cstring>

namespace VykMath {

SquareMatrix::SquareMatrix(const SquareMatrix& other) : _size(other._size), _span(other._size * kRowBytes) {
    // Views are rebuilt, since copied ones would still point into other.
    for (std::uint32_t i = 0; i < _size; ++i)
        _rows[i].set(_storage[i], _size);
    std::memcpy(_storage, other._storage, _span);
}

SquareMatrix& SquareMatrix::init(std::uint32_t n) {
    assert(n <= kMaxSize && "SquareMatrix holds at most 22 rows and columns");
    // After init(5), init(3) must leave rows 3 and 4 null.
    for (MatrixRow& row : _rows)
        row.set(nullptr, 0);
    _size = n;
    _span = n * kRowBytes;
    for (std::uint32_t i = 0; i < n; ++i) {
        _rows[i].set(_storage[i], n);
        std::memset(_storage[i], 0, n * sizeof(float));
    }
    return *this;
}

} // namespace VykMath
