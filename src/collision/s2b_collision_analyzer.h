#pragma once
// The analyzer the collision subsystem steps once per tick: it owns the static scene with its
// broad-phase grid, two collision groups and the 20 x 20 contact impulse system, and lists the
// registered bodies by kind (1 non-responsive, 2 active responsive, 3 responsive without a class
// of its own). Each tick it resolves one simulation step in time order: the earliest contact of
// all responsive bodies, the bodies that collide then advanced to it, their impulses solved
// together (with restitution, friction stick rows and an energy cap), the rest of the step
// integrated, repeated until no contact is left; then every body settles on its resting contacts.
//
// It owns its groups, grid, matrix and scene-object records; it lists bodies and contacts it does
// not own. createS2BCollisionAnalyzer makes one; the race adds it to the collision subsystem and
// removes it before deleting it. Nothing is thrown; analyze does nothing without a running clock.

#include "collision/collision_analyzer.h"
#include "collision/collision_group.h"
#include "collision/contact_record.h"
#include "collision/grid.h"
#include "engine/scene/qm_av_object.h"

#include <memory>
#include <ostream>
#include <vector>

namespace VykTime {
class Clock;
}

namespace VykCollision {

class ResponsiveCBody;

// The owner record of the triangles of a scene object (a start or timing line).
struct SceneObjectRecord : CollisionTriangleOwner {
    QmAVObject* object = nullptr;
};

class S2BCollisionAnalyzer : public CollisionAnalyzer {
public:
    static constexpr int kSystemSize = 20;       // rows of the contact impulse system
    static constexpr int kMaxSystemContacts = 19; // contacts of one solve (room for a stick row)
    static constexpr float kCellSize = 100.0f;   // ft, broad-phase grid cells

    S2BCollisionAnalyzer();
    ~S2BCollisionAnalyzer() override;

    static S2BCollisionAnalyzer* analyzerAt(int index);
    static int liveCount();
    int getAnalyzerIndex() const { return _analyzerIndex; }

    // The ground query the track and the cars make through the subsystem's analyzer list.
    bool getGroundHeight(float& outHeight, const QmPoint3& point, int mode) override;
    // Triangles whose x-y projection comes within radius of (x, y); nothing before a grid exists.
    void queryGrid(float x, float y, float radius, std::vector<CollisionTriangle*>& results, int& resultCount);
    void setStaticScene(QmAVObject* scene);
    void addStaticScene(QmAVObject* part, bool alsoGround);
    void removeStaticScene(QmAVObject* part, bool alsoGround);
    void refreshSceneObject(QmAVObject* object);
    bool addSceneObject(QmAVObject* object, short kind);
    void clearSceneObjects();

    void analyze() override;
    void addBody(CollisionBody* body) override;
    void removeBody(CollisionBody* body) override;
    float getStepLength() const override { return _dt; }

    void setClock(VykTime::Clock* clock) override { _clock = clock; }
    VykTime::Clock* getClock() const { return _clock; }
    int bodyCount(int kind) const;
    CollisionBody* bodyAt(int kind, int index) const;
    void classifyContact(ContactRecord& contact) const;
    void dumpBodies(std::ostream& stream, bool restingMode) const;

    Detection::Grid* getGrid() const { return _grid.get(); }
    Detection::CollisionGroup& collisionGroup() { return *_collisionGroup; }
    Detection::CollisionGroup& groundGroup() { return *_groundGroup; }
    int getPhase() const { return _phase; }

    // The contact impulse solve (contact_impulse.cpp) over the first _contactCount contacts.
    void solveImpulses(bool impactMode, float fraction);
    void appendContact(ContactRecord* contact);
    void clearContacts() { _contactCount = 0; }

    int _pendingContacts = 0;
    float _earliestFraction = 1.0f;
    int _earliestCount = 0;
    std::vector<ResponsiveCBody*> _aEarliestBodyPtrArray;

private:
    struct Solve;
    void resolveCollisions();
    std::vector<CollisionBody*>* listOf(int kind);
    template <class Visit>
    void forEachResponsive(Visit&& visit);

    float _dt = 1.0f / 60.0f;
    VykTime::Clock* _clock = nullptr;
    int _analyzerIndex = -1;
    int _sceneObjectCount = 0;
    std::unique_ptr<Detection::CollisionGroup> _collisionGroup;
    std::unique_ptr<Detection::CollisionGroup> _groundGroup;
    float _matrixStorage[kSystemSize][kSystemSize] = {};
    float* _systemMatrix[kSystemSize] = {};
    float _systemRhs[kSystemSize] = {};
    std::vector<CollisionBody*> _aRCBodyPtrArray;
    std::vector<CollisionBody*> _aKind3BodyPtrArray;
    std::vector<CollisionBody*> _aNRCBodyPtrArray;
    std::vector<ContactRecord*> _aContactPtrArray;
    std::vector<std::unique_ptr<SceneObjectRecord>> _aSceneObjectPtrArray;
    QmRef<QmAVObject> _staticScene;
    std::unique_ptr<Detection::Grid> _grid;
    int _contactCount = 0;
    int _phase = 0;  // 0 idle, 1 resolving, 2 settling
};

CollisionAnalyzer* createS2BCollisionAnalyzer();

} // namespace VykCollision
