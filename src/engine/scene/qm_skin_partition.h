#pragma once
// QmSkinPartition: a skinned mesh cut into partitions that each use at most a given number of
// bones, so hardware that blends from a few bone matrices per draw can draw it. Each partition
// keeps its bones, the mesh vertices it uses (renumbered locally), their weights against its
// bones and its triangles (or, when loaded, strips). Made once per skin data by the renderer,
// kept on the skin data and saved with scene files.

#include <cstdint>

#include "engine/scene/qm_object.h"

class QmSkinData;
class QmTriBasedGeomData;

class QmSkinPartition : public QmObject {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    class Partition {
    public:
        Partition() = default;
        virtual ~Partition();
        Partition(const Partition&) = delete;
        Partition& operator=(const Partition&) = delete;

        // Number of indices in the index list (3 x triangles, or the strips' total).
        std::uint32_t IndexCount() const;

        std::uint16_t* m_pusBones = nullptr;          // skin-bone index of each partition bone
        float* m_pfWeights = nullptr;                 // vertexCount x bonesPerVertex
        std::uint16_t* m_pusVertexMap = nullptr;      // the mesh vertex of each partition vertex
        std::uint8_t* m_pucBonePalette = nullptr;     // partition-bone index of each weight, or null
        std::uint16_t* m_pusTriList = nullptr;        // partition-local indices
        std::uint16_t* m_pusStripLengths = nullptr;   // null for a triangle list
        std::uint16_t m_usVertices = 0;
        std::uint16_t m_usTriangles = 0;
        std::uint16_t m_usBones = 0;
        std::uint16_t m_usStrips = 0;
        std::uint16_t m_usBonesPerVertex = 0;
        void* m_pvRendererData = nullptr;
    };

    QmSkinPartition() = default;
    ~QmSkinPartition() override;

    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;

    // Fills this object from the mesh (any triangle data) and the skin; false, with no
    // partitions, when some vertex would keep no weight under the bone limit.
    bool MakePartitions(const QmTriBasedGeomData* pkMesh, const QmSkinData* pkSkin, std::uint8_t ucMaxBonesPerPartition,
                        std::uint8_t ucMaxBonesPerVertex);
    // Destroys the current array and takes the new one (new[]).
    void SetPartitions(std::uint32_t uiCount, Partition* pkPartitions);

    std::uint32_t GetPartitionCount() const { return m_uiPartitions; }
    Partition* GetPartitions() const { return m_pkPartitions; }

private:
    bool LoadPartition(QmStream& kStream, Partition& kPartition);

    std::uint32_t m_uiPartitions = 0;
    Partition* m_pkPartitions = nullptr;
};
