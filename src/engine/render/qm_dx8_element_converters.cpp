/*
 * Converts vertex elements through a process-wide table of function pointers, one row per element
 * type and one cell per source format. InstallDefaults builds the rows and fills them from
 * converters instantiated at compile time for each supported pair; Install and RestoreDefault then
 * change single cells, and Find reads them. A converter walks the job's vertices, picks each
 * source element through the optional map and writes it at the destination stride. Rows must exist
 * before a cell can be set, so Install before InstallDefaults changes nothing.
 */
#include "engine/render/qm_dx8_element_converters.h"

#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t ELEMENT_SIZES[8] = {4, 8, 12, 16, 4, 4, 8, 4};
// Formats 33-37 have room in a new row but no default, so their cells stay null until Install sets
// them.
constexpr std::uint32_t CELLS_PER_ROW = 38;  // formats 0-32 filled

struct ConverterRow {
    std::uint32_t m_uiDestType;
    std::vector<QmDX8ElementConverter> m_kCells;
};

// Built on first use, so no static initialisation order matters. A row's index is its element
// type.
std::vector<ConverterRow>& Table() {
    static std::vector<ConverterRow> s_kTable;
    return s_kTable;
}

// Components of a source format and how each becomes a float or an integer.
enum class Kind { NONE, FLOAT, INT32_A, INT32_B, INT16_A, INT16_B, BYTE_A, BYTE_B, FLOAT4 };

constexpr Kind KindOf(std::uint32_t f) {
    return f == 0 ? Kind::NONE : f <= 4 ? Kind::FLOAT : f <= 8 ? Kind::INT32_A : f <= 12 ? Kind::INT32_B
         : f <= 16 ? Kind::INT16_A : f <= 20 ? Kind::INT16_B : f <= 24 ? Kind::BYTE_A : f <= 28 ? Kind::BYTE_B
                                                                                            : Kind::FLOAT4;
}
// Formats run in groups of four, so format 15 gives (15 - 1) % 4 + 1 = 3 components. The last
// group has four whatever its position.
constexpr std::uint32_t ComponentsOf(std::uint32_t f) { return f == 0 ? 0 : KindOf(f) == Kind::FLOAT4 ? 4 : (f - 1) % 4 + 1; }

template <class T>
T Read(const std::uint8_t* puc, std::uint32_t i) {
    T v;
    // Copied rather than dereferenced because a byte stream need not be aligned for T.
    std::memcpy(&v, puc + i * sizeof(T), sizeof(T));
    return v;
}

// Component i of a source element as a float, by the format's rule.
float AsFloat(Kind eKind, const std::uint8_t* puc, std::uint32_t i) {
    switch (eKind) {
        case Kind::FLOAT:
        case Kind::FLOAT4: return Read<float>(puc, i);
        case Kind::INT32_A: return float(Read<std::int32_t>(puc, i)) * 4.656612873077393e-10f - 1.0f;  // 2^-31
        case Kind::INT32_B: return float(Read<std::int32_t>(puc, i)) * 2.3283064365386963e-10f;        // 2^-32
        case Kind::INT16_A: return float(Read<std::int16_t>(puc, i)) * 3.0518509e-05f - 1.0f;
        case Kind::INT16_B: return float(Read<std::int16_t>(puc, i)) * 1.5259022e-05f;
        case Kind::BYTE_A: return float(puc[i]) * 0.007874016f - 1.0f;
        case Kind::BYTE_B: return float(puc[i]) * 0.003921569f;
        default: return 0.0f;
    }
}

// A float truncated toward zero as a wide integer (out-of-range values saturate instead of
// being undefined), whose low bits the integer destinations keep.
std::int64_t Truncated(float f) {
    // NaN would pass both range tests below and reach the cast, which is undefined for it.
    if (std::isnan(f)) return 0;
    const double d = std::trunc(double(f));
    // The bounds lie just inside the 64-bit range (about 9.22e18), so the cast below can hold what
    // is left.
    if (d >= 9.2e18) return INT64_MAX;
    if (d <= -9.2e18) return INT64_MIN;
    return std::int64_t(d);
}

// Component i as an integer for the integer destinations.
std::int64_t AsInteger(Kind eKind, const std::uint8_t* puc, std::uint32_t i) {
    // Integers keep their raw value here, without the scaling AsFloat applies. The 16-bit kinds
    // are read unsigned, but the destinations keep only the low bits, so the sign makes no
    // difference to them.
    switch (eKind) {
        case Kind::FLOAT: return Truncated(Read<float>(puc, i));
        case Kind::INT32_A:
        case Kind::INT32_B: return Read<std::int32_t>(puc, i);
        case Kind::INT16_A:
        case Kind::INT16_B: return Read<std::uint16_t>(puc, i);
        case Kind::BYTE_A:
        case Kind::BYTE_B: return puc[i];
        default: return 0;
    }
}

// Maps 0..1 to 0..255: 0.5 gives 127.5, which rounds to 128 in the default rounding mode. NaN
// becomes 0, since fmax answers its other argument.
std::uint32_t ColorChannel(float f) {
    // Saturated before rounding: an out-of-range channel would spill into its neighbours.
    return std::uint32_t(std::nearbyint(std::fmin(std::fmax(f, 0.0f), 1.0f) * 255.0f));
}

// Writes one destination element from one source element (null: zeros).
template <std::uint32_t TYPE, std::uint32_t FORMAT>
void ConvertOne(const std::uint8_t* pucIn, std::uint8_t* pucOut) {
    // Type and format are template arguments, so each instance keeps one branch and the vertex
    // loop makes no choice of format.
    constexpr Kind K = KindOf(FORMAT);
    constexpr std::uint32_t N = ComponentsOf(FORMAT);
    if constexpr (TYPE <= 3) {
        constexpr std::uint32_t C = TYPE + 1;
        // Starts at zero so that components the source lacks are written as 0: two floats into
        // type 3 give (x, y, 0, 0). Extra source components are dropped.
        float af[C] = {};
        for (std::uint32_t i = 0; pucIn && i < N && i < C; ++i) af[i] = AsFloat(K, pucIn, i);
        std::memcpy(pucOut, af, sizeof af);
    } else if constexpr (TYPE == 4) {
        std::uint32_t uiWord = 0;
        if (pucIn) {
            if constexpr (FORMAT == 3 || FORMAT == 4 || K == Kind::FLOAT4) {
                // Three floats carry no alpha, so the colour is made opaque. The word is packed as
                // alpha, red, green, blue from the top byte down, with source component 0 as red.
                const std::uint32_t a = FORMAT == 3 ? 255u : ColorChannel(Read<float>(pucIn, 3));
                uiWord = a << 24 | ColorChannel(Read<float>(pucIn, 0)) << 16 | ColorChannel(Read<float>(pucIn, 1)) << 8 |
                         ColorChannel(Read<float>(pucIn, 2));
            } else if constexpr (FORMAT == 5 || FORMAT == 9) {
                // A single 32-bit integer is taken as an already packed colour and kept bit for
                // bit.
                uiWord = Read<std::uint32_t>(pucIn, 0);
            } else if constexpr (FORMAT == 15 || FORMAT == 16 || FORMAT == 19 || FORMAT == 20) {
                // The top 8 bits of each 16-bit component become the channel: 0xABCD gives 0xAB.
                const auto High = [&](std::uint32_t i) { return std::uint32_t(Read<std::uint16_t>(pucIn, i) >> 8); };
                const std::uint32_t a = N == 3 ? 255u : High(3);
                uiWord = a << 24 | High(0) << 16 | High(1) << 8 | High(2);
            } else {  // bytes, copied in order
                // Zeroed first because N may be below 4: format 22 copies two bytes and leaves the
                // upper two 0.
                std::uint8_t auc[4] = {};
                std::memcpy(auc, pucIn, N);
                std::memcpy(&uiWord, auc, 4);
            }
        }
        std::memcpy(pucOut, &uiWord, 4);
    } else if constexpr (TYPE == 5 || TYPE == 6) {
        constexpr std::uint32_t C = TYPE == 5 ? 2 : 4;
        std::uint16_t aus[C] = {};
        // Keeps the low 16 bits, so values wrap rather than saturate: 70000 becomes 4464, and -1.5
        // truncates to -1 and becomes 0xFFFF.
        for (std::uint32_t i = 0; pucIn && i < N && i < C; ++i) aus[i] = std::uint16_t(AsInteger(K, pucIn, i) & 0xFFFF);
        std::memcpy(pucOut, aus, sizeof aus);
    } else if constexpr (TYPE == 7) {
        std::uint8_t auc[4] = {};
        // Wraps in the same way at 8 bits: 300 becomes 44.
        for (std::uint32_t i = 0; pucIn && i < N && i < 4; ++i) auc[i] = std::uint8_t(AsInteger(K, pucIn, i) & 0xFF);
        std::memcpy(pucOut, auc, 4);
    }
}

template <std::uint32_t TYPE, std::uint32_t FORMAT>
std::uint32_t Converter(const QmDX8ElementJob& kJob) {
    for (std::uint32_t k = 0; k < kJob.m_usVertexCount; ++k) {
        // The map redirects only the read; output stays in vertex order, so one source element may
        // feed several vertices.
        const std::uint32_t m = kJob.m_pusVertexMap ? kJob.m_pusVertexMap[k] : k;
        // With no source every vertex still gets an element, filled with zeros, so the destination
        // never keeps stale bytes there.
        const std::uint8_t* pucIn = kJob.m_pucSource ? kJob.m_pucSource + std::size_t(m) * kJob.m_uiSourceStride : nullptr;
        // Only this element's bytes are written in each stride, which leaves the vertex's other
        // elements alone. The offset is widened before the multiplication so it is not limited to
        // 32 bits.
        ConvertOne<TYPE, FORMAT>(pucIn, kJob.m_pucDest + std::size_t(k) * kJob.m_uiDestStride);
    }
    return std::uint32_t(kJob.m_usVertexCount) * kJob.m_uiDestSize;
}

// Whether a cell has a converter by default (format 0 has the null one everywhere).
constexpr bool HasDefault(std::uint32_t t, std::uint32_t f) {
    // Cells refused here become null in RowOf. Any real format can become floats, while a packed
    // colour accepts only the layouts ConvertOne has a rule for.
    if (f == 0 || t >= 8) return false;
    const Kind k = KindOf(f);
    if (t <= 3) return true;
    if (t == 4)
        return f == 3 || f == 4 || k == Kind::FLOAT4 || f == 5 || f == 9 || f == 15 || f == 16 || f == 19 || f == 20 ||
               k == Kind::BYTE_A || k == Kind::BYTE_B;
    // AsInteger has no case for the four-float kind and would answer 0, so these cells stay empty.
    return k != Kind::FLOAT4;  // integer and byte destinations
}

template <std::uint32_t TYPE, std::uint32_t... FORMATS>
constexpr std::array<QmDX8ElementConverter, sizeof...(FORMATS)> RowOf(std::integer_sequence<std::uint32_t, FORMATS...>) {
    // Expands to one entry per format in order, so the array index is the format number.
    return {(HasDefault(TYPE, FORMATS) ? &Converter<TYPE, FORMATS> : nullptr)...};
}

template <std::uint32_t TYPE>
QmDX8ElementConverter DefaultOf(std::uint32_t uiFormat) {
    static constexpr auto s_kRow = RowOf<TYPE>(std::make_integer_sequence<std::uint32_t, QmDX8ElementConverters::FORMATS>());
    // No bounds check here: the format must be below FORMATS, which RestoreDefault ensures.
    return s_kRow[uiFormat];
}

QmDX8ElementConverter DefaultCell(std::uint32_t uiType, std::uint32_t uiFormat) {
    if (uiFormat == 0) return &QmDX8ElementConverters::NullConverter;
    // Turns the run-time type into a template argument. Type 8 has no converter beyond the null
    // one for format 0.
    switch (uiType) {
        case 0: return DefaultOf<0>(uiFormat);
        case 1: return DefaultOf<1>(uiFormat);
        case 2: return DefaultOf<2>(uiFormat);
        case 3: return DefaultOf<3>(uiFormat);
        case 4: return DefaultOf<4>(uiFormat);
        case 5: return DefaultOf<5>(uiFormat);
        case 6: return DefaultOf<6>(uiFormat);
        case 7: return DefaultOf<7>(uiFormat);
        default: return nullptr;
    }
}

// The pointer is good only until the table is cleared or rebuilt, so callers use it at once and
// don't keep it.
ConverterRow* RowAt(std::uint32_t uiType) {
    std::vector<ConverterRow>& kTable = Table();
    return uiType < kTable.size() ? &kTable[uiType] : nullptr;
}

}  // namespace

namespace QmDX8ElementConverters {

std::uint32_t NullConverter(const QmDX8ElementJob& /*kJob*/) { return 0; }

std::uint32_t ElementSize(std::uint32_t uiType) { return uiType < 8 ? ELEMENT_SIZES[uiType] : 0; }

bool InstallDefaults() {
    std::vector<ConverterRow>& kTable = Table();
    // A full table is left as it is, so converters set through Install survive later calls.
    if (kTable.size() == TYPES) return true;
    kTable.clear();
    // The rows go in first, with null cells, because RestoreDefault finds its cell through RowAt
    // and skips a missing row.
    for (std::uint32_t t = 0; t < TYPES; ++t) kTable.push_back(ConverterRow{t, std::vector<QmDX8ElementConverter>(CELLS_PER_ROW)});
    RestoreAllDefaults();
    return true;
}

void RestoreDefault(std::uint32_t uiType, std::uint32_t uiFormat) {
    ConverterRow* pkRow = RowAt(uiType);
    if (!pkRow || uiFormat >= FORMATS) return;
    pkRow->m_kCells[uiFormat] = DefaultCell(uiType, uiFormat);
}

void RestoreAllDefaults() {
    for (std::uint32_t t = 0; t < TYPES; ++t)
        for (std::uint32_t f = 0; f < FORMATS; ++f) RestoreDefault(t, f);
}

QmDX8ElementConverter Install(std::uint32_t uiType, std::uint32_t uiFormat, QmDX8ElementConverter pfnConverter) {
    ConverterRow* pkRow = RowAt(uiType);
    if (!pkRow) return nullptr;
    // Grows the row for formats past its end: format 40 takes it from 38 to 41 cells, the new ones
    // null.
    if (uiFormat >= pkRow->m_kCells.size()) pkRow->m_kCells.resize(uiFormat + 1);
    const QmDX8ElementConverter pfnOld = pkRow->m_kCells[uiFormat];
    // For formats above 32 RestoreDefault does nothing, so passing null there leaves the present
    // converter in place.
    if (pfnConverter) pkRow->m_kCells[uiFormat] = pfnConverter;
    else RestoreDefault(uiType, uiFormat);
    return pfnOld;
}

QmDX8ElementConverter Find(std::uint32_t uiType, std::uint32_t uiFormat) {
    ConverterRow* pkRow = RowAt(uiType);
    return pkRow && uiFormat < pkRow->m_kCells.size() ? pkRow->m_kCells[uiFormat] : nullptr;
}

std::uint32_t RowCount() { return static_cast<std::uint32_t>(Table().size()); }

// Find answers null for every pair from here until InstallDefaults builds the rows again.
void Clear() { Table().clear(); }

}  // namespace QmDX8ElementConverters
