#pragma once
// QmDX8LightTable and QmDX8MaterialTable: the engine's lights and materials in Direct3D 8's
// fixed-function pipeline.
//
// The light table turns the lights of the current effect state into D3DLIGHT8 records, enables
// them, sums the ambient lights into D3DRS_AMBIENT and derives D3DRS_LIGHTING and the material
// sources from the texturing and vertex-colour properties. The material table sets a material
// only when it changed. Records are rebuilt only when their engine object's revision changed;
// every render-state write goes through the renderer's QmDX8DeviceStateCache. Each engine light
// and material property keeps a pointer to its record (its renderer-data slot) until the record
// is dropped. Device calls are not checked.

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/scene/qm_property_state.h"
#include "engine/scene/qm_ref_object.h"
#include "platform/d3d8/d3d8.h"

class QmDX8DeviceStateCache;
class QmDynamicEffect;
class QmLight;
class QmMaterialProperty;
class QmTexturingProperty;
class QmVertexColorProperty;

class QmDX8MaterialTable : public QmRefObject {
public:
    struct Record {
        D3DMATERIAL8 m_kMaterial;
        std::uint32_t m_uiRevision = 0;
        bool m_bBuilt = false;
    };

    ~QmDX8MaterialTable() override;
    // True when the property's record was rebuilt.
    bool SetMaterial(QmMaterialProperty* pkMaterial);
    void SetDefaultMaterial();
    void ApplyMaterial(IDirect3DDevice8* pkDevice);
    void DropMaterialData(QmMaterialProperty* pkMaterial);
    // After a device reset the current material is sent again.
    void Reset() { m_bDirty = m_pkCurrent != nullptr; }
    const Record* GetCurrent() const { return m_pkCurrent; }

private:
    Record* m_pkCurrent = nullptr;
    // Properties holding a record of this table: the records go with the table, so a property
    // that outlives the renderer (the default material) never points at a freed record.
    std::unordered_set<QmMaterialProperty*> m_kOwners;
    bool m_bDirty = false;
};

class QmDX8LightTable : public QmRefObject {
public:
    struct Record {
        D3DLIGHT8 m_kLight;
        std::uint32_t m_uiRevision = 0;
        std::uint32_t m_uiIndex = 0;
    };

    QmDX8LightTable(QmDX8DeviceStateCache* pkStates, IDirect3DDevice8* pkDevice);
    ~QmDX8LightTable() override;

    void ResetState();
    // A frame begins: lights may have moved, so the next SetState applies them again.
    void OpenFrame() { m_spLastEffectState = nullptr; m_bHaveLast = false; }
    void SetState(QmDynamicEffectState* pkEffects, QmTexturingProperty* pkTexturing,
                  QmVertexColorProperty* pkVertexColor);
    void DisableAllLights();
    // The light is being destroyed: its record goes; the light itself is not touched.
    void RemoveLight(const QmDynamicEffect* pkLight);
    void PurgeLights();

    std::uint32_t ActiveCount() const { return static_cast<std::uint32_t>(m_kActive.size()); }
    std::uint32_t GetAmbient() const { return m_uiAmbient; }
    // The ambient sum's channel, 0..1 per light channel summed, as a byte: saturates at 255 so
    // that bright ambient light never wraps to dark.
    static std::uint32_t AmbientByte(float fSum);

private:
    void ResetRenderStates();
    void SetLighting(bool bOn);
    void ApplyLights(QmDynamicEffectState* pkEffects);
    // True when the record changed.
    static bool BuildRecord(QmLight* pkLight, Record& kRecord, bool bNew);

    std::unordered_map<QmLight*, Record*> m_kRecords;
    std::vector<QmLight*> m_kActive;  // enabled on the device, newest first
    IDirect3DDevice8* m_pkDevice;
    QmDX8DeviceStateCache* m_pkStates;  // the renderer's; outlives the table
    QmRef<QmDynamicEffectState> m_spLastEffectState;
    bool m_bLastLightingWanted = false;
    bool m_bHaveLast = false;
    bool m_bLightingOn = false;
    bool m_bLightingWanted = false;
    std::uint32_t m_uiLastSource = 0;
    std::uint32_t m_uiAmbient = 0;
};
