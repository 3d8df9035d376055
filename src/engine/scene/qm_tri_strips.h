#pragma once
// QmTriStrips: the scene-graph leaf that draws a QmTriStripsData (any number of indexed strips, the kind drawn with a skin); copies share the data.

#include <cstdint>

#include "engine/scene/qm_tri_based_geom.h"
#include "engine/scene/qm_tri_strips_data.h"

class QmTriStrips : public QmTriBasedGeom {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    // Builds the data from the arguments (ownership of the arrays passes) and shares it.
    QmTriStrips(std::uint16_t usVertices, QmPoint3* pkVertex, QmPoint3* pkNormal, QmRGBA* pkColor, QmPoint2D* pkTexture,
                std::uint16_t usTriangles, std::uint16_t usStrips, std::uint16_t* pusStripLengths, std::uint16_t* pusStripLists);
    explicit QmTriStrips(QmTriStripsData* pkData);
    QmTriStrips();

    QmObject* MakeDuplicate() override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;
    void BuildCollisionTree(int iLeafSize) override;
    void DrawVisible(QmCamera* pkCamera) override;
    void GetModelTriangle(std::uint16_t usTriangle, QmPoint3*& pkP0, QmPoint3*& pkP1, QmPoint3*& pkP2) override;
    void GetWorldTriangle(std::uint16_t usTriangle, QmPoint3*& pkP0, QmPoint3*& pkP1, QmPoint3*& pkP2) override;

    QmTriStripsData* StripsData() const { return static_cast<QmTriStripsData*>(m_spModelData.Get()); }

protected:
    const QmTypeRecord& ModelDataRecord() const override;

private:
    // The three vertex indices of triangle i in the given array.
    void TriangleIn(QmPoint3* pkArray, std::uint16_t usTriangle, QmPoint3*& pkP0, QmPoint3*& pkP1, QmPoint3*& pkP2);
};
