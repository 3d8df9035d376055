/*
 * Keeps bodies in three lists by kind and moves them through one clock step at a time. Bodies and
 * static parts enter through the add methods, which also file them in the collision group that
 * contacts are searched in. analyze takes the step length, opens the step on every listed body,
 * runs resolveCollisions, then closes the step. The pending count, the earliest-body list and the
 * phase are shared between resolveCollisions, the responsive bodies and removeBody, so a body
 * detached in mid-step must leave all of them consistent.
 */
#include "collision/s2b_collision_analyzer.h"

#include "collision/analyzer_numerics.h"
#include "collision/collider.h"
#include "collision/collision_local.h"
#include "collision/responsive_body.h"
#include "core/time/clock.h"

#include <algorithm>

namespace VykCollision {

namespace {

// Position in this list equals each analyzer's _analyzerIndex. Being a function-local static, it
// is built on first use, whatever the order of static construction.
std::vector<S2BCollisionAnalyzer*>& analyzerRegistry() {
    static std::vector<S2BCollisionAnalyzer*> registry;
    return registry;
}


} // namespace

// The row pointers lead into this object's own _matrixStorage, so they stay valid exactly as long
// as the analyzer does.
S2BCollisionAnalyzer::S2BCollisionAnalyzer()
    : _collisionGroup(std::make_unique<Detection::CollisionGroup>()),
      _groundGroup(std::make_unique<Detection::CollisionGroup>()) {
    for (int i = 0; i < kSystemSize; ++i)
        _systemMatrix[i] = _matrixStorage[i];
    _analyzerIndex = Local::enterRegistry(analyzerRegistry(), this);
}

// Leaving the registry lowers the index of the analyzers behind this one: of 0, 1 and 2, deleting
// 1 turns 2 into 1. An index is therefore good only until another analyzer is deleted. The static
// scene is released while the grid and both groups still exist.
S2BCollisionAnalyzer::~S2BCollisionAnalyzer() {
    Local::leaveRegistry(analyzerRegistry(), _analyzerIndex,
                         [](S2BCollisionAnalyzer& later) { --later._analyzerIndex; });
    // Bodies still attached forget this analyzer, so that their own destruction does not reach it.
    for (std::vector<CollisionBody*>* list : {&_aNRCBodyPtrArray, &_aRCBodyPtrArray, &_aKind3BodyPtrArray}) {
        for (CollisionBody* body : *list)
            body->forgetAnalyzer();
    }
    if (_staticScene) {
        removeStaticScene(_staticScene, true);
        _staticScene = nullptr;
        _grid.reset();
    }
    _collisionGroup->removeAll();
    _groundGroup->removeAll();
}

// A negative or too large index gives null, so a caller may count upwards until it gets one.
S2BCollisionAnalyzer* S2BCollisionAnalyzer::analyzerAt(int index) {
    std::vector<S2BCollisionAnalyzer*>& registry = analyzerRegistry();
    return index >= 0 && index < static_cast<int>(registry.size()) ? registry[static_cast<std::size_t>(index)] : nullptr;
}

int S2BCollisionAnalyzer::liveCount() { return static_cast<int>(analyzerRegistry().size()); }

CollisionAnalyzer* createS2BCollisionAnalyzer() { return new S2BCollisionAnalyzer; }

bool S2BCollisionAnalyzer::getGroundHeight(float& outHeight, const QmPoint3& point, int mode) {
    return _groundGroup->getGroundHeight(outHeight, point, mode);
}

// Without a grid only resultCount is set and results keeps its old contents, so callers must go by
// the count and not by the vector's size.
void S2BCollisionAnalyzer::queryGrid(float x, float y, float radius, std::vector<CollisionTriangle*>& results,
                                     int& resultCount) {
    if (_grid == nullptr) {
        resultCount = 0;  // no static scene yet: nothing near anything
        return;
    }
    _grid->queryCircle(x, y, radius, results, resultCount);
}

// The local reference keeps the scene alive when the caller passes the one already set, since
// clearing _staticScene could otherwise drop its last reference before it is added again. The grid
// is dropped with the old scene so that addStaticScene sizes a new one from the new scene's
// extents. Null just clears the scene.
void S2BCollisionAnalyzer::setStaticScene(QmAVObject* scene) {
    QmRef<QmAVObject> hold = scene;
    if (_staticScene) {
        removeStaticScene(_staticScene, true);
        _staticScene = nullptr;
        _grid.reset();
    }
    _staticScene = scene;
    if (scene != nullptr)
        addStaticScene(scene, true);
}

// With alsoGround false the part can be collided with but is not found by getGroundHeight, which
// asks the ground group alone.
void S2BCollisionAnalyzer::addStaticScene(QmAVObject* part, bool alsoGround) {
    if (part == nullptr)
        return;
    _collisionGroup->addObject(part, -1, 1);
    setTriangleCollision(part, QmAVObject::USE_TRIANGLES);
    // The first part added fixes the grid's bounds; later parts go into the same grid without
    // enlarging it. The extents start inverted, lowest at the high mark and highest at its
    // negative, so that real coordinates replace them.
    if (_grid == nullptr) {
        float minX = kUnsetHigh, maxX = -kUnsetHigh, minY = kUnsetHigh, maxY = -kUnsetHigh;
        accumulateExtents(part, minX, maxX, minY, maxY);
        _grid = std::make_unique<Detection::Grid>(minX, maxX, minY, maxY, kCellSize);
    }
    addStaticGeometry(part, _grid.get(), true);
    if (alsoGround)
        _groundGroup->addObject(part, -1, 1);
}

// Leaves _staticScene and the grid in place, so one part can be taken out while the others stay; a
// caller that drops the whole scene resets both itself, after this call.
void S2BCollisionAnalyzer::removeStaticScene(QmAVObject* part, bool alsoGround) {
    releaseStaticGeometry(part, true);
    _collisionGroup->removeObject(part);
    if (alsoGround)
        _groundGroup->removeObject(part);
}

// World vertices are rebuilt first, because the geometry is entered in the grid by its current
// position. A set static scene implies that the grid exists.
void S2BCollisionAnalyzer::refreshSceneObject(QmAVObject* object) {
    if (!_staticScene || object == nullptr)
        return;
    object->CreateWorldVertices();
    setTriangleCollision(object, QmAVObject::USE_TRIANGLES);
    addStaticGeometry(object, _grid.get(), true);
}

// A null object still gets a record and is counted, but the result is false. The count and the
// array can differ: three adds, a clear and two adds leave a count of 2 and five records.
bool S2BCollisionAnalyzer::addSceneObject(QmAVObject* object, short kind) {
    auto record = std::make_unique<SceneObjectRecord>();
    record->kind = kind;
    record->object = object;
    SceneObjectRecord* owner = record.get();
    // Every record stays until the analyzer goes, cleared or not: triangles of an object that
    // was not added again still name their old record, and the analyzer deletes them all.
    _aSceneObjectPtrArray.push_back(std::move(record));
    ++_sceneObjectCount;
    return object != nullptr && setTriangleOwner(object, owner);
}

void S2BCollisionAnalyzer::clearSceneObjects() { _sceneObjectCount = 0; }

// Property 0 of a body is its kind. Any kind outside 1 to 3 has no list, and callers must handle
// the null.
std::vector<CollisionBody*>* S2BCollisionAnalyzer::listOf(int kind) {
    switch (kind) {
    case 1: return &_aNRCBodyPtrArray;
    case 2: return &_aRCBodyPtrArray;
    case 3: return &_aKind3BodyPtrArray;
    default: return nullptr;
    }
}

// A body already listed returns before the group is touched, so it is not entered there twice. A
// body of an unlisted kind still joins the collision group, but analyze does not step it.
void S2BCollisionAnalyzer::addBody(CollisionBody* body) {
    if (body == nullptr)
        return;
    std::vector<CollisionBody*>* list = listOf(static_cast<int>(body->getProperty(0)));
    if (list != nullptr) {
        if (std::find(list->begin(), list->end(), body) != list->end())
            return;
        list->push_back(body);
    }
    _collisionGroup->addBody(body->getSceneObject(), body, const_cast<QmSphereBV*>(&body->getSweepSphere()), -1, 1);
}

// The kind is read again here to find the list, so it must not change while the body is attached.
void S2BCollisionAnalyzer::removeBody(CollisionBody* body) {
    if (body == nullptr)
        return;
    const int kind = static_cast<int>(body->getProperty(0));
    if (std::vector<CollisionBody*>* list = listOf(kind)) {
        auto found = std::find(list->begin(), list->end(), body);
        if (found != list->end())
            list->erase(found);
    }
    if (body->getSceneObject() != nullptr)
        _collisionGroup->removeBody(body->getSceneObject());
    // Only responsive bodies hold pending contacts, and only during phase 1 does resolveCollisions
    // depend on the counters below.
    if (_phase != 1 || (kind != 2 && kind != 3))
        return;
    auto* responsive = static_cast<ResponsiveCBody*>(body);
    // Takes the body's share out of the total: with 5 pending and 2 of them its own, 3 remain.
    // Zeroing its count keeps the same contacts from being subtracted again, and the comparison
    // keeps the total from going negative.
    if (responsive->_candidateCount != 0 && _pendingContacts >= responsive->_candidateCount) {
        _pendingContacts -= responsive->_candidateCount;
        responsive->_candidateCount = 0;
        responsive->_contactRecordCount = 0;
    }
    auto end = _aEarliestBodyPtrArray.begin() + _earliestCount;
    auto found = std::find(_aEarliestBodyPtrArray.begin(), end, responsive);
    if (found != end) {
        // Moves the body just past the live part without shrinking the vector: A, B, C with A
        // removed becomes B, C, A with a count of 2. Entries from _earliestCount on are stale and
        // must not be read.
        std::rotate(found, found + 1, end);
        --_earliestCount;
    }
}

int S2BCollisionAnalyzer::bodyCount(int kind) const {
    auto* list = const_cast<S2BCollisionAnalyzer*>(this)->listOf(kind);
    return list != nullptr ? static_cast<int>(list->size()) : 0;
}

CollisionBody* S2BCollisionAnalyzer::bodyAt(int kind, int index) const {
    auto* list = const_cast<S2BCollisionAnalyzer*>(this)->listOf(kind);
    if (list == nullptr || index < 0 || index >= static_cast<int>(list->size()))
        return nullptr;
    return (*list)[static_cast<std::size_t>(index)];
}

// A body attached to another analyzer counts as no body at all: kind 0 and a null pointer, the
// same as a hit on plain geometry.
void S2BCollisionAnalyzer::classifyContact(ContactRecord& contact) const {
    contact.data.otherKind = 0;
    contact.data.otherBody = nullptr;
    CollisionBody* hitBody = contact.hit.hitBody;
    if (hitBody != nullptr && hitBody->getAnalyzer() == this) {
        contact.data.otherBody = hitBody;
        contact.data.otherKind = static_cast<int>(hitBody->getProperty(0));
    }
}

// Visits kind 2 before kind 3. The cast relies on every body that reports either kind being a
// ResponsiveCBody.
template <class Visit>
void S2BCollisionAnalyzer::forEachResponsive(Visit&& visit) {
    // Indexed: a callback may detach a body while the lists are walked.
    for (std::vector<CollisionBody*>* list : {&_aRCBodyPtrArray, &_aKind3BodyPtrArray}) {
        for (std::size_t i = 0; i < list->size(); ++i)
            visit(*static_cast<ResponsiveCBody*>((*list)[i]));
    }
}

// Both the clock and its parent, if it has one, must be running. Non-responsive bodies update
// their motion before any body begins the step, so that it is in place for the whole resolution.
void S2BCollisionAnalyzer::analyze() {
    if (_clock == nullptr || !_clock->getRunningFlag())
        return;
    if (_clock->getParent() != nullptr && !_clock->getParent()->isRunning())
        return;
    _dt = _clock->getStep();
    for (CollisionBody* body : _aNRCBodyPtrArray)
        body->updateStepMotion();
    for (std::vector<CollisionBody*>* list : {&_aNRCBodyPtrArray, &_aRCBodyPtrArray, &_aKind3BodyPtrArray}) {
        for (std::size_t i = 0; i < list->size(); ++i)
            (*list)[i]->beginStep();
    }
    resolveCollisions();
    for (std::vector<CollisionBody*>* list : {&_aNRCBodyPtrArray, &_aRCBodyPtrArray, &_aKind3BodyPtrArray}) {
        for (std::size_t i = 0; i < list->size(); ++i)
            (*list)[i]->endStep();
    }
}

void S2BCollisionAnalyzer::resolveCollisions() {
    CollisionHit scratch;
    _pendingContacts = 0;
    _phase = 1;
    _earliestCount = 0;
    forEachResponsive([&](ResponsiveCBody& body) { _pendingContacts += static_cast<short>(body.beginPass()); });

    // Each round handles one instant of the step, the smallest contact fraction offered, and
    // starts with an empty earliest list and contact set.
    while (_pendingContacts > 0) {
        _earliestFraction = 1.0f;
        _earliestCount = 0;
        forEachResponsive([](ResponsiveCBody& body) { body.offerEarliest(); });
        if (_earliestCount == 0) {
            // No body can offer a contact any more: what is pending cannot be resolved in this
            // step, and waiting for it would never end.
            _pendingContacts = 0;
            break;
        }
        // Turns the fraction into time: a step of 0.02 with fraction 0.25 puts the impact at 0.005
        // and leaves 0.015 for finishAfterImpact.
        const float tImpact = _dt * _earliestFraction;
        _contactCount = 0;
        // All colliding bodies are moved to the impact before any is probed in the next loop, so
        // that each probe meets the others where they are at that instant.
        for (int i = 0; i < _earliestCount; ++i) {
            ResponsiveCBody& body = *_aEarliestBodyPtrArray[static_cast<std::size_t>(i)];
            body.advanceToImpact(tImpact, true);
            body._advanced = true;
        }
        for (int i = 0; i < _earliestCount; ++i) {
            ResponsiveCBody& body = *_aEarliestBodyPtrArray[static_cast<std::size_t>(i)];
            // Reset for each body so that nothing from the previous body's probe carries over.
            scratch = CollisionHit();
            if (body.probeCheck(scratch))
                body.probeCorrect(scratch);
            body.prepareContacts();
            // The records must be appended before the body's counts are zeroed below. Once all
            // bodies have added theirs, a single solve treats the contacts together.
            for (int r = 0; r < body._contactRecordCount; ++r)
                appendContact(body.contactRecord(r));
            _pendingContacts -= body._candidateCount;
            body._candidateCount = 0;
            body._contactRecordCount = 0;
        }
        solveImpulses(true, _earliestFraction);
        forEachResponsive([&](ResponsiveCBody& body) { body.finishAfterImpact(_dt - tImpact); });
    }
    forEachResponsive([](ResponsiveCBody& body) { body.endResolution(); });
    // From here on removeBody leaves the pending and earliest counters alone; the resolution loop
    // no longer needs them.
    _phase = 2;
    // Kind 2 bodies that took no impact settle from their previous pose, with the previous body
    // velocity rotated by that pose. This must run before the next loop, which clears the hit
    // flags tested here.
    for (std::size_t i = 0; i < _aRCBodyPtrArray.size(); ++i) {
        auto& body = *static_cast<ResponsiveCBody*>(_aRCBodyPtrArray[i]);
        if (!body._advanced || body.isHit() != 1) {
            body._rotatedBVel = Local::rotate(body.prevBVel(), body.prevPose());
            body.settleFrom();
        }
    }
    for (std::vector<CollisionBody*>* list : {&_aKind3BodyPtrArray, &_aRCBodyPtrArray}) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            auto& body = *static_cast<ResponsiveCBody*>((*list)[i]);
            if (body.isHit() == 1)
                body.settleAfterHit();
            body.isHit() = 0;
        }
    }
    // Corners left inside another body's box (by an impact, or pressed on into it after one) are
    // set out of it, or no later step would meet them.
    forEachResponsive([](ResponsiveCBody& body) { body.setCornersOutOfNeighbours(); });
    _phase = 0;
}

// Prints every kind 2 body, but only those that meet the mode's condition add to the energy:
// planted ones in resting mode, otherwise those hit and not yet updated. The total is a running
// sum over the indexes so far.
void S2BCollisionAnalyzer::dumpBodies(std::ostream& stream, bool restingMode) const {
    auto named = [&](const char* name, const QmPoint3& v) {
        stream << name << " = " << v.x << ", " << v.y << ", " << v.z << "\n";
    };
    stream << "\n*** Dump _aRCBodyPtrArray[] isPlant =" << restingMode << "\n\n**** **** e/f KE = 0.0\n\n";
    float total = 0.0f;
    for (std::size_t i = 0; i < _aRCBodyPtrArray.size(); ++i) {
        auto& body = *static_cast<ResponsiveCBody*>(_aRCBodyPtrArray[i]);
        const bool main = restingMode ? body._isPlanted != 0 : body.isHit() == 1 && !body._updatedAfterHit;
        stream << "\n******** RCBody[ " << i << "]\n";
        stream << "main branch bool =  " << main << "\n";
        stream << "_isPlanted, _isHit, _updatedAfterHit = " << body._isPlanted << " , " << body.isHit() << " , "
               << body._updatedAfterHit << "\n";
        QmPoint3 position;
        body.getVector(3, position);
        named("(POS)", position);
        named("_bVel", body.bVel());
        named("_bRVel", body.bRVel());
        named("_impBVel", body._impBVel);
        named("_impBRVel", body._impBRVel);
        stream << "_massReciprocal = " << body._massReciprocal << "\n";
        named("_moIReciprocal", body._moIReciprocal);
        if (!main)
            continue;
        // Energy is taken with the impulse changes already added to the velocities. A reciprocal
        // of nearly zero stands for an immovable mass or axis and adds nothing, which avoids
        // dividing by it. With mass reciprocal 0.01 and speed 3, linear is 100 * 9 = 900; one axis
        // with reciprocal 0.5 turning at 2 gives 8; the body adds 454.
        const QmPoint3 v = body.bVel() + body._impBVel;
        const QmPoint3 w = body.bRVel() + body._impBRVel;
        const float m = body._massReciprocal > 0.00001f ? 1.0f / body._massReciprocal : 0.0f;
        const float linear = m * (v * v);
        float angular = 0.0f;
        for (int axis = 0; axis < 3; ++axis) {
            const float r = Local::component(body._moIReciprocal, axis);
            const float wi = Local::component(w, axis);
            angular += (r > 0.00001f ? 1.0f / r : 0.0f) * wi * wi;
        }
        total += (linear + angular) * 0.5f;
        stream << "\n**** **** e/f KE after index " << i << " = " << total << "   dots = " << linear << " + " << angular
               << "\n\n";
    }
}

} // namespace VykCollision
