#pragma once
// Oriented-box tree over a triangle mesh: each interior node has two children and a box fitted
// to its triangles; each leaf holds one triangle. It serves the moving overlap test and the
// moving contact search between two meshes, and ray picks.
//
// Ownership: the tree owns its nodes. Leaves point into the caller's world-vertex array, which
// must outlive the tree and be kept current by the caller. World boxes follow the owner's
// transform lazily: a node recomputes its world box only when its stamp differs from the
// transform version it is asked for, so a still owner costs nothing after the first query.
// Scene-object specifics (world transforms, collision callbacks, pick records) come in through
// the query arguments, so the tree depends on no scene class.

#include <cstdint>

#include "engine/bounds/qm_collision_record.h"
#include "engine/bounds/qm_tree_box.h"
#include "engine/scene/qm_xform.h"

class QmBoxTree;

// Called for every leaf triangle a pick ray reaches (world corners); answers whether the ray
// hit the triangle (the callee records the hit).
using QmLeafPick = bool (*)(const QmPoint3& kQ0, const QmPoint3& kQ1, const QmPoint3& kQ2,
                            void* pvContext);

// What a contact search needs besides the two trees.
struct QmContactQuery {
    const QmXform* pkWorldA = nullptr;   // current world transform of tree A's owner
    const QmXform* pkWorldB = nullptr;
    std::uint32_t uiVersionA = 0;
    std::uint32_t uiVersionB = 0;
    QmCollisionRecord kTemplate;         // owners and objects; time, point, normals are filled
    QmContactSink pfnSink = nullptr;
    void* pvSinkContext = nullptr;
};

struct QmPickQuery {
    QmPoint3 kOrigin;
    QmPoint3 kDir;
    const QmXform* pkWorld = nullptr;
    std::uint32_t uiVersion = 0;
    QmLeafPick pfnLeaf = nullptr;
    void* pvContext = nullptr;
    bool* pbHit = nullptr;
};

class QmBoxTreeNode {
public:
    QmBoxTreeNode() = default;
    QmBoxTreeNode(const QmBoxTreeNode&) = delete;
    QmBoxTreeNode& operator=(const QmBoxTreeNode&) = delete;
    virtual ~QmBoxTreeNode();

    virtual bool IsLeaf() const { return false; }
    virtual bool TestOverlap(QmBoxTreeNode* pkOther, int iDepthA, int iDepthB);
    virtual int FindContacts(QmBoxTreeNode* pkOther, const QmContactQuery& kQuery, int iDepthA,
                             int iDepthB);
    virtual int Pick(const QmPickQuery& kQuery);

    bool CountsAsLeaf() const { return IsLeaf() || m_pkLeft == nullptr; }
    // Brings the world box up to date for a transform version.
    void UpdateWorld(const QmXform& kXform, std::uint32_t uiVersion);

    QmTreeBox m_kBox;
    QmBoxTreeNode* m_pkLeft = nullptr;
    QmBoxTreeNode* m_pkRight = nullptr;
    std::uint32_t m_uiStamp = 0;

protected:
    int ReportBoxContact(QmBoxTreeNode* pkOther, const QmContactQuery& kQuery);
};

class QmBoxTreeLeaf : public QmBoxTreeNode {
public:
    bool IsLeaf() const override { return true; }
    bool TestOverlap(QmBoxTreeNode* pkOther, int iDepthA, int iDepthB) override;
    int FindContacts(QmBoxTreeNode* pkOther, const QmContactQuery& kQuery, int iDepthA,
                     int iDepthB) override;
    int Pick(const QmPickQuery& kQuery) override;

    // Earliest contact of the two leaf triangles, each moving with its tree's velocity over
    // this leaf's tree time step.
    bool FirstTriangleContact(const QmBoxTreeLeaf& kOther, float* pfTime, QmPoint3* pkPoint) const;

    QmPoint3* m_apkVertex[3] = {nullptr, nullptr, nullptr};

private:
    int ReportTriangleContact(QmBoxTreeLeaf* pkOther, const QmContactQuery& kQuery);
};

class QmBoxTree {
public:
    // Builds the tree over uiTriangleCount triangles (three vertex indices each). The boxes are
    // fitted to the model vertices; leaves point into the world vertices. A range of triangles
    // whose index span (hi - lo) is below iLeafSize stays one box without children. An empty
    // mesh gives a tree without nodes that meets nothing.
    QmBoxTree(std::uint32_t uiTriangleCount, const std::uint16_t* pusIndices,
              const QmPoint3* pkModelVertices, QmPoint3* pkWorldVertices, int iLeafSize);
    QmBoxTree(const QmBoxTree&) = delete;
    QmBoxTree& operator=(const QmBoxTree&) = delete;
    virtual ~QmBoxTree();

    // Stores a different transform and bumps the version; an equal one changes nothing.
    void SetTransform(const QmXform& kWorld);
    // Moving overlap of this tree (A) against another over A's time step; false for itself.
    virtual bool TestOverlap(QmBoxTree* pkOther, int iDepthA, int iDepthB);
    // Moving contact search; every contact goes to the query's sink. 1 when the sink asked to
    // stop, else 0; 0 for itself. The query's versions are filled from the two trees.
    virtual int FindContacts(QmBoxTree* pkOther, QmContactQuery kQuery, int iDepthA, int iDepthB);
    // Ray pick in world space through the query's leaf callback; always 0.
    virtual int Pick(QmPickQuery kQuery);

    const QmBoxTreeNode* GetRoot() const { return m_pkRoot; }

    float m_fTimeStep = 0.0f;                 // s, the step of the owner's motion
    QmBoxTreeNode* m_pkRoot = nullptr;
    bool m_bTransformPending = false;
    QmPoint3 m_kVelocity;                     // owner's world velocity, world units / s
    QmXform m_kTransform;
    std::uint32_t m_uiTransformVersion = 0;
};

// Moving triangle contact pieces (exposed for their tests).
// Barycentric weights of x; false (weights untouched) for a triangle of no area.
bool QmBarycentric(const QmPoint3& p0, const QmPoint3& p1, const QmPoint3& p2, const QmPoint3& x,
                   QmPoint3* pkWeights);
bool QmSweptEdgePlane(const QmPoint3& n, const QmPoint3& v, float fDt, float c, const QmPoint3& p,
                      const QmPoint3& q, float* pfT1, QmPoint3* pkX1, float* pfT2, QmPoint3* pkX2);
bool QmSweptEdgeTriangle(const QmPoint3& p, const QmPoint3& q, const QmPoint3* const apkTri[3],
                         const QmPoint3& n, float c, const QmPoint3& v, float fDt, float* pfBest,
                         QmPoint3* pkBestPoint);
bool QmSweptTriangleEdges(const QmPoint3* const apkA[3], const QmPoint3* const apkB[3],
                          const QmPoint3& v, float fDt, float* pfBest, QmPoint3* pkBestPoint);
