/*
 * Keeps every constructed renderer in a process-wide list and passes notices about textures,
 * palettes and dying device-backed objects to the renderers on it. The constructor links a
 * renderer in and the destructor unlinks it, with nodes drawn from and returned to a free list.
 * The rest is the base behaviour of a renderer: it holds counted references to the current
 * accumulator, property state and effect state, forwards batch calls straight to the draw slots,
 * and swaps those three references around a deferred draw.
 */
#include "engine/scene/qm_renderer.h"

#include "engine/render/qm_source_cube_map.h"
#include "engine/scene/qm_accumulator.h"
#include "engine/scene/qm_geometry.h"

QM_IMPLEMENT_TYPE_RECORD(QmRenderer, QmObject)

// --- The live-renderer list --------------------------------------------------------------------
// A doubly linked list of plain renderer pointers whose nodes come from a free list refilled two
// at a time. Plain globals, constant-initialised, so destructors that notify renderers work at
// any time, static destruction included.

namespace {

// A free node uses only m_pkNext, as the link of the free list; a listed node uses all three
// fields.
struct ListNode {
    QmRenderer* m_pkItem;
    ListNode* m_pkNext;
    ListNode* m_pkPrev;
};

// Blocks own the nodes. A single node is never deleted, only its whole block at exit.
struct NodeBlock {
    NodeBlock* m_pkNextBlock;
    ListNode m_akNodes[2];
};

// Each node is either listed or free, so m_uiCount + m_uiFree stays twice the number of blocks.
// Three renderers, for example, need two blocks and leave one node free.
struct LiveList {
    ListNode* m_pkHead;
    ListNode* m_pkTail;
    ListNode* m_pkFree;
    NodeBlock* m_pkBlocks;
    std::uint32_t m_uiCount;
    std::uint32_t m_uiFree;

    ~LiveList() {
        // The node blocks go at exit; a renderer still listed then is no longer reachable.
        while (m_pkBlocks) {
            NodeBlock* pkNext = m_pkBlocks->m_pkNextBlock;
            delete m_pkBlocks;
            m_pkBlocks = pkNext;
        }
        // Renderers or data objects destroyed after this point find an empty list instead of
        // walking deleted nodes.
        m_pkHead = m_pkTail = m_pkFree = nullptr;
        m_uiCount = m_uiFree = 0;
    }
};

constinit LiveList g_kLive{nullptr, nullptr, nullptr, nullptr, 0, 0};

// The returned node still carries its old free-list link in m_pkNext, so the caller must set all
// its fields.
ListNode* TakeNode() {
    if (!g_kLive.m_pkFree) {
        NodeBlock* pkBlock = new NodeBlock{};
        pkBlock->m_pkNextBlock = g_kLive.m_pkBlocks;
        g_kLive.m_pkBlocks = pkBlock;
        pkBlock->m_akNodes[0].m_pkNext = &pkBlock->m_akNodes[1];
        pkBlock->m_akNodes[1].m_pkNext = nullptr;
        g_kLive.m_pkFree = &pkBlock->m_akNodes[0];
        g_kLive.m_uiFree += 2;
    }
    ListNode* pkNode = g_kLive.m_pkFree;
    g_kLive.m_pkFree = pkNode->m_pkNext;
    --g_kLive.m_uiFree;
    return pkNode;
}

// The node must already be unlinked from the live list, because its links are overwritten here.
// The cleared item also marks it as unused for ForEachLive, which stops at a node without one.
void GiveNode(ListNode* pkNode) {
    pkNode->m_pkItem = nullptr;
    pkNode->m_pkPrev = nullptr;
    pkNode->m_pkNext = g_kLive.m_pkFree;
    g_kLive.m_pkFree = pkNode;
    ++g_kLive.m_uiFree;
}

}  // namespace

template <class F>
void QmRenderer::ForEachLive(F&& f) {
    // The next node is taken before the call, so a renderer may leave the list meanwhile.
    for (ListNode* pkNode = g_kLive.m_pkHead; pkNode && pkNode->m_pkItem;) {
        ListNode* pkNext = pkNode->m_pkNext;
        f(pkNode->m_pkItem);
        pkNode = pkNext;
    }
}

QmRenderer::QmRenderer() {
    ListNode* pkNode = TakeNode();
    pkNode->m_pkItem = this;
    pkNode->m_pkNext = nullptr;
    // Appending at the tail keeps the list oldest first, the order in which notifications run.
    pkNode->m_pkPrev = g_kLive.m_pkTail;
    if (g_kLive.m_pkTail) {
        g_kLive.m_pkTail->m_pkNext = pkNode;
    } else {
        g_kLive.m_pkHead = pkNode;
    }
    g_kLive.m_pkTail = pkNode;
    ++g_kLive.m_uiCount;
}

QmRenderer::~QmRenderer() {
    for (ListNode* pkNode = g_kLive.m_pkHead; pkNode; pkNode = pkNode->m_pkNext) {
        if (pkNode->m_pkItem != this) continue;
        if (pkNode->m_pkPrev) {
            pkNode->m_pkPrev->m_pkNext = pkNode->m_pkNext;
        } else {
            g_kLive.m_pkHead = pkNode->m_pkNext;
        }
        if (pkNode->m_pkNext) {
            pkNode->m_pkNext->m_pkPrev = pkNode->m_pkPrev;
        } else {
            g_kLive.m_pkTail = pkNode->m_pkPrev;
        }
        --g_kLive.m_uiCount;
        GiveNode(pkNode);
        // GiveNode has redirected m_pkNext into the free list, so the walk must not go on from
        // this node.
        break;
    }
    // Released only after unlinking: an object that dies here may notify the live renderers, and
    // this partly destroyed one must no longer be among them.
    m_spAccumulator = nullptr;
    m_spPropertyState = nullptr;
    m_spEffectState = nullptr;
}

std::uint32_t QmRenderer::LiveCount() { return g_kLive.m_uiCount; }

QmRenderer* QmRenderer::LiveAt(std::uint32_t uiIndex) {
    for (ListNode* pkNode = g_kLive.m_pkHead; pkNode; pkNode = pkNode->m_pkNext) {
        // The index counts down as nodes pass: for 2 the tests see 2, 1, 0 and the third-oldest
        // renderer is returned.
        if (uiIndex-- == 0) return pkNode->m_pkItem;
    }
    return nullptr;
}

std::uint32_t QmRenderer::FreeNodeCount() { return g_kLive.m_uiFree; }

void QmRenderer::NotifyDropGeometryData(QmGeometryData* pkData) {
    ForEachLive([pkData](QmRenderer* pk) { pk->DropGeometryData(pkData); });
}
void QmRenderer::NotifyDropMaterialData(QmMaterialProperty* pkMaterial) {
    ForEachLive([pkMaterial](QmRenderer* pk) { pk->DropMaterialData(pkMaterial); });
}
void QmRenderer::NotifyDropEffectData(QmDynamicEffect* pkEffect) {
    ForEachLive([pkEffect](QmRenderer* pk) { pk->DropEffectData(pkEffect); });
}
void QmRenderer::NotifyDropSkinPartitionData(QmSkinPartition* pkPartition) {
    ForEachLive([pkPartition](QmRenderer* pk) { pk->DropSkinPartitionData(pkPartition); });
}
void QmRenderer::NotifyDropScreenTextureData(QmScreenTexture* pkTexture) {
    ForEachLive([pkTexture](QmRenderer* pk) { pk->DropScreenTextureData(pkTexture); });
}
void QmRenderer::NotifyDropScreenPolygonData(QmScreenPolygon* pkPolygon) {
    ForEachLive([pkPolygon](QmRenderer* pk) { pk->DropScreenPolygonData(pkPolygon); });
}
bool QmRenderer::PrepareSourceCubeMap(QmSourceCubeMap* pkCubeMap) {
    return pkCubeMap && pkCubeMap->GetRendererData() != nullptr;
}

// With no live renderer the result is true. Renderers listed before a refusal have already
// prepared the texture; later ones are not asked.
bool QmRenderer::NotifyPrepareTexture(QmSourceTexture* pkTexture) {
    for (std::uint32_t i = 0; i < LiveCount(); ++i) {
        QmRenderer* pkRenderer = LiveAt(i);
        if (pkRenderer && !pkRenderer->PrepareTexture(pkTexture)) return false;
    }
    return true;
}
void QmRenderer::NotifyPreparePalette(QmPalette* pkPalette) {
    ForEachLive([pkPalette](QmRenderer* pk) { pk->PreparePalette(pkPalette); });
}

// --- Base forms and non-virtual operations -----------------------------------------------------

void QmRenderer::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmObject::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmRenderer"));
}

void QmRenderer::SetBatchState(QmPropertyState* pkProperties, QmDynamicEffectState* pkEffects) {
    m_spPropertyState = pkProperties;
    m_spEffectState = pkEffects;
}

// The base does no batching: the shape is drawn at once, under whatever states SetBatchState or
// the setters left current.
void QmRenderer::BatchTriShape(QmTriShapeData* pkData, QmSkinInstance* pkSkin, const QmXform& kWorld,
                               const QmBoundSphere& kBound) {
    DrawTriShape(pkData, pkSkin, kWorld, kBound);
}

void QmRenderer::BatchTriStrips(QmTriStripsData* pkData, QmSkinInstance* pkSkin, const QmXform& kWorld,
                                const QmBoundSphere& kBound) {
    DrawTriStrips(pkData, pkSkin, kWorld, kBound);
}

void QmRenderer::SetAccumulator(QmAccumulator* pkAccumulator) { m_spAccumulator = pkAccumulator; }

bool QmRenderer::AccumulateObject(QmGeometry* pkGeometry) {
    return m_spAccumulator && m_spAccumulator->RegisterObject(pkGeometry);
}

void QmRenderer::DrawDeferred(QmCamera* pkCamera, QmGeometry* pkGeometry) {
    // These local references keep the accumulator and states alive while the members point
    // elsewhere, and allow them to be restored afterwards.
    QmRef<QmAccumulator> spAccumulator = m_spAccumulator;
    QmRef<QmPropertyState> spProperties = m_spPropertyState;
    QmRef<QmDynamicEffectState> spEffects = m_spEffectState;
    // Without an accumulator AccumulateObject returns false, so the geometry cannot be queued
    // again while it is being drawn.
    m_spAccumulator = nullptr;
    m_spEffectState = pkGeometry->GetEffectState();
    m_spPropertyState = pkGeometry->GetPropertyState();
    pkGeometry->DrawVisible(pkCamera);
    m_spPropertyState = spProperties;
    m_spEffectState = spEffects;
    m_spAccumulator = spAccumulator;
}

// On a 640 by 480 target, pixel (160, 120) gives fX 0.25 and fY 0.75; row 0 gives fY 1. Pixels
// outside the target are not clamped, and on failure fX and fY are left untouched.
bool QmRenderer::MapPixelToViewport(int iX, int iY, float& fX, float& fY) {
    const int iWidth = GetTargetWidth();
    const int iHeight = GetTargetHeight();
    if (iWidth == 0 || iHeight == 0) return false;
    fX = static_cast<float>(iX) / static_cast<float>(iWidth);
    fY = 1.0f - static_cast<float>(iY) / static_cast<float>(iHeight);
    return true;
}
