#pragma once
// Batch transforms of vertex and normal arrays into world space through two process-wide
// routine slots, so a routine suited to the processor can be installed once; and the processor
// classification behind that choice. The portable pair is installed from the start and the
// program keeps it (SelectTransformRoutines is never called by the game).

#include <cstdint>

#include "engine/scene/qm_point3.h"
#include "engine/scene/qm_xform.h"

namespace QmBatchTransform {

// (count, input, output, transform); counts are 16-bit.
using Routine = void (*)(std::uint16_t usCount, const QmPoint3* pkIn, QmPoint3* pkOut, const QmXform& kXform);

enum ProcessorKind {
    PROCESSOR_UNSUPPORTED = 0,
    PROCESSOR_PENTIUM = 1,
    PROCESSOR_PENTIUM_MMX = 2,
    PROCESSOR_PENTIUM_PRO = 3,
    PROCESSOR_PENTIUM_II = 4,
    PROCESSOR_PENTIUM_III = 5,
    PROCESSOR_3DNOW = 6
};

// out[i] = scale * (rotate * in[i]) + translate.
void TransformPoints(std::uint16_t usCount, const QmPoint3* pkIn, QmPoint3* pkOut, const QmXform& kXform);
// out[i] = rotate * in[i].
void TransformVectors(std::uint16_t usCount, const QmPoint3* pkIn, QmPoint3* pkOut, const QmXform& kXform);

Routine PointsRoutine();
Routine VectorsRoutine();

// The two pairs, for tests and for the selection.
void PortablePoints(std::uint16_t usCount, const QmPoint3* pkIn, QmPoint3* pkOut, const QmXform& kXform);
void PortableVectors(std::uint16_t usCount, const QmPoint3* pkIn, QmPoint3* pkOut, const QmXform& kXform);
void ScaledPoints(std::uint16_t usCount, const QmPoint3* pkIn, QmPoint3* pkOut, const QmXform& kXform);
void ScaledVectors(std::uint16_t usCount, const QmPoint3* pkIn, QmPoint3* pkOut, const QmXform& kXform);

// Classification from the identification bits: extended EDX of leaf 0x80000001 (when extended
// leaves exist) and EDX of leaf 1.
int ClassifyProcessor(bool bHasCpuid, bool bHasExtended, std::uint32_t uiExtendedEdx, std::uint32_t uiLeaf1Edx);
void DetectProcessor();
int GetProcessorKind();
const char* ProcessorName();
// Installs the portable pair, then the processor pair on a recognised processor; the kind.
int SelectTransformRoutines();

}  // namespace QmBatchTransform
