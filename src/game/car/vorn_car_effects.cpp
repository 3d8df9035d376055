// The race car's particle effects: damage smoke from the supercharger hole, header flames and
// smokes from the eight pipes of a nitro car, sparks from scrapes and the far tire smoke. Each
// emitter runs on the car's clock, so the set is made again whenever the car gets a new clock;
// an emitter the particle subsystem cannot make is simply absent.
#include "game/car/vorn_car.h"
#include "graphics/particle_emitter_node.h"
#include "core/math/pseudo_random_number.h"
#include "graphics/particle_subsystem.h"

#include <algorithm>

#include <string>

namespace VykVORNX {

namespace {

constexpr const char* kSmallParticles = "small particles";

// Tilts by a fixed 0.95 rad (about 54 degrees) about x and turns by the side's angle about z. The
// order of the product matters: x * z would point the pipe's emitter another way.
QmMatrix3x3 headerRotation(float zTurn) {
    QmMatrix3x3 z, x;
    z.MakeZRotation(zTurn);
    x.MakeXRotation(0.95f);
    return z * x;
}

// The from argument is only the parent the caller expects; an emitter hanging elsewhere is taken
// from its actual parent. The member is passed by reference and cleared last, because its pointer
// is still needed for RemoveChild. An emitter that is already null is left alone, so a second call
// does nothing.
void detach(QmRef<VykParticle::ParticleEmitterNode>& emitter, QmNode* from) {
    if (emitter == nullptr)
        return;
    if (from != nullptr && emitter->GetParent() == from)
        from->RemoveChild(emitter.Get());
    else if (emitter->GetParent() != nullptr)
        emitter->GetParent()->RemoveChild(emitter.Get());
    emitter = nullptr;
}

} // namespace

// The old set goes first, so a repeated call cannot leave two sets in the scene. Without a
// particle subsystem or a clock, or with a class value below 500, the car ends up with no emitters
// and its tires are not reset.
void VORNCar::_createDamageEffects() {
    _destroyDamageEffects();
    VykParticle::ParticleSubsystem* particles = VykParticle::ParticleSubsystem::findSingletonPtr();
    if (particles == nullptr || _classValue < 500.0f || _clockPtr == nullptr)
        return;
    QmRef<QmNode> chassis = getChassisNode();
    _damageSmokeEmitter = particles->createEmitter("particles\\damage_smoke.xml", _clockPtr, kSmallParticles);
    if (_damageSmokeEmitter != nullptr) {
        // Emitting stays on at zero intensity, so _driveEffects has only to raise the intensity to
        // show smoke.
        _damageSmokeEmitter->setEmitting(true);
        _damageSmokeEmitter->setIntensity(0.0f);
        // A model without this locator gets its smoke from the chassis node instead.
        QmNode* hole = QmDynamicCast<QmNode>(findLocator("Vyk_BlowerHole1"));
        (hole != nullptr ? hole : chassis.Get())->AddChild(_damageSmokeEmitter.Get(), true);
    }
    if (_isNitroCar) {
        const char* prefixes[2] = {"Vyk_ExhaustL", "Vyk_ExhaustR"};
        const float turns[2] = {1.28f, 4.71f};
        for (int side = 0; side < 2; ++side) {
            for (int k = 1; k <= 4; ++k) {
                // Locator names count pipes from 1 and the arrays from 0: Vyk_ExhaustR3 fills slot
                // [1][2]. A missing pipe leaves both its flame and smoke null.
                QmNode* pipe = QmDynamicCast<QmNode>(findLocator(prefixes[side] + std::to_string(k)));
                if (pipe == nullptr)
                    continue;
                auto& flame = _headerFlameEmitters[side][k - 1];
                flame = particles->createEmitter("particles\\header_flame.xml", _clockPtr, kSmallParticles);
                // A pipe whose flame cannot be made is skipped whole, so it gets no smoke either.
                if (flame == nullptr)
                    continue;
                flame->setEmitting(true);
                flame->setIntensity(0.0f);
                pipe->AddChild(flame.Get(), true);
                flame->SetRotate(headerRotation(turns[side]));
                auto& smoke = _headerSmokeEmitters[side][k - 1];
                smoke = particles->createEmitter("particles\\header_smoke.xml", _clockPtr, kSmallParticles);
                if (smoke != nullptr) {
                    pipe->AddChild(smoke.Get(), true);
                    smoke->SetRotate(headerRotation(turns[side]));
                    // Header smoke starts switched off, unlike the flame, because _driveEffects
                    // turns on at most one pipe per side at a time.
                    smoke->setEmitting(false);
                }
            }
        }
    }
    _sparkEmitter = particles->createEmitter("particles\\sparks.xml", _clockPtr, kSmallParticles);
    if (_sparkEmitter != nullptr) {
        _sparkEmitter->setAcceleration(QmPoint3(0.0f, 0.0f, -45.0f));
        _sparkEmitter->setEmitting(true);
        _sparkEmitter->setIntensity(0.0f);
        // This is only a starting place; _throwSparks moves the emitter to the contact point.
        _sparkEmitter->SetTranslate(QmPoint3(0.0f, 0.0f, 4.0f));
        if (_rootNodeSPtr != nullptr)
            _rootNodeSPtr->AddChild(_sparkEmitter.Get(), true);
    }
    _tireSmokeEmitter = particles->createEmitter("particles\\far_tire_smoke.xml", _clockPtr, "smoke");
    if (_tireSmokeEmitter != nullptr) {
        _tireSmokeEmitter->setEmitting(false);
        chassis->AddChild(_tireSmokeEmitter.Get(), true);
        _tireSmokeEmitter->UpdateBranch(0.0f, true);
        _tireSmokeEmitter->RebuildPropertyState();
    }
    for (const auto& tire : _tires)
        tire->reset();
}

// Leaves every emitter reference null. The damage smoke may hang from the hole or the chassis, and
// each header emitter from its own pipe, so those pass no expected parent and detach looks it up.
void VORNCar::_destroyDamageEffects() {
    detach(_tireSmokeEmitter, _chassisNodeSPtr.Get());
    detach(_sparkEmitter, _rootNodeSPtr.Get());
    detach(_damageSmokeEmitter, nullptr);
    for (auto* row : {&_headerFlameEmitters, &_headerSmokeEmitters})
        for (auto& side : *row)
            for (auto& emitter : side)
                detach(emitter, nullptr);
}

// Sets intensities only. The emitters stay attached and their emitting switches keep their state,
// so the next _driveEffects can bring the engine effects back.
void VORNCar::_zeroEffects() {
    for (auto* emitter : {&_tireSmokeEmitter, &_sparkEmitter})
        if (*emitter != nullptr)
            (*emitter)->setIntensity(0.0f);
    for (int k = 0; k < 4; ++k)
        for (int side = 0; side < 2; ++side)
            if (_headerFlameEmitters[side][k] != nullptr)
                _headerFlameEmitters[side][k]->setIntensity(0.0f);
    for (int k = 0; k < 4; ++k)
        for (int side = 0; side < 2; ++side)
            if (_headerSmokeEmitters[side][k] != nullptr)
                _headerSmokeEmitters[side][k]->setIntensity(0.0f);
    if (_damageSmokeEmitter != nullptr)
        _damageSmokeEmitter->setIntensity(0.0f);
}

void VORNCar::_driveEffects() {
    const QmPoint3 v(_effectsVelocity[0], _effectsVelocity[1], _effectsVelocity[2]);
    const bool running = isEngineRunning();
    // Flame grows with engine speed and header smoke shrinks by the same amount: 4500 rpm gives
    // 0.5 for both, and 9000 rpm or more gives full flame and no smoke. A stopped engine gives
    // zero flame.
    const float g = running ? std::min(getEngineRpm() / 9000.0f, 1.0f) : 0.0f;
    for (auto& side : _headerFlameEmitters)
        for (auto& flame : side)
            if (flame != nullptr) {
                flame->setEmitterVelocity(v);
                flame->setIntensity(g);
            }
    if (_damageSmokeEmitter != nullptr)
        _damageSmokeEmitter->setEmitterVelocity(QmPoint3(0.8f * v.x, 0.8f * v.y, 0.8f * v.z));
    for (auto& side : _headerSmokeEmitters) {
        // Each side draws its own pipe afresh on each call, so the smoke jumps between pipes. The
        // -1 of a stopped engine matches no pipe and switches them all off.
        const int chosen = running ? VykMath::randomInteger() % 4 : -1;
        for (int k = 0; k < 4; ++k) {
            if (side[k] == nullptr)
                continue;
            if (k == chosen) {
                side[k]->setEmitterVelocity(v);
                side[k]->setIntensity(1.0f - g);
                side[k]->setEmitting(true);
            } else {
                side[k]->setEmitting(false);
            }
        }
    }
    if (_damageSmokeEmitter != nullptr) {
        float intensity = 0.0f;
        // Below half of _damageConstants[4] there is no smoke; from that point on, equality
        // included, it follows half the total damage. With a constant of 1, a total of 0.4 gives
        // 0, 0.5 gives 0.25, and 2 or more gives 1.
        if (!(_damageConstants[4] * 0.5f > _damageTotal))
            intensity = std::clamp(_damageTotal * 0.5f, 0.0f, 1.0f);
        // This test comes after the damage formula so that a broken engine smokes fully whatever
        // the total says.
        if (!isEngineIntact())
            intensity = 1.0f;
        _damageSmokeEmitter->setIntensity(intensity);
    }
}

void VORNCar::_fadeSparks() {
    if (_sparkEmitter == nullptr)
        return;
    // A collision keeps the sparks alive for this call and uses up the flag. The next call without
    // a new collision cuts them to zero at once.
    if (_collidedThisTick) {
        _collidedThisTick = false;
        return;
    }
    _sparkEmitter->setEmitterVelocity(QmPoint3(0.4f * _effectsVelocity[0], 0.4f * _effectsVelocity[1], 0.4f * _effectsVelocity[2]));
    _sparkEmitter->setIntensity(0.0f);
}

void VORNCar::_throwSparks(const QmPoint3& contact, float speed) {
    if (_sparkEmitter == nullptr)
        return;
    _sparkEmitter->SetTranslate(contact);  // the root stays at the world origin
    // Speed 50 gives 0.5 * 0.85 = 0.425. The clamp keeps the result between 0.17, at speed 20 or
    // less, and 0.85, at 100 or more.
    _sparkEmitter->setIntensity(std::clamp(speed * 0.01f, 0.2f, 1.0f) * 0.85f);
    // The emitter hangs from the root, not the chassis, so it does not inherit the car's rotation
    // and has to be given it here.
    QmMatrix3x3 orientation = _chassisNodeSPtr != nullptr ? _chassisNodeSPtr->GetRotate() : QmMatrix3x3::Identity;
    // A car standing still takes this branch too, since its y velocity is not above 0.01.
    if (!(getVelocityY() > 0.01f)) {
        QmMatrix3x3 back;
        back.MakeZRotation(3.1415f);  // sparks thrown forward
        orientation = orientation * back;
    }
    _sparkEmitter->SetRotate(orientation);
}

// Numbers from 3 up are header flames, four to a side: 3 is [0][0], 7 is [1][0] and 10 is [1][3];
// 11 wraps round to [0][0]. The number must not be negative. A result of -1 means the emitter is
// absent, while 0 means it is there but idle.
float VORNCar::getEffectIntensity(int which) const {
    const VykParticle::ParticleEmitterNode* e = nullptr;
    switch (which) {
    case 0: e = _damageSmokeEmitter.Get(); break;
    case 1: e = _sparkEmitter.Get(); break;
    case 2: e = _tireSmokeEmitter.Get(); break;
    default: e = _headerFlameEmitters[(which - 3) / 4 % 2][(which - 3) % 4].Get(); break;
    }
    return e != nullptr ? e->getIntensity() : -1.0f;
}

// A full nitro set counts 19: three single emitters, eight flames and eight smokes. Other cars
// have at most three.
int VORNCar::countEmitters() const {
    int n = 0;
    for (const auto* e : {_damageSmokeEmitter.Get(), _sparkEmitter.Get(), _tireSmokeEmitter.Get()})
        n += e != nullptr;
    for (const auto* row : {&_headerFlameEmitters, &_headerSmokeEmitters})
        for (const auto& side : *row)
            for (const auto& e : side)
                n += e != nullptr;
    return n;
}

} // namespace VykVORNX
