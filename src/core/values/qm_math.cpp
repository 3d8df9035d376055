// Scalar helpers of the engine.
#include "core/values/qm_math.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/values/qm_point3.h"

namespace QmMath {

namespace {

// Mantissa table of the fast square root: entries 0..127 hold the 23 mantissa bits of
// sqrt(1 + i/128), entries 128..255 those of sqrt(2 (1 + i/128)).
using RootTable = std::array<std::uint32_t, 256>;

RootTable BuildRootTable() {
    RootTable kTable{};
    for (int i = 0; i < 128; i++) {
        const float fBase = 1.0f + static_cast<float>(i) / 128.0f;
        const float afRoots[2] = {std::sqrt(fBase), std::sqrt(2.0f * fBase)};
        for (int iHalf = 0; iHalf < 2; iHalf++) {
            std::uint32_t uiBits = 0;
            std::memcpy(&uiBits, &afRoots[iHalf], sizeof(uiBits));
            kTable[static_cast<std::size_t>(iHalf * 128 + i)] = uiBits & 0x007FFFFFu;
        }
    }
    return kTable;
}

const RootTable& RootTableInstance() {
    static const RootTable s_kTable = BuildRootTable();
    return s_kTable;
}

// The polynomial of the arc tangent for |u| <= 1.
float AtanPoly(float fU) {
    const float fU2 = fU * fU;
    return fU * (0.999866f + fU2 * (-0.3302995f + fU2 * (0.180141f + fU2 * (-0.085133f +
        fU2 * 0.0208351f))));
}

}  // namespace

float ClampedAcos(float fX) {
    if (fX <= -1.0f) {
        return Pi;
    }
    if (fX >= 1.0f) {
        return 0.0f;
    }
    return std::acos(fX);
}

float FastAtan2(float fY, float fX) {
    if (fY == 0.0f) {
        // The quadrant rule below would answer 0 on the negative x axis, where the angle is Pi.
        return fX < 0.0f ? Pi : 0.0f;
    }
    if (fX == 0.0f) {
        // The offset rule below has no sign to go on when x/y is 0.
        return fY > 0.0f ? HalfPi : -HalfPi;
    }
    float fResult;
    if (std::fabs(fX) >= std::fabs(fY)) {
        fResult = AtanPoly(fY / fX);
    } else {
        const float fU = fX / fY;
        fResult = (fU > 0.0f ? HalfPi : -HalfPi) - AtanPoly(fU);
    }
    if (fX < 0.0f) {
        if (fY < 0.0f) {
            fResult -= Pi;
        } else {
            fResult += Pi;
        }
    }
    return fResult;
}

float FastSqrt(float fX) {
    std::uint32_t uiBits = 0;
    std::memcpy(&uiBits, &fX, sizeof(uiBits));
    const std::int32_t iExponent = static_cast<std::int32_t>((uiBits >> 23) & 0xFFu);
    if ((uiBits & 0x80000000u) != 0 || iExponent == 0) {
        return 0.0f;
    }
    if (iExponent == 0xFF) {
        return fX;  // infinity or NaN pass through
    }
    const std::uint32_t uiTop = (uiBits >> 16) & 0x7Fu;
    const std::uint32_t uiIndex = (iExponent & 1) ? uiTop : 128u + uiTop;
    const std::int32_t iRootExponent = ((iExponent - 127) >> 1) + 127;
    const std::uint32_t uiRoot = (static_cast<std::uint32_t>(iRootExponent) << 23) |
        RootTableInstance()[uiIndex];
    float fRoot = 0.0f;
    std::memcpy(&fRoot, &uiRoot, sizeof(fRoot));
    return fRoot;
}

void NormalizeArray(QmPoint3* pkVectors, unsigned int uiCount, std::size_t uiStrideBytes) {
    auto* pcBytes = reinterpret_cast<unsigned char*>(pkVectors);
    for (unsigned int i = 0; i < uiCount; i++) {
        auto* pkV = reinterpret_cast<QmPoint3*>(pcBytes + i * uiStrideBytes);
        const float fLength = FastSqrt(pkV->SqrLength());
        if (fLength > 0.0f) {
            const float fInv = 1.0f / fLength;
            pkV->x *= fInv;
            pkV->y *= fInv;
            pkV->z *= fInv;
        }
    }
}

void AddScaledArray(QmPoint3* pkDst, const QmPoint3* pkSrc, float fScale, unsigned int uiCount) {
    for (unsigned int i = 0; i < uiCount; i++) {
        pkDst[i] += pkSrc[i] * fScale;
    }
}

}  // namespace QmMath
