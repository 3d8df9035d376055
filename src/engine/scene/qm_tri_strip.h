#pragma once
// QmTriStrip: the scene-graph leaf that draws a QmTriStripData (one triangle strip); copies share the data.

#include <cstdint>

#include "engine/scene/qm_tri_based_geom.h"
#include "engine/scene/qm_tri_strip_data.h"

class QmTriStrip : public QmTriBasedGeom {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    // Builds the data from the arguments (ownership of the arrays passes) and shares it.
    QmTriStrip(QmPoint3* pkVertex, QmPoint3* pkNormal, QmRGBA* pkColor, QmPoint2D* pkTexture, std::uint16_t usTriangles);
    explicit QmTriStrip(QmTriStripData* pkData);
    QmTriStrip();

    QmObject* MakeDuplicate() override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;
    void BuildCollisionTree(int iLeafSize) override;
    void DrawVisible(QmCamera* pkCamera) override;
    void GetModelTriangle(std::uint16_t usTriangle, QmPoint3*& pkP0, QmPoint3*& pkP1, QmPoint3*& pkP2) override;
    void GetWorldTriangle(std::uint16_t usTriangle, QmPoint3*& pkP0, QmPoint3*& pkP1, QmPoint3*& pkP2) override;

    QmTriStripData* StripData() const { return static_cast<QmTriStripData*>(m_spModelData.Get()); }

protected:
    const QmTypeRecord& ModelDataRecord() const override;

private:
    // The three vertex indices of triangle i in the given array.
    void TriangleIn(QmPoint3* pkArray, std::uint16_t usTriangle, QmPoint3*& pkP0, QmPoint3*& pkP1, QmPoint3*& pkP2);
};
