#pragma once
// Separating-axis steps shared by the box-volume pair and the box-tree boxes: 15 axes (A's,
// B's, then Ai x Bj), B moving relative to A from offset D0 (time 0) to D1 (end of the step).

#include "engine/bounds/qm_primitives.h"

namespace QmBoxPairLocal {

// False when one axis keeps the boxes apart for the whole step.
bool Overlaps(const QmBox& a, const QmBox& b, const QmPoint3& kD0, const QmPoint3& kD1);
// False when apart throughout; otherwise the latest per-axis entry time (0 and code 0 when they
// overlap on every axis at time 0), the axis code 1-15 and the side B comes from.
bool EntryTime(const QmBox& a, const QmBox& b, const QmPoint3& kD0, const QmPoint3& kD1,
               float fDt, float* pfTime, int* piCode, float* pfSide);
// Contact point for that axis with the box centres at the contact time.
QmPoint3 ContactPoint(const QmBox& a, const QmBox& b, const QmPoint3& kCA, const QmPoint3& kCB,
                      int iCode, float fSide);

}  // namespace QmBoxPairLocal
