// The routine table's pair and triangle cells for the sphere and box kinds, and the install
// step that runs before the first dispatch.
#include "engine/bounds/qm_box_bv.h"
#include "engine/bounds/qm_capsule_bv.h"
#include "engine/bounds/qm_lozenge_bv.h"
#include "engine/bounds/qm_pair_routines_local.h"
#include "engine/bounds/qm_sphere_bv.h"
#include "engine/bounds/qm_volume_tests.h"

namespace QmPairRoutinesLocal {

namespace {

using BV = QmBoundingVolume;

// Adapters from the table's signatures to the typed routines; the dispatcher has checked the
// kinds of both sides through the cell it chose.
template <class A, class B, bool (*Fn)(const A&, const QmPoint3&, float, const B&, const QmPoint3&)>
bool TestCell(const BV& a, const QmPoint3& va, float dt, const BV& b, const QmPoint3& vb) {
    // Fn is a template argument, so each use makes a plain function with exactly the table's
    // signature and nothing to store. The casts are unchecked: a cell filled with the wrong A or B
    // would read one kind as another.
    return Fn(static_cast<const A&>(a), va, dt, static_cast<const B&>(b), vb);
}

template <class A, class B,
          bool (*Fn)(const A&, const QmPoint3&, float, const B&, const QmPoint3&, float*,
                     QmPoint3*, bool, QmPoint3*, QmPoint3*)>
bool FindCell(const BV& a, const QmPoint3& va, float dt, const BV& b, const QmPoint3& vb,
              float* t, QmPoint3* p, bool n, QmPoint3* na, QmPoint3* nb) {
    // The output pointers and the flag n go through untouched, so the typed routine alone decides
    // what is written on a miss or when no normals are wanted.
    return Fn(static_cast<const A&>(a), va, dt, static_cast<const B&>(b), vb, t, p, n, na, nb);
}

template <class A, bool (*Fn)(const A&, const QmPoint3&, float, const QmPoint3&, const QmPoint3&,
                              const QmPoint3&, const QmPoint3&)>
bool TriangleTestCell(const BV& a, const QmPoint3& va, float dt, const QmPoint3& p0,
                      const QmPoint3& p1, const QmPoint3& p2, const QmPoint3& vt) {
    // Only the volume needs a cast, as the triangle comes as three corners with one shared
    // velocity.
    return Fn(static_cast<const A&>(a), va, dt, p0, p1, p2, vt);
}

template <class A, bool (*Fn)(const A&, const QmPoint3&, float, const QmPoint3&, const QmPoint3&,
                              const QmPoint3&, const QmPoint3&, float*, QmPoint3*, bool,
                              QmPoint3*, QmPoint3*)>
bool TriangleFindCell(const BV& a, const QmPoint3& va, float dt, const QmPoint3& p0,
                      const QmPoint3& p1, const QmPoint3& p2, const QmPoint3& vt, float* t,
                      QmPoint3* p, bool n, QmPoint3* na, QmPoint3* nt) {
    // Results go out as in FindCell, with the last pointer for the triangle's normal in place of a
    // second volume's.
    return Fn(static_cast<const A&>(a), va, dt, p0, p1, p2, vt, t, p, n, na, nt);
}

}  // namespace

// In each line the kinds given to Cell must match the adapter's template arguments, in the same
// order, because the compiler cannot check one against the other. The box comes first in its pairs
// with sphere, capsule and lozenge, so its typed routines always receive the box as a.
void InstallSphereAndBoxRoutines(BV::RoutineTable& k) {
    k.apfnTest[Cell(BV::SPHERE_BV, BV::SPHERE_BV)] = TestCell<QmSphereBV, QmSphereBV, TestSphereSphere>;
    k.apfnFind[Cell(BV::SPHERE_BV, BV::SPHERE_BV)] = FindCell<QmSphereBV, QmSphereBV, FindSphereSphere>;
    k.apfnTest[Cell(BV::BOX_BV, BV::SPHERE_BV)] = TestCell<QmBoxBV, QmSphereBV, TestBoxSphere>;
    k.apfnFind[Cell(BV::BOX_BV, BV::SPHERE_BV)] = FindCell<QmBoxBV, QmSphereBV, FindBoxSphere>;
    k.apfnTest[Cell(BV::BOX_BV, BV::BOX_BV)] = TestCell<QmBoxBV, QmBoxBV, TestBoxBox>;
    k.apfnFind[Cell(BV::BOX_BV, BV::BOX_BV)] = FindCell<QmBoxBV, QmBoxBV, FindBoxBox>;
    k.apfnTest[Cell(BV::BOX_BV, BV::CAPSULE_BV)] = TestCell<QmBoxBV, QmCapsuleBV, TestBoxCapsule>;
    k.apfnFind[Cell(BV::BOX_BV, BV::CAPSULE_BV)] = FindCell<QmBoxBV, QmCapsuleBV, FindBoxCapsule>;
    k.apfnTest[Cell(BV::BOX_BV, BV::LOZENGE_BV)] = TestCell<QmBoxBV, QmLozengeBV, TestBoxLozenge>;
    k.apfnFind[Cell(BV::BOX_BV, BV::LOZENGE_BV)] = FindCell<QmBoxBV, QmLozengeBV, FindBoxLozenge>;
    // The triangle tables are indexed by the volume's kind alone, since there is no second volume.
    k.apfnTriangleTest[BV::SPHERE_BV] = TriangleTestCell<QmSphereBV, TestSphereTriangle>;
    k.apfnTriangleFind[BV::SPHERE_BV] = TriangleFindCell<QmSphereBV, FindSphereTriangle>;
    k.apfnTriangleTest[BV::BOX_BV] = TriangleTestCell<QmBoxBV, TestBoxTriangle>;
    k.apfnTriangleFind[BV::BOX_BV] = TriangleFindCell<QmBoxBV, FindBoxTriangle>;
}

// Each installer writes into the table passed by reference, and nothing here clears it first, so a
// cell that no installer fills keeps the value it had on entry. A new kind needs its installer
// called here before its routines can be found through the table.
void InstallPairRoutines(BV::RoutineTable& k) {
    InstallSphereAndBoxRoutines(k);
    InstallCapsuleRoutines(k);
    InstallLozengeRoutines(k);
    InstallUnionRoutines(k);
    InstallHalfSpaceRoutines(k);
}

}  // namespace QmPairRoutinesLocal
