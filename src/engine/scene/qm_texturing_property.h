#pragma once
// QmTexturingProperty (kind 8): the textures a piece of geometry is drawn with and how the base
// texture combines with the lit colour. Maps sit at fixed indices: 0 base, 1 dark, 2 detail,
// 3 gloss, 4 glow, 5 bump (always a LumaBumpMap), 6 and up decals; any index may be empty.
// The property owns its maps; maps share texture objects by reference.

#include <cstdint>
#include <string>

#include "engine/render/qm_texture.h"
#include "engine/scene/qm_property.h"
#include "engine/scene/qm_tarray.h"

class QmPixelData;

class QmTexturingProperty : public QmProperty {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    enum ApplyMode { APPLY_REPLACE = 0, APPLY_DECAL, APPLY_MODULATE, APPLY_HILIGHT, APPLY_HILIGHT2, APPLY_MAX_MODES };
    enum ClampMode { CLAMP_S_CLAMP_T = 0, CLAMP_S_WRAP_T, WRAP_S_CLAMP_T, WRAP_S_WRAP_T, CLAMP_MAX_MODES };
    enum FilterMode {
        FILTER_NEAREST = 0, FILTER_BILERP, FILTER_TRILERP, FILTER_NEAREST_MIPNEAREST, FILTER_NEAREST_MIPLERP,
        FILTER_BILERP_MIPNEAREST, FILTER_MAX_MODES
    };
    enum MapIndex { BASE_INDEX = 0, DARK_INDEX, DETAIL_INDEX, GLOSS_INDEX, GLOW_INDEX, BUMP_INDEX, DECAL_BASE };

    class Map {
    public:
        Map() = default;
        Map(QmTexture* pkTexture, std::uint32_t uiClamp, std::uint32_t uiFilter, std::uint32_t uiTexCoord)
            : m_spTexture(pkTexture), m_uiClamp(uiClamp), m_uiFilter(uiFilter), m_uiTexCoord(uiTexCoord) {}
        virtual ~Map() = default;
        Map(const Map&) = delete;
        Map& operator=(const Map&) = delete;

        virtual void Load(QmStream& kStream);
        virtual void Save(QmStream& kStream) const;
        // A new map of the same class with the same members (the texture shared).
        virtual Map* Clone() const;
        bool SameMembers(const Map& kOther) const;
        void AppendDebugStrings(QmDebugStrings& kStrings) const;

        QmRef<QmTexture> m_spTexture;
        std::uint32_t m_uiClamp = WRAP_S_WRAP_T;
        std::uint32_t m_uiFilter = FILTER_NEAREST;
        std::uint32_t m_uiTexCoord = 0;  // the geometry's texture-coordinate set
        std::int16_t m_sL = 0;
        std::int16_t m_sK = -75;
        std::uint8_t m_ucFlagA = 0;
        std::uint8_t m_ucFlagB = 0;

    protected:
        void CopyInto(Map& kCopy) const;
    };

    class LumaBumpMap : public Map {
    public:
        LumaBumpMap() = default;
        void Load(QmStream& kStream) override;
        void Save(QmStream& kStream) const override;
        void SaveBumpValues(QmStream& kStream) const;
        Map* Clone() const override;
        bool SameBump(const LumaBumpMap& kOther) const;

        float m_fLumaScale = 1.0f;
        float m_fLumaOffset = 0.0f;
        float m_fBumpMat00 = 0.5f;
        float m_fBumpMat01 = 0.0f;
        float m_fBumpMat10 = 0.0f;
        float m_fBumpMat11 = 0.5f;
    };

    QmTexturingProperty();
    // A base map on a source texture made from the image file.
    explicit QmTexturingProperty(const char* pcImageFile);
    // A base map on a source texture made from the pixel data.
    explicit QmTexturingProperty(QmPixelData* pkPixelData);
    ~QmTexturingProperty() override;

    QmObject* MakeDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void LinkRefs(QmStream& kStream) override;
    bool RegisterForSave(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;
    int PropertyKind() const override { return TEXTURING; }

    std::uint32_t GetApplyMode() const { return m_uiApplyMode; }
    void SetApplyMode(std::uint32_t uiMode) { m_uiApplyMode = uiMode; }
    Map* GetMap(std::uint32_t uiIndex) const { return m_kMaps.ItemAt(uiIndex); }
    // Takes ownership; the map it replaces is deleted; the array grows as needed.
    void SetMap(std::uint32_t uiIndex, Map* pkMap);
    std::uint32_t GetMapCount() const { return m_kMaps.UsedTop(); }
    std::uint32_t GetDecalCount() const { return m_uiDecalCount; }
    bool HasExtraMaps() const;

    static std::string MakeClampModeLine(const char* pcName, std::uint32_t uiMode);
    static std::string MakeFilterModeLine(const char* pcName, std::uint32_t uiMode);
    static std::string MakeApplyModeLine(const char* pcName, std::uint32_t uiMode);

private:
    void PutMap(std::uint32_t uiIndex, Map* pkMap);
    void DeleteMapsFrom(std::uint32_t uiIndex);

    std::uint32_t m_uiApplyMode = APPLY_MODULATE;
    QmTArray<Map*> m_kMaps{7, 1};
    std::uint32_t m_uiDecalCount = 0;
};
