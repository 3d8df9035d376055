/*
 * Builds the car body's mass matrix and loads from the chassis, its front and rear axles and the
 * fuel tank, and passes the constraint steps on to the axles. beginStep() positions the axles and
 * writes the matrix, computeBodyDynamics() moves the contacts and writes the loads, and
 * afterDynamics() updates the axles once the accelerations are solved. _axleSums carries the
 * axles' totals into matrix and loads, so it must be refreshed before either is written. The
 * quarter-corner variant solves its matrix as purely diagonal; the independent one gives the
 * wheels rows of their own.
 */
#include "dynamics/vehicle/front_rear_chassis.h"

#include "collision/analyzer_numerics.h"
#include "dynamics/vehicle/fuel_tank.h"
#include "dynamics/vehicle/suspension_variants.h"
#include "dynamics/vehicle/wheel.h"
#include "dynamics/vehicle/wheel_assembly.h"

#include <algorithm>
#include <cmath>

namespace VykDynamics::VehicleSubSystems {

namespace {

using MotionModels::EomStorage;

// A missing axle counts as zero mass, so the sum over both axles also holds for a car with one
// attached.
float axleMass(const SuspensionSystem* s) {
    return s != nullptr ? s->getProp(SuspensionSystem::kUnsprungMass) : 0.0f;
}

float axlePosition(const SuspensionSystem* s) {
    return s != nullptr ? s->getProp(SuspensionSystem::kAxlePosition) : 0.0f;
}

// The fuel tank's share of the body's 6 x 6 mass block.
void addTankMass(const FuelTank* tank, MotionModels::CarMotionState* motion) {
    if (tank == nullptr || motion == nullptr)
        return;
    // The tank works on a plain 6 x 6 array, while the motion's matrix also has room for wheel
    // rows. The block is filled with the current values first, so that copying it back keeps what
    // the body and axles already wrote.
    auto& base = motion->eom.base();
    float block[6][6];
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            block[i][j] = base[i][j];
    tank->addMassProperties(block);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            base[i][j] = block[i][j];
}

} // namespace

// --- shared by the variants ---------------------------------------------------------------------

void FrontRearChassis::initializeAxles() {
    forEachAxle([](SuspensionSystem& s) { s.initialize(); });
    _unsprungMass = axleMass(_front) + axleMass(_rear);
}

// Rebuilds the totals from zero, so it can run each step without piling up. An axle's terms are
// read only after its _updatePosition(). The C totals are left to moveAxleContacts(), which sums
// them after the contact velocities are updated.
void FrontRearChassis::positionAxles() {
    for (float& j : _axleSums.J)
        j = 0.0f;
    _axleSums.firstMoment = _axleSums.D = 0.0f;
    forEachAxle([this](SuspensionSystem& s) {
        s._updatePosition();
        const AxleTerms& t = s.getTerms();
        for (int i = 0; i < 5; ++i)
            _axleSums.J[i] += t.J[i];
        _axleSums.firstMoment += t.firstMoment;
        _axleSums.D += t.D;
    });
}

void FrontRearChassis::moveAxleContacts() {
    for (float& c : _axleSums.C)
        c = 0.0f;
    forEachAxle([this](SuspensionSystem& s) {
        s.updateContactVelocity();
        for (int i = 0; i < 4; ++i)
            _axleSums.C[i] += s.getTerms().C[i];
    });
}

// The acceleration the loads are built on: the negated inertial acceleration plus gravity turned
// into body axes. With an identity bodyToWorld and no inertial acceleration it is (0, 0,
// -kGravity). It reads _motion without a test, so callers must rule out null first.
void FrontRearChassis::generalizedAccelerations(float a[3]) const {
    const MotionModels::CarMotionState& m = *_motion;
    for (int i = 0; i < 3; ++i)
        a[i] = -m.inertialAcceleration[i] - kGravity * m.bodyToWorld[i][2];
}

void FrontRearChassis::addFuelMass() {
    addTankMass(_fuelTank, _motion);
}

void FrontRearChassis::addFuelLoads(const float a[3]) {
    if (_fuelTank == nullptr || _motion == nullptr)
        return;
    const float* w = _motion->angularVelocity;
    // The order of these products, xy, yz, xz and then the three squares, is part of the call: the
    // tank receives them by position only.
    const float s[6] = {w[0] * w[1], w[1] * w[2], w[0] * w[2], w[0] * w[0], w[1] * w[1], w[2] * w[2]};
    _fuelTank->addInertialLoads(a, s, _motion->eom.forces);
    // baseForces was filled before the fuel was added, so the six body rows are copied again;
    // otherwise the stored loads would lack the fuel.
    for (int i = 0; i < 6; ++i)
        _motion->eom.baseForces[i] = _motion->eom.forces[i];
}

// The motion has solved its equations of motion before it calls this: the normal and then the
// friction passes read that solution.
void FrontRearChassis::afterDynamics() {
    Chassis::afterDynamics();
    // Two separate loops, so that both axles have their normal accelerations before either one's
    // friction pass starts.
    forEachAxle([](SuspensionSystem& s) { s._updateNormalAccn(s.getRightCoordinate(), s.getLeftCoordinate()); });
    forEachAxle([](SuspensionSystem& s) { s._updateFrictionAccn(s.getRightCoordinate(), s.getLeftCoordinate()); });
}

void FrontRearChassis::commitStops() {
    forEachAxle([](SuspensionSystem& s) { s.commitStops(); });
}

void FrontRearChassis::gatherForces() {
    endStep();
    forEachAxle([](SuspensionSystem& s) { s._updateForces(s.getRightCoordinate(), s.getLeftCoordinate()); });
    Chassis::gatherForces();
}

void FrontRearChassis::addConstraintRows() {
    // The force vector is cleared for the constraint rows that follow. The applied loads are not
    // lost, since computeBodyDynamics() has put them in baseForces.
    if (_motion != nullptr)
        for (float& f : _motion->eom.forces)
            f = 0.0f;
    forEachAxle([](SuspensionSystem& s) { s.addConstraintRows(s.getRightCoordinate(), s.getLeftCoordinate()); });
}

bool FrontRearChassis::addConstraints() {
    bool changed = Chassis::addConstraints();
    // The call stands left of the || on purpose: the other way round, one change would
    // short-circuit the test and the remaining axles would never be asked.
    forEachAxle([&changed](SuspensionSystem& s) { changed = s.addConstraints() || changed; });
    return changed;
}

bool FrontRearChassis::removeConstraints() {
    bool changed = false;
    forEachAxle([&changed](SuspensionSystem& s) { changed = s.removeConstraints() || changed; });
    // The axles release their constraints before the base class does, the reverse of
    // addConstraints(). Here too the call comes first in the ||, so it runs whatever the axles
    // returned.
    changed = Chassis::removeConstraints() || changed;
    return changed;
}

// --- quarter corners ----------------------------------------------------------------------------

void IQSSFrontRearChassis::attachFrontSuspension(SuspensionSystem* system, BaseTireInterface* rightTire,
                                                 BaseTireInterface* leftTire) {
    // The member pointer is what separates the two variants: it tells the shared attachAxle()
    // which kind of suspension to bind to the wheel assemblies.
    attachAxle(system, true, rightTire, leftTire, &WheelAssembly::bindQuarterSuspension);
}

void IQSSFrontRearChassis::attachRearSuspension(SuspensionSystem* system, BaseTireInterface* rightTire,
                                                BaseTireInterface* leftTire) {
    attachAxle(system, false, rightTire, leftTire, &WheelAssembly::bindQuarterSuspension);
}

void IQSSFrontRearChassis::getPredictedVelocity(float* out) const {
    for (int i = 0; i < 3; ++i)
        out[i] = _predictedVelocity[i];
}

void IQSSFrontRearChassis::getPredictedAngularVelocity(float* out) const {
    for (int i = 0; i < 3; ++i)
        out[i] = _predictedAngularVelocity[i];
}

void IQSSFrontRearChassis::initialize() {
    initializeAxles();
    if (_motion != nullptr) {
        auto& base = _motion->eom.base();
        // Only the translational diagonal is known here; the rotational entries need the axle sums
        // and are written in beginStep().
        base[0][0] = base[1][1] = base[2][2] = _motion->mass;
    }
    Chassis::initialize();
    // Set after the base class has initialised, so that zero is the value that remains.
    _penetrationGain = 0.0f;
}

void IQSSFrontRearChassis::updateSpringRotationTerm() {
    // A held car keeps its last value. Otherwise the term is the squared roll rate plus the
    // squared pitch rate; yaw does not enter.
    if (_motion == nullptr || _motion->held)
        return;
    const float* w = _motion->angularVelocity;
    _springRotationTerm = w[0] * w[0] + w[1] * w[1];
}

void IQSSFrontRearChassis::beginStep() {
    Chassis::beginStep();
    updateSpringRotationTerm();
    // Must run before the diagonal is built, because the inertias below include the axle totals J.
    positionAxles();
    if (_motion == nullptr)
        return;
    auto& base = _motion->eom.base();
    const float* inertia = _motion->principalInertia;
    const float* j = _axleSums.J;
    const float diagonal[6] = {_motion->mass, _motion->mass, _motion->mass, inertia[0] + j[0],
                               inertia[1] + j[1], inertia[2] + j[2]};
    // Assigned rather than added to, so the fuel share that addFuelMass() put on the diagonal last
    // step is replaced before the new one goes in.
    for (int i = 0; i < 6; ++i)
        base[i][i] = diagonal[i];
    addFuelMass();
}

void IQSSFrontRearChassis::computeBodyDynamics() {
    Chassis::computeBodyDynamics();
    moveAxleContacts();
    if (_motion == nullptr)
        return;
    const MotionModels::CarMotionState& m = *_motion;
    float a[3];
    generalizedAccelerations(a);
    const float* w = m.angularVelocity;
    const float* inertia = m.principalInertia;
    const float j1 = _axleSums.J[0], j2 = _axleSums.J[1], j3 = _axleSums.J[2], m1 = _axleSums.firstMoment;
    float* q = _motion->eom.forces;
    q[0] = m.mass * a[0];
    q[1] = m.mass * a[1];
    q[2] = m.mass * a[2];
    // Euler's gyroscopic terms: the difference of two inertias, axle totals included, times the
    // rates about those two axes. They vanish when the two inertias are equal. The a * m1 part is
    // the moment that the axles' first moment adds under the body's acceleration.
    q[3] = (inertia[1] - inertia[2] + j2 - j3) * w[1] * w[2] - a[1] * m1;
    q[4] = a[0] * m1 + (inertia[2] - inertia[0] + j3 - j1) * w[0] * w[2];
    q[5] = (inertia[0] - inertia[1] + j1 - j2) * w[0] * w[1] - a[0] * _unsprungMass;
    for (int i = 0; i < 6; ++i)
        _motion->eom.baseForces[i] = q[i];
    addFuelLoads(a);
}

bool IQSSFrontRearChassis::removeConstraints() {
    if (_motion != nullptr) {
        // One explicit step ahead, velocity plus dt times acceleration, worked out before the
        // axles decide on releasing constraints, so the prediction getters already hold this
        // pass's values by then.
        const float dt = _motion->stepLength;
        for (int i = 0; i < 3; ++i) {
            _predictedVelocity[i] = _motion->linearVelocity[i] + dt * _motion->linearAcceleration[i];
            _predictedAngularVelocity[i] = _motion->angularVelocity[i] + dt * _motion->angularAcceleration[i];
        }
    }
    return FrontRearChassis::removeConstraints();
}

// The matrix counts as diagonal: nothing is eliminated and off-diagonal entries are ignored. It
// only checks that each pivot can be divided by, and fails on a zero, infinite or NaN pivot or an
// empty system. No rows are swapped, so the permutation stays untouched and the parity is 1.
bool IQSSFrontRearChassis::decomposeFast(float** a, int n, int*, float& parity) {
    parity = 1.0f;
    for (int i = 0; i < n; ++i)
        if (a[i][i] == 0.0f || !std::isfinite(a[i][i]))
            return false;
    return n > 0;
}

bool IQSSFrontRearChassis::decomposeGeneral(float** a, int n, int* permutation, float& parity) {
    return decomposeFast(a, n, permutation, parity);
}

void IQSSFrontRearChassis::backSubstituteFast(float* const* a, int n, const int*, float* b) {
    // Divides by the pivots unchecked, so it may run only after decomposeFast() has returned true
    // for the same matrix.
    for (int i = 0; i < n; ++i)
        b[i] /= a[i][i];
}

void IQSSFrontRearChassis::backSubstituteGeneral(float* const* a, int n, const int* permutation, float* b) {
    backSubstituteFast(a, n, permutation, b);
}

// Tries LU first despite its name and turns to the base class's singular-value solve only for a
// nearly singular system. On failure x is zeroed, so the caller gets no force rather than
// leftovers.
bool IQSSFrontRearChassis::solveBySingularValues(float** a, int n, const float* b, float* x) {
    const auto fail = [&] {
        for (int i = 0; i < n && i < VykCollision::kMaxSystem; ++i)
            x[i] = 0.0f;
        return false;
    };
    if (n < 1 || n > VykCollision::kMaxSystem)
        return fail();
    // The system as given, for the singular-value solve below.
    float kept[VykCollision::kMaxSystem][VykCollision::kMaxSystem];
    float* keptRows[VykCollision::kMaxSystem];
    // luDecompose() works in place and overwrites a, so the fallback needs this copy. The limits
    // on n checked above keep it inside the fixed arrays.
    for (int i = 0; i < n; ++i) {
        std::copy_n(a[i], n, kept[i]);
        keptRows[i] = kept[i];
    }
    int permutation[VykCollision::kMaxSystem] = {};
    float parity = 1.0f;
    if (!VykCollision::luDecompose(a, n, permutation, parity))
        return fail();
    // Two rows that constrain the same motion (both rear tires stuck sideways on the rigid axle
    // have one row between them) leave a pivot of rounding noise, and the LU's solution then
    // splits the force between them as +-1e10 lb, which throws the car into the air. Such a
    // system has many solutions: the singular-value solve takes the smallest, sharing the force.
    float largest = 0.0f, smallest = std::fabs(a[0][0]);
    // After the decomposition the diagonal holds the pivots. Comparing the smallest with the
    // largest makes the test independent of the system's scale: pivots 2, 1 and 1e-9 give a ratio
    // of 5e-10, and so would the same pivots times 1000.
    for (int i = 0; i < n; ++i) {
        largest = std::fmax(largest, std::fabs(a[i][i]));
        smallest = std::fmin(smallest, std::fabs(a[i][i]));
    }
    if (smallest < kSingularRatio * largest)
        return Chassis::solveBySingularValues(keptRows, n, b, x) || fail();
    // The back substitution overwrites its right-hand side with the solution, so it works on x and
    // leaves b as given.
    for (int i = 0; i < n; ++i)
        x[i] = b[i];
    VykCollision::luBackSubstitute(a, n, permutation, x);
    return true;
}

// --- independent corners -------------------------------------------------------------------------

void IndFrontRearChassis::attachFrontSuspension(IndSuspensionSystem* system, BaseTireInterface* rightTire,
                                                BaseTireInterface* leftTire) {
    attachAxle(system, true, rightTire, leftTire, &WheelAssembly::bindIndependentSuspension);
}

void IndFrontRearChassis::attachRearSuspension(IndSuspensionSystem* system, BaseTireInterface* rightTire,
                                               BaseTireInterface* leftTire) {
    attachAxle(system, false, rightTire, leftTire, &WheelAssembly::bindIndependentSuspension);
}

// Without step terms it writes only what stays constant over a run: the masses and the wheel
// couplings. With them it adds the inertias and first moments, which come from _axleSums and so
// need positionAxles() beforehand. Couplings are written on both sides of the diagonal to keep the
// matrix symmetric.
void IndFrontRearChassis::writeMassMatrix(bool withStepTerms) {
    if (_motion == nullptr)
        return;
    auto& M = _motion->eom.base();
    const float m = _motion->mass;
    M[0][0] = M[1][1] = m;
    M[2][2] = _sprungMass;
    M[5][0] = M[0][5] = -_unsprungMass;
    forEachAxle([&M](const SuspensionSystem& s) {
        const float w = s.getHalfMass();
        const float e = s.getHalfTrack();
        const float x = axlePosition(&s);
        const std::int32_t rows[2] = {s.getRightCoordinate(), s.getLeftCoordinate()};
        for (int c = 0; c < 2; ++c) {
            const std::int32_t j = rows[c];
            // A wheel whose coordinate lies among the body's rows or past the end has no row of
            // its own and is skipped; writing it would spoil a body row or leave the matrix.
            if (j < EomStorage::kBodyCoordinates || j >= EomStorage::kMaxCoordinates)
                continue;
            // The wheel's vertical velocity is heave + x·(pitch rate) - lateral·(roll rate) less
            // its travel rate; the couplings are its mass times those levers.
            M[j][2] = M[2][j] = -w;
            M[j][3] = M[3][j] = -w * x;
            // The sign follows the side: with a wheel mass of 40 and a half track of 2.5 the right
            // wheel gets +100 and the left -100, so the pair cancels when both wheels move alike.
            M[j][4] = M[4][j] = (c == 0 ? e : -e) * w;
            M[j][j] = w;
        }
    });
    if (!withStepTerms)
        return;
    const float* inertia = _motion->principalInertia;
    const float* sums = _axleSums.J;
    // computeBodyDynamics() forms the same difference for its k, and the first moments below
    // reappear there as m1 * a[0] and -m1 * a[1]. The matrix and the loads describe one set of
    // equations, so a change of sign or term here needs its match there.
    const float k = _motion->crossInertia - sums[4];
    const float firstMoment = _axleSums.firstMoment;
    M[4][0] = M[0][4] = firstMoment;
    M[3][1] = M[1][3] = -firstMoment;
    M[3][3] = inertia[0] + sums[0];
    M[4][4] = inertia[1] + sums[1];
    M[5][5] = inertia[2] + sums[2];
    M[5][3] = M[3][5] = sums[3];
    M[5][4] = M[4][5] = k;
}

void IndFrontRearChassis::initialize() {
    initializeAxles();
    // The step terms are left out because this initialisation has not positioned the axles yet;
    // beginStep() adds them.
    writeMassMatrix(false);
    Chassis::initialize();
}

void IndFrontRearChassis::beginStep() {
    Chassis::beginStep();
    positionAxles();
    // Between the two for a reason: it uses the sums from positionAxles(), and it assigns the
    // entries the fuel is added to, so running it after addFuelMass() would wipe out the tank's
    // share.
    writeMassMatrix(true);
    addFuelMass();
}

void IndFrontRearChassis::computeBodyDynamics() {
    Chassis::computeBodyDynamics();
    // Fills the C totals that the velocity-dependent loads below read, so it has to come before
    // them.
    moveAxleContacts();
    if (_motion == nullptr)
        return;
    const MotionModels::CarMotionState& m = *_motion;
    float a[3];
    generalizedAccelerations(a);
    const float* w = m.angularVelocity;
    const float* inertia = m.principalInertia;
    const float* c = _axleSums.C;
    const float u = _unsprungMass, m1 = _axleSums.firstMoment, d = _axleSums.D;
    const float j1 = _axleSums.J[0], j2 = _axleSums.J[1], j4 = _axleSums.J[3], j5 = _axleSums.J[4];
    const float k = m.crossInertia - j5;
    const float wxy = w[0] * w[1], wyz = w[1] * w[2], wxz = w[0] * w[2];
    const float wx2 = w[0] * w[0], wy2 = w[1] * w[1], wz2 = w[2] * w[2];
    float* q = _motion->eom.forces;
    // Rows 0 to 2 are the body's forces and rows 3 to 5 its moments. Besides the acceleration
    // terms they hold products of the angular rates, which vanish for a car that is not rotating,
    // as do the C terms.
    q[0] = m.mass * a[0] + c[0] * w[1] - u * wxy - m1 * wxz;
    q[1] = m.mass * a[1] - c[0] * w[0] + u * (wz2 + wx2) - m1 * wyz;
    q[2] = _sprungMass * a[2];
    q[3] = c[1] * w[0] - m1 * a[1] - j5 * (wz2 + wx2) + (inertia[1] - inertia[2] + j1) * wyz - (wy2 - wz2) * m.crossInertia;
    q[4] = m1 * a[0] + c[1] * w[1] - j4 * (wz2 + wy2) + (inertia[2] - inertia[0] - j2) * wxz + k * wxy;
    q[5] = (inertia[0] - inertia[1] + d) * wxy - (c[3] * w[1] + u * a[0] + c[2] * w[0]) + j4 * wyz - k * wxz;
    forEachAxle([&](const SuspensionSystem& s) {
        const AxleTerms& t = s.getTerms();
        const float x = axlePosition(&s);
        const float e = s.getHalfTrack();
        const float wk = s.getHalfMass();
        const std::int32_t right = s.getRightCoordinate(), left = s.getLeftCoordinate();
        // The bounds match those in writeMassMatrix(), so a wheel has a load exactly when it has a
        // mass row. For a level car at rest a[2] is -kGravity and the load is +kGravity * wk: the
        // wheel's weight acts towards positive travel, which counts against heave. The half track
        // term changes sign between right and left.
        if (right >= EomStorage::kBodyCoordinates && right < EomStorage::kMaxCoordinates)
            q[right] = (wyz * x - a[2] + wxz * e - (wx2 + wy2) * t.clearance[0]) * wk;
        if (left >= EomStorage::kBodyCoordinates && left < EomStorage::kMaxCoordinates)
            q[left] = (wyz * x - a[2] - wxz * e - (wx2 + wy2) * t.clearance[1]) * wk;
    });
    // Covers all active coordinates, wheels included, while addFuelLoads() afterwards refreshes
    // just the six body rows that the tank acts on.
    for (int i = 0; i < _motion->eom.getCoordinateCount(); ++i)
        _motion->eom.baseForces[i] = q[i];
    addFuelLoads(a);
}

} // namespace VykDynamics::VehicleSubSystems
