#pragma once
// Fills the pair and triangle tables of the routine table with every routine of the kinds.

#include "engine/bounds/qm_bounding_volume.h"

namespace QmPairRoutinesLocal {

void InstallPairRoutines(QmBoundingVolume::RoutineTable& kTable);

// Cells filled by each kind's file.
void InstallSphereAndBoxRoutines(QmBoundingVolume::RoutineTable& kTable);
void InstallCapsuleRoutines(QmBoundingVolume::RoutineTable& kTable);
void InstallLozengeRoutines(QmBoundingVolume::RoutineTable& kTable);
void InstallUnionRoutines(QmBoundingVolume::RoutineTable& kTable);
void InstallHalfSpaceRoutines(QmBoundingVolume::RoutineTable& kTable);

constexpr int Cell(int a, int b) { return a * QmBoundingVolume::KIND_COUNT + b; }

}  // namespace QmPairRoutinesLocal
