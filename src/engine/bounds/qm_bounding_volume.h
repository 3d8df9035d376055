#pragma once
// Engine bounding volumes and their collision tests.
//
// A bounding volume is a small solid attached to a scene object: a model volume in the object's
// frame and a world volume moved by its world transform. Six kinds exist (sphere, box, capsule,
// lozenge, union, half-space, ids 0-5). Volumes are plain heap objects owned by exactly one
// holder (a scene object, a union, or a local) and deleted through the virtual destructor.
//
// Pair questions go through one process-wide routine table: TestIntersect / FindIntersect pick
// the cell (kind A, kind B), or the swapped cell with swapped arguments; TestTriangle /
// FindTriangle pick the entry of the volume's kind. The table is filled with every routine of
// this folder the first time it is consulted; a pair with no routine in either cell answers
// false. Every motion is a constant velocity over [0, dt]; a find gives the first contact time,
// a world contact point at that time and, when asked, one unit normal per side pointing
// towards the other (zero when undefined). Nothing throws; all runs on the main thread.

#include <string>
#include <vector>

#include "engine/scene/qm_point3.h"

class QmBoundSphere;
class QmStream;
class QmXform;

class QmBoundingVolume {
public:
    enum Kind { SPHERE_BV = 0, BOX_BV = 1, CAPSULE_BV = 2, LOZENGE_BV = 3, UNION_BV = 4,
                HALFSPACE_BV = 5, KIND_COUNT = 6 };

    using DebugStrings = std::vector<std::string>;

    QmBoundingVolume() = default;
    QmBoundingVolume(const QmBoundingVolume&) = delete;
    QmBoundingVolume& operator=(const QmBoundingVolume&) = delete;
    virtual ~QmBoundingVolume() = default;

    // Reads the kind's fields (the kind id was read by CreateFromStream); false on a short or
    // damaged stream.
    virtual bool LoadBody(QmStream& kStream);
    // Writes the kind id as a u32, then the kind's fields.
    virtual bool SaveBody(QmStream& kStream) const;
    virtual int TypeId() const { return -1; }
    // For a union: the child that answered its last positive test; 0 for every other kind.
    virtual unsigned int LastHitIndex() const { return 0; }
    // This becomes kModel (a volume of the same kind) moved by the transform.
    virtual void TransformFrom(const QmBoundingVolume& kModel, const QmXform& kXform) = 0;
    virtual QmBoundingVolume* CreateDefault() const = 0;
    virtual QmBoundingVolume* Duplicate() const = 0;
    // Copies the fields of a volume of the same kind (a union refuses other kinds).
    virtual void CopyFrom(const QmBoundingVolume& kOther) = 0;
    virtual bool Equals(const QmBoundingVolume& kOther) const = 0;
    bool Differs(const QmBoundingVolume& kOther) const { return !Equals(kOther); }
    // True when every number of the volume is finite; the pair routines answer false otherwise.
    virtual bool IsFinite() const = 0;
    virtual void AppendDebugStrings(const char* pcLabel, DebugStrings& kLines) const = 0;

    // --- Routine table ---
    using TestRoutine = bool (*)(const QmBoundingVolume& kA, const QmPoint3& kVA, float fDt,
                                 const QmBoundingVolume& kB, const QmPoint3& kVB);
    using FindRoutine = bool (*)(const QmBoundingVolume& kA, const QmPoint3& kVA, float fDt,
                                 const QmBoundingVolume& kB, const QmPoint3& kVB, float* pfTime,
                                 QmPoint3* pkPoint, bool bWantNormals, QmPoint3* pkNormalA,
                                 QmPoint3* pkNormalB);
    using TriangleTestRoutine = bool (*)(const QmBoundingVolume& kV, const QmPoint3& kVV, float fDt,
                                         const QmPoint3& kP0, const QmPoint3& kP1,
                                         const QmPoint3& kP2, const QmPoint3& kVT);
    using TriangleFindRoutine = bool (*)(const QmBoundingVolume& kV, const QmPoint3& kVV, float fDt,
                                         const QmPoint3& kP0, const QmPoint3& kP1,
                                         const QmPoint3& kP2, const QmPoint3& kVT, float* pfTime,
                                         QmPoint3* pkPoint, bool bWantNormals,
                                         QmPoint3* pkNormalV, QmPoint3* pkNormalT);
    using CreateRoutine = QmBoundingVolume* (*)(QmStream& kStream);
    using FromBoundSphereHook = QmBoundingVolume* (*)(const QmPoint3& kCenter, float fRadius);
    using FitToPointsHook = QmBoundingVolume* (*)(unsigned short usCount, const QmPoint3* pkPoints);

    struct RoutineTable {
        CreateRoutine apfnCreate[KIND_COUNT] = {};
        TestRoutine apfnTest[KIND_COUNT * KIND_COUNT] = {};
        FindRoutine apfnFind[KIND_COUNT * KIND_COUNT] = {};
        TriangleTestRoutine apfnTriangleTest[KIND_COUNT] = {};
        TriangleFindRoutine apfnTriangleFind[KIND_COUNT] = {};
        FromBoundSphereHook pfnFromBoundSphere = nullptr;
        FitToPointsHook pfnFitToPoints = nullptr;
    };
    // The process-wide table, filled on first use with every routine of the volume kinds.
    static RoutineTable& Routines();

    // Once-per-process registration of each kind's stream-create routine: 1 the first time,
    // 0 afterwards.
    static int RegisterSphere();
    static int RegisterBox();
    static int RegisterCapsule();
    static int RegisterLozenge();
    static int RegisterUnion();
    static int RegisterHalfSpace();

    // Reads a u32 kind id and the volume; null (and nothing more read) for an unknown id.
    static QmBoundingVolume* CreateFromStream(QmStream& kStream);

    static bool TestIntersect(const QmBoundingVolume& kA, const QmPoint3& kVA, float fDt,
                              const QmBoundingVolume& kB, const QmPoint3& kVB);
    static bool FindIntersect(const QmBoundingVolume& kA, const QmPoint3& kVA, float fDt,
                              const QmBoundingVolume& kB, const QmPoint3& kVB, float* pfTime,
                              QmPoint3* pkPoint, bool bWantNormals, QmPoint3* pkNormalA,
                              QmPoint3* pkNormalB);
    static bool TestTriangle(const QmBoundingVolume& kV, const QmPoint3& kVV, float fDt,
                             const QmPoint3& kP0, const QmPoint3& kP1, const QmPoint3& kP2,
                             const QmPoint3& kVT);
    static bool FindTriangle(const QmBoundingVolume& kV, const QmPoint3& kVV, float fDt,
                             const QmPoint3& kP0, const QmPoint3& kP1, const QmPoint3& kP2,
                             const QmPoint3& kVT, float* pfTime, QmPoint3* pkPoint,
                             bool bWantNormals, QmPoint3* pkNormalV, QmPoint3* pkNormalT);
    // Through the optional hooks; null when the hook is absent.
    static QmBoundingVolume* FromBoundSphere(const QmBoundSphere& kBound);
    static QmBoundingVolume* FitToPoints(unsigned short usCount, const QmPoint3* pkPoints);

    // Deepest union nesting read from a stream; deeper data is refused as damaged.
    static constexpr int kMaxStreamNesting = 32;
};
