/*
 * Runs arrays of points and vectors through two function pointers shared by the whole process.
 * They start at the portable routines, so TransformPoints and TransformVectors work before any
 * detection has happened. SelectTransformRoutines asks for the processor kind, which is detected
 * on first demand from cpuid bits and then cached, and swaps in the scaled pair for a recognised
 * kind. Both pairs take the same arguments, so callers do not notice which one is installed.
 */
#include "engine/scene/qm_batch_transform.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace QmBatchTransform {

namespace {
Routine g_pfnPoints = PortablePoints;
Routine g_pfnVectors = PortableVectors;
int g_iProcessorKind = PROCESSOR_UNSUPPORTED;
bool g_bDetected = false;

// Indexed directly by ProcessorKind, so the order must follow the enum and a new kind needs an
// entry here.
const char* const NAMES[] = {"Unsupported processor", "Pentium",     "Pentium with MMX", "Pentium Pro",
                             "Pentium II",            "Pentium III", "3DNow-compatible"};
}  // namespace

void TransformPoints(std::uint16_t usCount, const QmPoint3* pkIn, QmPoint3* pkOut, const QmXform& kXform) {
    g_pfnPoints(usCount, pkIn, pkOut, kXform);
}

void TransformVectors(std::uint16_t usCount, const QmPoint3* pkIn, QmPoint3* pkOut, const QmXform& kXform) {
    g_pfnVectors(usCount, pkIn, pkOut, kXform);
}

Routine PointsRoutine() { return g_pfnPoints; }
Routine VectorsRoutine() { return g_pfnVectors; }

void PortablePoints(std::uint16_t usCount, const QmPoint3* pkIn, QmPoint3* pkOut, const QmXform& kXform) {
    const QmMatrix3x3& kR = kXform.m_kRotate;
    for (std::uint16_t i = 0; i < usCount; ++i) {
        // The element is copied before the output is written, so pkIn and pkOut may be the same
        // array.
        const QmPoint3 kP = pkIn[i];
        pkOut[i] = QmPoint3(kXform.m_fScale * kR.GetRow(0).Dot(kP) + kXform.m_kTranslate.x,
                            kXform.m_fScale * kR.GetRow(1).Dot(kP) + kXform.m_kTranslate.y,
                            kXform.m_fScale * kR.GetRow(2).Dot(kP) + kXform.m_kTranslate.z);
    }
}

void PortableVectors(std::uint16_t usCount, const QmPoint3* pkIn, QmPoint3* pkOut, const QmXform& kXform) {
    const QmMatrix3x3& kR = kXform.m_kRotate;
    for (std::uint16_t i = 0; i < usCount; ++i) {
        const QmPoint3 kV = pkIn[i];
        pkOut[i] = QmPoint3(kR.GetRow(0).Dot(kV), kR.GetRow(1).Dot(kV), kR.GetRow(2).Dot(kV));
    }
}

void ScaledPoints(std::uint16_t usCount, const QmPoint3* pkIn, QmPoint3* pkOut, const QmXform& kXform) {
    // The rotation scaled once, then one product per element.
    const QmMatrix3x3 kSR = kXform.m_kRotate * kXform.m_fScale;
    for (std::uint16_t i = 0; i < usCount; ++i) pkOut[i] = kSR * pkIn[i] + kXform.m_kTranslate;
}

// Scale and translation are left out, as in PortableVectors: a direction has no position, and only
// the rotation may change it.
void ScaledVectors(std::uint16_t usCount, const QmPoint3* pkIn, QmPoint3* pkOut, const QmXform& kXform) {
    for (std::uint16_t i = 0; i < usCount; ++i) pkOut[i] = kXform.m_kRotate * pkIn[i];
}

int ClassifyProcessor(bool bHasCpuid, bool bHasExtended, std::uint32_t uiExtendedEdx, std::uint32_t uiLeaf1Edx) {
    if (!bHasCpuid) return PROCESSOR_UNSUPPORTED;
    // Tested before the leaf 1 bits, so a processor with 3DNow gets that kind whatever else it
    // reports.
    if (bHasExtended && (uiExtendedEdx & (1u << 31))) return PROCESSOR_3DNOW;
    const bool bMmx = (uiLeaf1Edx & (1u << 23)) != 0;
    const bool bCmov = (uiLeaf1Edx & (1u << 15)) != 0;
    const bool bSse = (uiLeaf1Edx & (1u << 25)) != 0;
    // From here MMX, CMOV and SSE narrow the kind step by step. MMX and CMOV without SSE gives
    // PROCESSOR_PENTIUM_II; CMOV without MMX gives PROCESSOR_PENTIUM_PRO.
    if (!bMmx) return bCmov ? PROCESSOR_PENTIUM_PRO : PROCESSOR_PENTIUM;
    if (!bCmov) return PROCESSOR_PENTIUM_MMX;
    return bSse ? PROCESSOR_PENTIUM_III : PROCESSOR_PENTIUM_II;
}

void DetectProcessor() {
#if defined(__x86_64__) || defined(__i386__)
    unsigned int uiA = 0, uiB = 0, uiC = 0, uiD = 0;
    const unsigned int uiMaxExtended = __get_cpuid_max(0x80000000u, nullptr);
    // The highest extended leaf must itself lie in the extended range and reach 0x80000001 before
    // that leaf may be read.
    bool bExtended = (uiMaxExtended & 0x80000000u) != 0 && uiMaxExtended >= 0x80000001u;
    std::uint32_t uiExtendedEdx = 0;
    if (bExtended && __get_cpuid(0x80000001u, &uiA, &uiB, &uiC, &uiD)) {
        uiExtendedEdx = uiD;
    } else {
        bExtended = false;
    }
    std::uint32_t uiLeaf1Edx = 0;
    const bool bLeaf1 = __get_cpuid(1u, &uiA, &uiB, &uiC, &uiD) != 0;
    if (bLeaf1) uiLeaf1Edx = uiD;
    g_iProcessorKind = ClassifyProcessor(bLeaf1, bExtended, uiExtendedEdx, uiLeaf1Edx);
#else
    g_iProcessorKind = PROCESSOR_UNSUPPORTED;
#endif
    g_bDetected = true;
}

int GetProcessorKind() {
    if (!g_bDetected) DetectProcessor();
    return g_iProcessorKind;
}

const char* ProcessorName() { return NAMES[GetProcessorKind()]; }

int SelectTransformRoutines() {
    const int iKind = GetProcessorKind();
    g_pfnPoints = PortablePoints;
    g_pfnVectors = PortableVectors;
    // An unsupported kind (0) falls outside this range and keeps the portable pair set just above.
    if (iKind >= PROCESSOR_PENTIUM && iKind <= PROCESSOR_3DNOW) {
        g_pfnPoints = ScaledPoints;
        g_pfnVectors = ScaledVectors;
    }
    return iKind;
}

}  // namespace QmBatchTransform
