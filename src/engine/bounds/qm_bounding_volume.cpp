// Bounding-volume base: stream frame, routine table and pair dispatch.
#include "engine/bounds/qm_bounding_volume.h"

#include <cstdint>

#include "engine/bounds/qm_box_bv.h"
#include "engine/bounds/qm_capsule_bv.h"
#include "engine/bounds/qm_half_space_bv.h"
#include "engine/bounds/qm_lozenge_bv.h"
#include "engine/bounds/qm_pair_routines_local.h"
#include "engine/bounds/qm_sphere_bv.h"
#include "engine/bounds/qm_union_bv.h"
#include "engine/scene/qm_bound_sphere.h"
#include "engine/scene/qm_stream.h"

namespace {

// One registered flag per kind: the first registration stores the routine.
bool s_abRegistered[QmBoundingVolume::KIND_COUNT] = {};

// iKind indexes both arrays unchecked, so callers must pass a Kind below KIND_COUNT. A repeat call
// leaves the stored routine as it was.
int RegisterKind(int iKind, QmBoundingVolume::CreateRoutine pfnCreate,
                 QmBoundingVolume::RoutineTable& kTable) {
    if (s_abRegistered[iKind]) {
        return 0;
    }
    kTable.apfnCreate[iKind] = pfnCreate;
    s_abRegistered[iKind] = true;
    return 1;
}

// Hands out the table without filling it. The Register functions must write through here: calling
// Routines() while FilledTable runs would re-enter the initialisation of its static, which is
// undefined behaviour. Being a local static, the table is also constructed before its first use,
// even from another file's static initialiser.
QmBoundingVolume::RoutineTable& RawTable() {
    static QmBoundingVolume::RoutineTable s_kTable;
    return s_kTable;
}

// Works on the same object the Register calls write to. A kind registered earlier by hand just
// returns 0 here, so the order of the calls does not matter.
QmBoundingVolume::RoutineTable& FilledTable() {
    QmBoundingVolume::RoutineTable& kTable = RawTable();
    QmBoundingVolume::RegisterSphere();
    QmBoundingVolume::RegisterBox();
    QmBoundingVolume::RegisterCapsule();
    QmBoundingVolume::RegisterLozenge();
    QmBoundingVolume::RegisterUnion();
    QmBoundingVolume::RegisterHalfSpace();
    QmPairRoutinesLocal::InstallPairRoutines(kTable);
    return kTable;
}

}  // namespace

QmBoundingVolume::RoutineTable& QmBoundingVolume::Routines() {
    // The initialiser runs once, on the first call; later calls only return the reference. The
    // table stays writable, so a change made through it affects all later dispatch.
    static QmBoundingVolume::RoutineTable& s_kTable = FilledTable();
    return s_kTable;
}

int QmBoundingVolume::RegisterSphere() { return RegisterKind(SPHERE_BV, QmSphereBV::CreateFromStream, RawTable()); }
int QmBoundingVolume::RegisterBox() { return RegisterKind(BOX_BV, QmBoxBV::CreateFromStream, RawTable()); }
int QmBoundingVolume::RegisterCapsule() { return RegisterKind(CAPSULE_BV, QmCapsuleBV::CreateFromStream, RawTable()); }
int QmBoundingVolume::RegisterLozenge() { return RegisterKind(LOZENGE_BV, QmLozengeBV::CreateFromStream, RawTable()); }
int QmBoundingVolume::RegisterUnion() { return RegisterKind(UNION_BV, QmUnionBV::CreateFromStream, RawTable()); }
int QmBoundingVolume::RegisterHalfSpace() { return RegisterKind(HALFSPACE_BV, QmHalfSpaceBV::CreateFromStream, RawTable()); }

bool QmBoundingVolume::LoadBody(QmStream& /*kStream*/) { return true; }

bool QmBoundingVolume::SaveBody(QmStream& kStream) const {
    // TypeId is virtual, so a derived volume writes its own id. The base value -1 would go out as
    // 0xFFFFFFFF, which CreateFromStream refuses.
    return kStream.Write<std::uint32_t>(static_cast<std::uint32_t>(TypeId()));
}

QmBoundingVolume* QmBoundingVolume::CreateFromStream(QmStream& kStream) {
    std::uint32_t uiKind = 0;
    // The range check must come before the id is used as an index. A failed read and an unknown id
    // both give null, so the caller cannot tell them apart.
    if (!kStream.Read(uiKind) || uiKind >= KIND_COUNT) {
        return nullptr;
    }
    CreateRoutine pfnCreate = Routines().apfnCreate[uiKind];
    return pfnCreate ? pfnCreate(kStream) : nullptr;
}

namespace {

bool FiniteInputs(const QmBoundingVolume& kA, const QmPoint3& kVA, float fDt,
                  const QmBoundingVolume& kB, const QmPoint3& kVB) {
    // Ordered comparisons with NaN are false, so a separating-axis loop that looks for a gap would
    // find none and report a hit. Such input is refused before dispatch.
    return kA.IsFinite() && kB.IsFinite() && QmAllFinite(kVA, fDt, kVB);
}

}  // namespace

bool QmBoundingVolume::TestIntersect(const QmBoundingVolume& kA, const QmPoint3& kVA, float fDt,
                                     const QmBoundingVolume& kB, const QmPoint3& kVB) {
    const int a = kA.TypeId(), b = kB.TypeId();
    // A kind that keeps the default TypeId of -1 stops here, before it can index the table.
    if (a < 0 || a >= KIND_COUNT || b < 0 || b >= KIND_COUNT ||
        !FiniteInputs(kA, kVA, fDt, kB, kVB)) {
        return false;
    }
    const RoutineTable& kTable = Routines();
    // Cells are row-major: box (1) against capsule (2) is 1 * 6 + 2 = 8, and the mirrored cell is
    // 2 * 6 + 1 = 13. A filled cell is final; its false does not lead to a try of the mirror.
    if (TestRoutine pfn = kTable.apfnTest[a * KIND_COUNT + b]) {
        return pfn(kA, kVA, fDt, kB, kVB);
    }
    if (TestRoutine pfn = kTable.apfnTest[b * KIND_COUNT + a]) {
        // Each velocity moves with its volume.
        return pfn(kB, kVB, fDt, kA, kVA);
    }
    return false;
}

bool QmBoundingVolume::FindIntersect(const QmBoundingVolume& kA, const QmPoint3& kVA, float fDt,
                                     const QmBoundingVolume& kB, const QmPoint3& kVB,
                                     float* pfTime, QmPoint3* pkPoint, bool bWantNormals,
                                     QmPoint3* pkNormalA, QmPoint3* pkNormalB) {
    const int a = kA.TypeId(), b = kB.TypeId();
    if (a < 0 || a >= KIND_COUNT || b < 0 || b >= KIND_COUNT ||
        !FiniteInputs(kA, kVA, fDt, kB, kVB)) {
        return false;
    }
    const RoutineTable& kTable = Routines();
    if (FindRoutine pfn = kTable.apfnFind[a * KIND_COUNT + b]) {
        return pfn(kA, kVA, fDt, kB, kVB, pfTime, pkPoint, bWantNormals, pkNormalA, pkNormalB);
    }
    if (FindRoutine pfn = kTable.apfnFind[b * KIND_COUNT + a]) {
        // The normal pointers swap too, so pkNormalA still receives the normal of the caller's kA.
        // Time and point belong to the pair and keep their places.
        return pfn(kB, kVB, fDt, kA, kVA, pfTime, pkPoint, bWantNormals, pkNormalB, pkNormalA);
    }
    return false;
}

bool QmBoundingVolume::TestTriangle(const QmBoundingVolume& kV, const QmPoint3& kVV, float fDt,
                                    const QmPoint3& kP0, const QmPoint3& kP1, const QmPoint3& kP2,
                                    const QmPoint3& kVT) {
    const int a = kV.TypeId();
    // A triangle is not a kind, so one index is enough and there is no mirrored cell to try.
    if (a < 0 || a >= KIND_COUNT || !kV.IsFinite() || !QmAllFinite(kVV, fDt, kP0, kP1, kP2, kVT)) {
        return false;
    }
    TriangleTestRoutine pfn = Routines().apfnTriangleTest[a];
    return pfn ? pfn(kV, kVV, fDt, kP0, kP1, kP2, kVT) : false;
}

bool QmBoundingVolume::FindTriangle(const QmBoundingVolume& kV, const QmPoint3& kVV, float fDt,
                                    const QmPoint3& kP0, const QmPoint3& kP1, const QmPoint3& kP2,
                                    const QmPoint3& kVT, float* pfTime, QmPoint3* pkPoint,
                                    bool bWantNormals, QmPoint3* pkNormalV, QmPoint3* pkNormalT) {
    const int a = kV.TypeId();
    if (a < 0 || a >= KIND_COUNT || !kV.IsFinite() || !QmAllFinite(kVV, fDt, kP0, kP1, kP2, kVT)) {
        return false;
    }
    TriangleFindRoutine pfn = Routines().apfnTriangleFind[a];
    // With no routine for the kind, the outputs are left unwritten.
    return pfn ? pfn(kV, kVV, fDt, kP0, kP1, kP2, kVT, pfTime, pkPoint, bWantNormals, pkNormalV,
                     pkNormalT)
               : false;
}

QmBoundingVolume* QmBoundingVolume::FromBoundSphere(const QmBoundSphere& kBound) {
    FromBoundSphereHook pfn = Routines().pfnFromBoundSphere;
    // The bound is unpacked into centre and radius because the hook's signature does not take a
    // QmBoundSphere.
    return pfn ? pfn(kBound.m_kCenter, kBound.m_fRadius) : nullptr;
}

QmBoundingVolume* QmBoundingVolume::FitToPoints(unsigned short usCount, const QmPoint3* pkPoints) {
    FitToPointsHook pfn = Routines().pfnFitToPoints;
    // Count and pointer are passed on unchecked, so an empty set is the hook's to handle.
    return pfn ? pfn(usCount, pkPoints) : nullptr;
}
