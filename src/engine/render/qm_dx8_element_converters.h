#pragma once
// Vertex element converters: each writes one element of every vertex of a stream, read from an
// engine array in one of 33 source formats and converted to one of the nine element types of a
// vertex-shader declaration. The process-wide table picks the converter by (element type,
// source format); an empty cell (or the null converter) writes nothing and answers 0. The table
// starts empty and is filled with the defaults by the first declaration's set-up. Render thread
// only.
//
// Source formats: 0 none; 1-4 that many floats; 5-8 and 9-12 32-bit integers (1-4 of them, two
// forms); 13-16 and 17-20 16-bit integers; 21-24 and 25-28 bytes; 29-32 read as four floats.
// Element types: 0-3 one to four floats, 4 packed colour, 5 two and 6 four 16-bit integers,
// 7 four bytes, 8 none.

#include <cstdint>

struct QmDX8ElementJob {
    std::uint32_t m_uiDestType = 8;
    std::uint32_t m_uiSourceFormat = 0;
    std::uint16_t m_usVertexCount = 0;
    const std::uint16_t* m_pusVertexMap = nullptr;  // source element per vertex, or null
    const std::uint8_t* m_pucSource = nullptr;      // vertex 0's source element, or null (zeros)
    std::uint32_t m_uiSourceBytes = 0;
    std::uint32_t m_uiSourceStride = 0;
    std::uint32_t m_uiDestSize = 0;
    std::uint32_t m_uiDestStride = 0;
    std::uint8_t* m_pucDest = nullptr;
};

// Answers vertex count x destination size (0 for the null converter).
using QmDX8ElementConverter = std::uint32_t (*)(const QmDX8ElementJob& kJob);

namespace QmDX8ElementConverters {
constexpr std::uint32_t TYPES = 9;
constexpr std::uint32_t FORMATS = 33;
constexpr std::uint32_t TYPE_NONE = 8;

// Bytes of element types 0-7 (0 for 8 and above).
std::uint32_t ElementSize(std::uint32_t uiType);
// Fills the table with the defaults unless it already holds every row; true.
bool InstallDefaults();
// The default of one cell back in place (formats above 32 change nothing).
void RestoreDefault(std::uint32_t uiType, std::uint32_t uiFormat);
void RestoreAllDefaults();
// Replaces a cell (null restores its default) and answers what it held; null and no change when
// the row does not exist.
QmDX8ElementConverter Install(std::uint32_t uiType, std::uint32_t uiFormat, QmDX8ElementConverter pfnConverter);
// The cell's converter, or null (empty cell, missing row, format out of range).
QmDX8ElementConverter Find(std::uint32_t uiType, std::uint32_t uiFormat);
std::uint32_t RowCount();
// Empties the table (the program's end; tests).
void Clear();
// The converter that writes nothing.
std::uint32_t NullConverter(const QmDX8ElementJob& kJob);
}  // namespace QmDX8ElementConverters
