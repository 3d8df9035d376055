#pragma once
// A square float matrix of at most 22 rows and columns in fixed storage inside the object,
// reached through one row view per row; the non-network ground-vehicle motion holds two, both
// init(22). No allocation; the size limit is the caller's to respect (asserted).

#include <cstdint>

namespace VykMath {

// A view of one row: a length in floats and a pointer to the first. Owns nothing.
class MatrixRow {
public:
    MatrixRow() = default;
    MatrixRow(float* data, std::uint32_t length) : _length(length), _data(data) {}
    void set(float* data, std::uint32_t length) {
        _data = data;
        _length = length;
    }
    std::uint32_t getLength() const { return _length; }
    float* getData() const { return _data; }
    float& operator[](std::uint32_t column) const { return _data[column]; }

private:
    std::uint32_t _length = 0;
    float* _data = nullptr;
};

class SquareMatrix {
public:
    static constexpr std::uint32_t kMaxSize = 22;
    static constexpr std::uint32_t kRowBytes = kMaxSize * sizeof(float);  // 88

    SquareMatrix() = default;
    // Size, views onto this matrix's own storage, and the rows in use of other.
    SquareMatrix(const SquareMatrix& other);
    SquareMatrix& operator=(const SquareMatrix& other) = delete;

    // n x n and zero (only the n x n block is cleared); returns the matrix.
    SquareMatrix& init(std::uint32_t n);

    std::uint32_t getSize() const { return _size; }
    std::uint32_t getSpan() const { return _span; }  // bytes of the rows in use
    const MatrixRow& operator[](std::uint32_t row) const { return _rows[row]; }
    float& at(std::uint32_t row, std::uint32_t column) { return _storage[row][column]; }
    float at(std::uint32_t row, std::uint32_t column) const { return _storage[row][column]; }

private:
    std::uint32_t _size = 0;
    std::uint32_t _span = 0;
    MatrixRow _rows[kMaxSize];
    float _storage[kMaxSize][kMaxSize] = {};
};

} // namespace VykMath
