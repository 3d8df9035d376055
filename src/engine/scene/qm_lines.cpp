/*
 * Connects line geometry to its data block, its effect state and the renderer's line call.
 * PushEffectState runs the incoming state through QmLightsOnlyEffectState and keeps the result.
 * DrawVisible later passes the block with the world transform and bound to the renderer.
 */
#include "engine/scene/qm_lines.h"

#include "engine/scene/qm_renderer.h"

QM_IMPLEMENT_TYPE_RECORD(QmLines, QmGeometry)
QM_IMPLEMENT_CREATE_FUNCTION(QmLines)

QmRef<QmDynamicEffectState> QmLightsOnlyEffectState(QmDynamicEffectState* pkState) {
    if (!pkState) return nullptr;
    QmDynamicEffectState* pkLast = QmAVObject::LastEffectState();
    if (pkState->Equals(pkLast)) return pkLast;
    QmRef<QmDynamicEffectState> spResult = pkState;
    // One texture effect of these four kinds is enough to build a new state from the lights; the
    // incoming state itself is not modified.
    if (!pkState->ProjectedLights().IsEmpty() || !pkState->ProjectedShadows().IsEmpty() || pkState->EnvironmentMap() ||
        pkState->FogMap()) {
        spResult = new QmDynamicEffectState;
        for (QmDynamicEffect* pkLight : pkState->Lights()) spResult->Add(pkLight);
    }
    // Remembering the result lets the next call with an equal state return this same object.
    QmAVObject::SetLastEffectState(spResult);
    return spResult;
}

QmLines::QmLines(std::uint16_t usVertices, QmPoint3* pkVertex, QmRGBA* pkColor, QmPoint2D* pkTexture,
                 std::uint8_t* pucFlags)
    : QmGeometry(new QmLinesData(usVertices, pkVertex, pkColor, pkTexture, pucFlags)) {}

QmLines::QmLines(QmLinesData* pkData) : QmGeometry(pkData) {}

QmLines::QmLines() = default;

const QmTypeRecord& QmLines::ModelDataRecord() const { return QmLinesData::ms_kTypeRecord; }

QmObject* QmLines::MakeDuplicate() {
    QmLines* pkCopy = new QmLines;
    CopyMembers(pkCopy);
    return pkCopy;
}

void QmLines::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmGeometry::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmLines"));
}

void QmLines::PushEffectState(QmDynamicEffectState* pkState) { m_spEffectState = QmLightsOnlyEffectState(pkState); }

void QmLines::DrawVisible(QmCamera* pkCamera) {
    // A null result from BeginDraw means nothing is drawn.
    if (QmRenderer* pkRenderer = BeginDraw(pkCamera)) {
        pkRenderer->DrawLines(LinesData(), m_kWorld, m_kWorldBound);
    }
}
