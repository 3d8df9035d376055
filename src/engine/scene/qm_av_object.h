#pragma once
// QmAVObject: abstract base of everything that has a place in the scene (nodes, geometry,
// cameras, lights and texture effects).
//
// It carries a parent link (plain pointer; the parent holds the reference), local and world
// transforms, velocities, a world bound, a property list (held by reference, first node
// embedded), an optional model bounding volume with its world copy (owned), and a 16-bit flags
// word. After moving an object, run UpdateBranch; after changing properties or effect links,
// RebuildPropertyState or RebuildEffectState on the subtree.

#include <cstdint>

#include "engine/scene/qm_bound_sphere.h"
#include "engine/scene/qm_object_net.h"
#include "engine/scene/qm_plane.h"
#include "engine/scene/qm_property.h"
#include "engine/scene/qm_property_state.h"
#include "engine/scene/qm_ptr_list.h"
#include "engine/scene/qm_xform.h"

class QmBoundingVolume;
class QmCamera;
class QmNode;
struct QmCollisionEntry;
struct QmCollisionRecord;
class QmPickRequest;

class QmAVObject : public QmObjectNET {
    QM_DECLARE_TYPE_RECORD

public:
    enum PropagationMode { NONE = 0, USE_TRIANGLES = 1, USE_OBBS = 2, CONTINUE = 3 };

    // Flags word.
    static constexpr std::uint16_t APP_CULLED_MASK = 0x0001;
    static constexpr std::uint16_t PROPAGATE_MASK = 0x000E;
    static constexpr std::uint16_t PROPAGATE_SHIFT = 1;
    static constexpr std::uint16_t NEEDS_UPDATE_MASK = 0x0010;
    static constexpr std::uint16_t TRANSFORM_ANIMATED_MASK = 0x0020;
    static constexpr std::uint16_t PROPERTY_ANIMATED_MASK = 0x0040;
    static constexpr std::uint16_t RIGID_MASK = 0x0080;
    static constexpr std::uint16_t VISUAL_MASK = 0x0100;
    static constexpr std::uint16_t SUBCLASS_BIT_10 = 0x0400;
    static constexpr std::uint16_t SUBCLASS_BIT_11 = 0x0800;
    static constexpr std::uint16_t DEFAULT_FLAGS = 0x0084;

    using CollisionCallback = int (*)(QmCollisionRecord&);
    using PropertyList = QmPtrList<QmRef<QmProperty>>;

    QmAVObject();
    ~QmAVObject() override;

    // --- QmObject operations ---
    void LoadFromStream(QmStream& kStream) override;
    void LinkRefs(QmStream& kStream) override;
    bool RegisterForSave(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;

    // --- Scene-graph operations ---
    virtual void UpdateControllersAt(float fTime);
    virtual void StoreModelBound() {}
    virtual void ApplyTransform(const QmMatrix3x3& /*kRotate*/, const QmPoint3& /*kTranslate*/, bool /*bWithLocal*/) {}
    virtual void CreateWorldVertices() {}
    virtual void UpdateWorldVertices() {}
    virtual void DestroyWorldVertices() {}
    virtual void CreateWorldNormals() {}
    virtual void UpdateWorldNormals() {}
    virtual void DestroyWorldNormals() {}
    virtual QmAVObject* FindObjectByName(const char* pcName);
    virtual void ComputeUpdateFlags(bool& bNeedsUpdate, bool bParentTransformAnimated, bool& bRigid);
    virtual void BuildCollisionTree(int /*iLeafSize*/) {}
    virtual void DestroyCollisionTree() {}
    virtual void UpdateDown(float fTime, bool bUpdateControllers);
    virtual void UpdateAnimated(float fTime);
    virtual void UpdateAnimatedRigid(float fTime) { UpdateAnimated(fTime); }
    virtual bool HasWorldBound() const { return true; }
    virtual void PushPropertyState(QmPropertyState* /*pkState*/) {}
    virtual void PushEffectState(QmDynamicEffectState* /*pkState*/) {}
    virtual QmRef<QmPropertyState> GetPropertyState() const { return nullptr; }
    virtual QmRef<QmDynamicEffectState> GetEffectState() const { return nullptr; }
    virtual void DrawVisible(QmCamera* /*pkCamera*/) {}
    virtual void UpdateCollisionVolumes();
    virtual bool TestCollision(float /*fDt*/, QmCollisionEntry* /*pkA*/, QmCollisionEntry* /*pkB*/) { return false; }
    virtual int FindCollisions(float /*fDt*/, QmCollisionEntry* /*pkA*/, QmCollisionEntry* /*pkB*/) { return 0; }
    virtual bool Pick(const QmPoint3& /*kOrigin*/, const QmPoint3& /*kDir*/, QmPickRequest& /*kRequest*/) { return false; }
    virtual void RefitWorldBound() {}
    virtual void UpdateWorldTransform();

    // --- Accessors ---
    std::uint16_t GetFlags() const { return m_usFlags; }
    void SetFlags(std::uint16_t usFlags) { m_usFlags = usFlags; }
    bool GetAppCulled() const { return (m_usFlags & APP_CULLED_MASK) != 0; }
    void SetAppCulled(bool bCulled) { SetFlagBits(APP_CULLED_MASK, bCulled); }
    int GetCollisionPropagate() const { return (m_usFlags & PROPAGATE_MASK) >> PROPAGATE_SHIFT; }
    void SetCollisionPropagate(int iMode) {
        m_usFlags = static_cast<std::uint16_t>((m_usFlags & 0xFFF1) | (iMode << PROPAGATE_SHIFT));
    }
    QmNode* GetParent() const { return m_pkParent; }
    void SetParent(QmNode* pkNode);
    // Sets the parent link alone; for the parent's own child bookkeeping.
    void SetParentLink(QmNode* pkNode) { m_pkParent = pkNode; }

    const QmMatrix3x3& GetRotate() const { return m_kLocal.m_kRotate; }
    void SetRotate(const QmMatrix3x3& kRotate) { m_kLocal.m_kRotate = kRotate; }
    const QmPoint3& GetTranslate() const { return m_kLocal.m_kTranslate; }
    void SetTranslate(const QmPoint3& kTranslate) { m_kLocal.m_kTranslate = kTranslate; }
    float GetScale() const { return m_kLocal.m_fScale; }
    void SetScale(float fScale) { m_kLocal.m_fScale = fScale; }
    const QmXform& GetLocalTransform() const { return m_kLocal; }
    const QmPoint3& GetVelocity() const { return m_kLocalVelocity; }
    void SetVelocity(const QmPoint3& kVelocity) { m_kLocalVelocity = kVelocity; }

    const QmXform& GetWorldTransform() const { return m_kWorld; }
    const QmMatrix3x3& GetWorldRotate() const { return m_kWorld.m_kRotate; }
    const QmPoint3& GetWorldTranslate() const { return m_kWorld.m_kTranslate; }
    float GetWorldScale() const { return m_kWorld.m_fScale; }
    const QmPoint3& GetWorldVelocity() const { return m_kWorldVelocity; }
    const QmBoundSphere& GetWorldBound() const { return m_kWorldBound; }
    void SetWorldBound(const QmBoundSphere& kBound) { m_kWorldBound = kBound; }

    QmBoundingVolume* GetModelBoundingVolume() const { return m_pkModelABV; }
    QmBoundingVolume* GetWorldBoundingVolume() const { return m_pkWorldABV; }
    // Takes ownership; null removes both volumes.
    void SetModelBoundingVolume(QmBoundingVolume* pkVolume);

    CollisionCallback GetCollisionCallback() const { return m_pfnCollisionCallback; }
    void SetCollisionCallback(CollisionCallback pfnCallback) { m_pfnCollisionCallback = pfnCallback; }
    void* GetCollisionData() const { return m_pvSpare; }
    void SetCollisionData(void* pvData) { m_pvSpare = pvData; }

    // The sorting accumulators keep the camera's plane mask here (four 32-bit words).
    std::uint32_t* PlaneMaskStore() { return m_auiSavedPlaneMask; }

    // --- Properties ---
    void AddProperty(QmProperty* pkProperty);
    const PropertyList& GetPropertyList() const { return m_kProperties; }
    QmProperty* FindPropertyOfKind(int iKind) const;
    QmRef<QmProperty> DetachPropertyOfKind(int iKind);
    void DetachProperty(QmProperty* pkProperty);
    void DetachAllProperties() { m_kProperties.RemoveAll(); }

    // --- Updates and state ---
    void UpdateBranch(float fTime, bool bUpdateControllers);
    void RebuildPropertyState();
    void RebuildEffectState();
    QmRef<QmPropertyState> ComputePropertyState() const;
    QmRef<QmPropertyState> UpdatePropertyState(QmPropertyState* pkParentState, bool bCopy) const;

    // --- Culling, picking and collision leaves ---
    void CullAndDraw(QmCamera* pkCamera);
    bool RayHitsWorldBound(const QmPoint3& kOrigin, const QmPoint3& kDir) const;
    bool TestCollisionVolumes(float fDt, QmAVObject* pkOther);
    bool FindCollisionVolumes(float fDt, QmAVObject* pkOther, float* pfTime, QmPoint3* pkPoint, bool bWantNormals,
                              QmPoint3* pkNormalThis, QmPoint3* pkNormalOther);
    static bool NotifyCollision(QmCollisionRecord& kRecord);

    // The effect state geometry took last, so that equal effect states are shared (geometry
    // keeps it; RebuildEffectState clears it).
    static QmDynamicEffectState* LastEffectState();
    static void SetLastEffectState(QmDynamicEffectState* pkState);
    static void ClearLastEffectState();

    // The class-wide world-velocity switch; off by default and no caller turns it on.
    static bool WorldVelocitySwitch() { return ms_bWorldVelocity; }
    static void SetWorldVelocitySwitch(bool bOn) { ms_bWorldVelocity = bOn; }

protected:
    void CopyMembers(QmAVObject* pkClone) const;
    void SetFlagBits(std::uint16_t usMask, bool bSet) {
        m_usFlags = static_cast<std::uint16_t>(bSet ? (m_usFlags | usMask) : (m_usFlags & ~usMask));
    }
    bool GetFlagBits(std::uint16_t usMask) const { return (m_usFlags & usMask) != 0; }
    // Step 1 of the updates: animated properties' controllers, then the own controllers.
    void UpdateOwnControllers(float fTime, bool bPropertiesToo);
    bool AnyPropertyHasControllers() const;
    bool AnyControllerAnimatesTransform() const;
    void DeleteVolumes();
    void ReadModelVolume(QmStream& kStream, bool bPresent);
    void WriteModelVolume(QmStream& kStream) const;
    bool VolumesDiffer(const QmAVObject& kOther) const;
    void AppendVolumeDebugStrings(QmDebugStrings& kStrings) const;
    void CopyModelVolume(QmAVObject* pkClone) const;

    std::uint16_t m_usFlags = DEFAULT_FLAGS;
    QmNode* m_pkParent = nullptr;
    QmBoundSphere m_kWorldBound;
    QmXform m_kLocal;
    QmXform m_kWorld;
    QmPoint3 m_kLocalVelocity;
    QmBoundingVolume* m_pkModelABV = nullptr;
    QmPoint3 m_kWorldVelocity;
    QmBoundingVolume* m_pkWorldABV = nullptr;
    CollisionCallback m_pfnCollisionCallback = nullptr;
    void* m_pvSpare = nullptr;
    PropertyList m_kProperties;
    std::uint32_t m_auiSavedPlaneMask[4] = {0, 0, 0, 0};

private:
    static inline bool ms_bWorldVelocity = false;
};
