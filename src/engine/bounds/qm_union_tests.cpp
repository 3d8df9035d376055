// Pair routines of the union: the children answer in index order; the first that touches wins
// (the first in index order, not the earliest in time) and is remembered as the hit child.
#include "engine/bounds/qm_pair_routines_local.h"
#include "engine/bounds/qm_union_bv.h"

using BV = QmBoundingVolume;

namespace {

// The cast is unchecked: callers pass only a volume that the routine table has filed under
// UNION_BV.
const QmUnionBV& UnionOf(const BV& k) { return static_cast<const QmUnionBV&>(k); }

// Here b is not a union, since InstallUnionRoutines puts UnionUnionTest in that cell. Each filled
// slot is tested against the whole of b, and va, dt and vb pass through unchanged.
bool UnionOtherTest(const BV& a, const QmPoint3& va, float dt, const BV& b, const QmPoint3& vb) {
    const QmUnionBV& u = UnionOf(a);
    for (unsigned int i = 0; i < u.GetUsedTop(); i++) {
        if (const BV* pkChild = u.GetChild(i); pkChild && BV::TestIntersect(*pkChild, va, dt, b, vb)) {
            // SetHitChild is const and writes a mutable member, so a test changes the union even
            // through a const reference.
            u.SetHitChild(i);
            return true;
        }
    }
    // A miss leaves the hit index at its earlier value, so it may be read only after a true
    // result.
    return false;
}

// Pairs are tried with the children of a in the outer loop. With two children on each side the
// order is (0,0), (0,1), (1,0), (1,1), so if both (0,1) and (1,0) touch, (0,1) is reported.
bool UnionUnionTest(const BV& a, const QmPoint3& va, float dt, const BV& b, const QmPoint3& vb) {
    const QmUnionBV& u = UnionOf(a);
    const QmUnionBV& w = UnionOf(b);
    for (unsigned int i = 0; i < u.GetUsedTop(); i++) {
        const BV* pkA = u.GetChild(i);
        if (!pkA) continue;
        for (unsigned int j = 0; j < w.GetUsedTop(); j++) {
            const BV* pkB = w.GetChild(j);
            if (pkB && BV::TestIntersect(*pkA, va, dt, *pkB, vb)) {
                // Both unions record their half of the same pair, so the two indices must be set
                // together.
                u.SetHitChild(i);
                w.SetHitChild(j);
                return true;
            }
        }
    }
    return false;
}

// A triangle has no children, so only the union side records a hit.
bool UnionTriangleTest(const BV& a, const QmPoint3& va, float dt, const QmPoint3& p0,
                       const QmPoint3& p1, const QmPoint3& p2, const QmPoint3& vt) {
    const QmUnionBV& u = UnionOf(a);
    for (unsigned int i = 0; i < u.GetUsedTop(); i++) {
        if (const BV* pkChild = u.GetChild(i);
            pkChild && BV::TestTriangle(*pkChild, va, dt, p0, p1, p2, vt)) {
            u.SetHitChild(i);
            return true;
        }
    }
    return false;
}

// The outputs are those of the child that answered. If child 0 touches at 0.8 and child 1 at 0.2,
// the call reports 0.8, so t is not the earliest contact of the union.
bool UnionOtherFind(const BV& a, const QmPoint3& va, float dt, const BV& b, const QmPoint3& vb,
                    float* t, QmPoint3* p, bool n, QmPoint3* na, QmPoint3* nb) {
    const QmUnionBV& u = UnionOf(a);
    for (unsigned int i = 0; i < u.GetUsedTop(); i++) {
        if (const BV* pkChild = u.GetChild(i);
            pkChild && BV::FindIntersect(*pkChild, va, dt, b, vb, t, p, n, na, nb)) {
            u.SetHitChild(i);
            return true;
        }
    }
    return false;
}

bool UnionUnionFind(const BV& a, const QmPoint3& va, float dt, const BV& b, const QmPoint3& vb,
                    float* t, QmPoint3* p, bool n, QmPoint3* na, QmPoint3* nb) {
    const QmUnionBV& u = UnionOf(a);
    const QmUnionBV& w = UnionOf(b);
    for (unsigned int i = 0; i < u.GetUsedTop(); i++) {
        const BV* pkA = u.GetChild(i);
        if (!pkA) continue;
        for (unsigned int j = 0; j < w.GetUsedTop(); j++) {
            const BV* pkB = w.GetChild(j);
            // The child of a stays the first argument, so na and nb keep their sides.
            if (pkB && BV::FindIntersect(*pkA, va, dt, *pkB, vb, t, p, n, na, nb)) {
                u.SetHitChild(i);
                w.SetHitChild(j);
                return true;
            }
        }
    }
    return false;
}

bool UnionTriangleFind(const BV& a, const QmPoint3& va, float dt, const QmPoint3& p0,
                       const QmPoint3& p1, const QmPoint3& p2, const QmPoint3& vt, float* t,
                       QmPoint3* p, bool n, QmPoint3* na, QmPoint3* nt) {
    const QmUnionBV& u = UnionOf(a);
    for (unsigned int i = 0; i < u.GetUsedTop(); i++) {
        if (const BV* pkChild = u.GetChild(i);
            pkChild && BV::FindTriangle(*pkChild, va, dt, p0, p1, p2, vt, t, p, n, na, nt)) {
            u.SetHitChild(i);
            return true;
        }
    }
    return false;
}

}  // namespace

namespace QmPairRoutinesLocal {

// Writes only the cells whose first kind is the union, plus the union's two triangle entries. The
// choice by b is what makes the cast of b in the union-union routines valid.
void InstallUnionRoutines(BV::RoutineTable& k) {
    for (int b = 0; b < BV::KIND_COUNT; b++) {
        const bool bUnion = b == BV::UNION_BV;
        k.apfnTest[Cell(BV::UNION_BV, b)] = bUnion ? UnionUnionTest : UnionOtherTest;
        k.apfnFind[Cell(BV::UNION_BV, b)] = bUnion ? UnionUnionFind : UnionOtherFind;
    }
    k.apfnTriangleTest[BV::UNION_BV] = UnionTriangleTest;
    k.apfnTriangleFind[BV::UNION_BV] = UnionTriangleFind;
}

}  // namespace QmPairRoutinesLocal
