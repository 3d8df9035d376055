/*
 * Gathers texture stages into one pass and sends them to the device. The append methods check
 * stage and texture room and pass each accepted stage to Store, while SetStage writes a slot
 * directly and leaves the append and texture counts alone. Stages are borrowed pointers, so
 * whoever supplies them must keep them alive until Clear.
 */
#include "engine/render/qm_dx8_texture_pass.h"

#include <algorithm>
#include <cstdio>

#include "engine/render/qm_dx8_diagnostics.h"
#include "engine/render/qm_dx8_geometry_path.h"
#include "engine/render/qm_dx8_renderer.h"
#include "engine/render/qm_dx8_texture_data.h"

std::uint32_t QmDX8TexturePass::Apply(QmDX8Renderer* pkRenderer) {
    if (m_iStagesInUse <= 0) return PASS_EMPTY;
    const std::uint32_t uiUsed = std::uint32_t(m_iStagesInUse);
    for (std::uint32_t i = 0; i < uiUsed; ++i)
        if (m_apkStages[i]) m_apkStages[i]->Apply(pkRenderer);
    QmDX8DeviceStateCache& kStates = *pkRenderer->GetGeometryPath()->m_spStates;
    // Direct3D stops at the first disabled stage, so one is enough. With two stages used of four,
    // stage 2 is disabled and stages 2 and 3 get coordinate sets 2 and 3.
    if (uiUsed < ms_uiStagesInUse) {
        QmDX8StageSettings kOff;
        kOff.m_uiStage = uiUsed;
        kOff.Disable(pkRenderer);
    }
    for (std::uint32_t s = uiUsed; s < ms_uiStagesInUse; ++s) kStates.SetTextureStageState(s, D3DTSS_TEXCOORDINDEX, s);
    return 0;
}

int QmDX8TexturePass::ValidatePass(QmDX8Renderer* pkRenderer) {
    if (m_iStagesInUse <= 0) return -1;
    for (std::int32_t i = 0; i < m_iStagesInUse; ++i)
        if (m_apkStages[i]) m_apkStages[i]->Apply(pkRenderer);
    // ValidateDevice judges the state now on the device, so the stages had to be applied first.
    std::uint32_t uiPasses = 0;
    const HRESULT hr = pkRenderer->GetDevice()->ValidateDevice(&uiPasses);
    if (SUCCEEDED(hr)) return int(uiPasses);
    char acText[256];
    std::snprintf(acText, sizeof(acText), "QmDX8TexturePass::ValidatePass - %s (%d) - Error %s", m_acName,
                  int(m_uiPassNumber), QmDX8ResultName(hr));
    QmDX8Diagnostics::Error(acText);
    return -1;
}

void QmDX8TexturePass::SetStage(std::uint32_t uiIndex, QmDX8StageSettings* pkStage) {
    if (uiIndex >= MAX_STAGES) return;
    m_apkStages[uiIndex] = pkStage;
    // The count is the highest index plus one: index 2 in an empty pass gives 3, and the null
    // slots 0 and 1 are skipped by Apply.
    if (m_iStagesInUse <= std::int32_t(uiIndex)) m_iStagesInUse = std::int32_t(uiIndex) + 1;
}

void QmDX8TexturePass::GetFreeCounts(std::uint32_t& uiFreeStages, std::uint32_t& uiFreeTextures) const {
    const std::uint32_t uiUsed = m_iStagesInUse < 0 ? 0 : std::uint32_t(m_iStagesInUse);
    uiFreeStages = ms_uiStagesInUse > uiUsed ? ms_uiStagesInUse - uiUsed : 0;
    uiFreeTextures = ms_uiMaxSimultaneous > m_uiTextures ? ms_uiMaxSimultaneous - m_uiTextures : 0;
}

void QmDX8TexturePass::Store(QmDX8StageSettings* pkStage) {
    pkStage->m_uiStage = m_uiAppended;
    m_apkStages[m_uiAppended++] = pkStage;
    m_iStagesInUse = std::max(m_iStagesInUse, std::int32_t(m_uiAppended));
    // The texture must be set on the stage before it is appended, or it is not counted against the
    // limit.
    if (pkStage->m_spTexture) ++m_uiTextures;
}

bool QmDX8TexturePass::AppendStage(QmDX8StageSettings* pkStage) {
    // The stage array holds eight and the device may run fewer: a stage past either would be
    // written beyond the array or never run.
    if (!pkStage || m_uiAppended >= std::min(MAX_STAGES, ms_uiStagesInUse)) return false;
    // Later stages must read CURRENT to build on the result before them; the first keeps its own
    // arguments.
    if (m_uiAppended > 0) {
        pkStage->m_uiColorArg1 = pkStage->m_spTexture ? D3DTA_TEXTURE : D3DTA_DIFFUSE;
        pkStage->m_uiColorArg2 = D3DTA_CURRENT;
    }
    Store(pkStage);
    return true;
}

// Returns a mask: 1 for the first, 2 for the second, 3 for both. With room for one texture the
// first wins, and bOnlyBoth holds back only a second given without a first.
std::uint32_t QmDX8TexturePass::AppendStages(QmDX8StageSettings* pkFirst, QmDX8StageSettings* pkSecond,
                                             bool bOnlyBoth) {
    if (!HasTextureRoom(1)) return 0;
    if (pkFirst && pkSecond) {
        if (HasTextureRoom(2) && AppendStage(pkFirst)) return AppendStage(pkSecond) ? 3 : 1;
        return AppendStage(pkFirst) ? 1 : 0;
    }
    if (pkSecond) return !bOnlyBoth && AppendStage(pkSecond) ? 2 : 0;
    if (pkFirst) return AppendStage(pkFirst) ? 1 : 0;
    return 0;
}

// Returns a count, not a mask: 2 means both went in.
std::uint32_t QmDX8TexturePass::AppendStagePair(QmDX8StageSettings* pkFirst, QmDX8StageSettings* pkSecond) {
    if (!HasTextureRoom(1) || !AppendStage(pkFirst)) return 0;
    if (pkSecond && HasTextureRoom(1)) {
        pkSecond->m_uiColorArg2 = D3DTA_CURRENT;
        pkSecond->m_uiAlphaArg2 = D3DTA_CURRENT;
        if (AppendStage(pkSecond)) return 2;
    }
    return 1;
}

std::uint32_t QmDX8TexturePass::AppendStagesPreferSecond(QmDX8StageSettings* pkFirst, QmDX8StageSettings* pkSecond,
                                                         bool bOnlyBoth) {
    if (!HasTextureRoom(1)) return 0;
    if (pkFirst && pkSecond) {
        if (HasTextureRoom(2) && AppendStage(pkFirst)) return AppendStage(pkSecond) ? 3 : 1;
        // With one texture left the second goes in alone, giving 2.
        return AppendStage(pkSecond) ? 2 : 0;
    }
    if (pkSecond) return !bOnlyBoth && AppendStage(pkSecond) ? 2 : 0;
    if (pkFirst && !bOnlyBoth) return AppendStage(pkFirst) ? 1 : 0;
    return 0;
}

void QmDX8TexturePass::Clear() {
    m_uiAppended = 0;
    // At -1 Apply answers PASS_EMPTY.
    m_iStagesInUse = -1;
    m_uiTextures = 0;
    std::fill(std::begin(m_apkStages), std::end(m_apkStages), nullptr);
    m_spBlend = nullptr;
}
