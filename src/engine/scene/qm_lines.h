#pragma once
// QmLines: line segments between the vertices of a QmLinesData. Lines take part in the scene
// like any geometry but receive only lights from the effects in force (no projected lights or
// shadows, environment or fog maps).

#include <cstdint>

#include "engine/scene/qm_geometry.h"
#include "engine/scene/qm_lines_data.h"

class QmLines : public QmGeometry {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    // Builds the data from the arguments (ownership passes) and shares it.
    QmLines(std::uint16_t usVertices, QmPoint3* pkVertex, QmRGBA* pkColor, QmPoint2D* pkTexture, std::uint8_t* pucFlags);
    explicit QmLines(QmLinesData* pkData);
    QmLines();

    QmObject* MakeDuplicate() override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;
    void PushEffectState(QmDynamicEffectState* pkState) override;
    void DrawVisible(QmCamera* pkCamera) override;

    QmLinesData* LinesData() const { return static_cast<QmLinesData*>(m_spModelData.Get()); }

protected:
    const QmTypeRecord& ModelDataRecord() const override;
};

// The effect state lights-only geometry (lines, particles) receives: the state itself when it
// holds no texture effect, else a new state with its lights alone; shared through the last
// effect state like every geometry's.
QmRef<QmDynamicEffectState> QmLightsOnlyEffectState(QmDynamicEffectState* pkState);
