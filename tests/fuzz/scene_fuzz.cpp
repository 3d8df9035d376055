// libFuzzer target for the scene-file reader: any bytes must load or be refused with a last
// error, never crash, overrun or leak; a loaded scene must survive an update, a copy and its
// comparison with the loaded scene, its debug dump, normals recomputed, picking with and without
// the box trees, culling by a camera, collision tests and contact searches against its moving
// copy (with and without a box-tree depth limit), and a save.

#include <cstddef>
#include <cstdint>

#include "engine/bounds/qm_collision_record.h"
#include "engine/scene/qm_av_object.h"
#include "engine/scene/qm_camera.h"
#include "engine/scene/qm_geometry.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_pick_request.h"
#include "engine/scene/qm_stream.h"

namespace {

// Normals recomputed over the whole subtree (on a copy: the loaded data stays as read).
void RecalculateNormals(QmAVObject* pkObject, int iDepth) {
    if (!pkObject || iDepth > 64) return;
    if (QmGeometry* pkGeometry = QmDynamicCast<QmGeometry>(pkObject)) pkGeometry->CalculateNormals();
    if (QmNode* pkNode = QmDynamicCast<QmNode>(pkObject)) {
        for (std::uint32_t i = 0; i < pkNode->GetArrayCount(); ++i) RecalculateNormals(pkNode->GetAt(i), iDepth + 1);
    }
}

void Pick(QmAVObject* pkObject, bool bTree) {
    const QmPoint3 kCentre = pkObject->GetWorldBound().m_kCenter;
    for (const QmPoint3& kDir : {QmPoint3(0, 0, -1), QmPoint3(0.6f, -0.8f, 0), QmPoint3(0.48f, 0.6f, 0.64f)}) {
        QmPickRequest kRequest;
        kRequest.m_bUseCollisionTree = bTree ? 1 : 0;
        kRequest.m_bWantNormal = 1;
        kRequest.m_bWantTexture = 1;
        kRequest.m_bWantColor = 1;
        pkObject->Pick(kCentre - kDir * 100.0f, kDir, kRequest);
    }
}

// Counts contacts and stops a search after a few hundred, so a dense mesh cannot stall a run.
int s_iContacts = 0;
int CountContact(QmCollisionRecord&) { return ++s_iContacts >= 256 ? 1 : 0; }

// Every object of the subtree collides in one mode.
void SetModes(QmAVObject* pkObject, int iMode, int iDepth) {
    if (!pkObject || iDepth > 64) return;
    pkObject->SetCollisionPropagate(iMode);
    if (QmNode* pkNode = QmDynamicCast<QmNode>(pkObject)) {
        for (std::uint32_t i = 0; i < pkNode->GetArrayCount(); ++i) SetModes(pkNode->GetAt(i), iMode, iDepth + 1);
    }
}

// The scene against its copy moving through it, both ways round, as the collision group asks.
void Collide(QmAVObject* pkObject, QmAVObject* pkCopy) {
    pkCopy->SetVelocity(QmPoint3(3, -1, 0.5f));
    pkCopy->UpdateDown(0.25f, true);
    pkObject->UpdateCollisionVolumes();
    pkCopy->UpdateCollisionVolumes();
    pkObject->SetCollisionCallback(CountContact);
    for (int iDepth : {-1, 2}) {
        QmCollisionEntry kA, kB;
        kA.m_pkOwner = kA.m_pkObject = pkObject;
        kB.m_pkOwner = kB.m_pkObject = pkCopy;
        kA.m_iMaxDepth = kB.m_iMaxDepth = iDepth;
        s_iContacts = 0;
        pkObject->TestCollision(0.5f, &kA, &kB);
        pkObject->FindCollisions(0.5f, &kA, &kB);
        s_iContacts = 0;
        pkCopy->TestCollision(0.5f, &kB, &kA);
        pkCopy->FindCollisions(0.5f, &kB, &kA);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pucData, std::size_t uiSize) {
    if (uiSize > 1u << 20) return 0;
    QmStream kStream;
    if (!kStream.LoadFromMemory(pucData, static_cast<std::uint32_t>(uiSize))) {
        // A refused file always says why.
        if (QmStream::LastErrorCode() == 0) __builtin_trap();
        return 0;
    }
    for (std::uint32_t i = 0; i < kStream.TopObjectCount(); ++i) {
        QmObject* pkTop = kStream.TopObjectAt(i);
        if (!pkTop) continue;
        QmDebugStrings kStrings;
        pkTop->AppendDebugStrings(kStrings);
        QmRef<QmObject> spCopy = pkTop->Duplicate();
        if (spCopy) pkTop->IsSameAs(spCopy);
        QmAVObject* pkObject = QmDynamicCast<QmAVObject>(pkTop);
        if (!pkObject || pkObject->GetParent()) continue;
        pkObject->UpdateDown(0.5f, true);
        Pick(pkObject, false);
        Pick(pkObject, true);
        QmRef<QmCamera> spCamera = new QmCamera;
        spCamera->UpdateDown(0.0f, true);
        pkObject->CullAndDraw(spCamera);
        if (QmAVObject* pkCopy = QmDynamicCast<QmAVObject>(spCopy.Get())) {
            RecalculateNormals(pkCopy, 0);
            pkCopy->UpdateDown(0.25f, true);
            Collide(pkObject, pkCopy);
            // Then with the modes the file gave replaced, so the box trees and the triangles
            // are searched whatever the file says.
            for (int iMode : {QmAVObject::USE_OBBS, QmAVObject::USE_TRIANGLES}) {
                SetModes(pkObject, iMode, 0);
                SetModes(pkCopy, iMode, 0);
                Collide(pkObject, pkCopy);
            }
        }
    }
    unsigned char* pucBuffer = nullptr;
    std::uint32_t uiSaved = 0;
    kStream.SaveToMemory(pucBuffer, uiSaved);
    delete[] pucBuffer;
    return 0;
}
