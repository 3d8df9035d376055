// The render-state classes of the scene-file class registry, and the default property of each
// kind, made during static initialisation and released once at process exit.

#include "engine/scene/qm_accumulator.h"
#include "engine/scene/qm_alpha_property.h"
#include "engine/scene/qm_flag_properties.h"
#include "engine/scene/qm_fog_property.h"
#include "engine/scene/qm_geometry_classes.h"
#include "engine/scene/qm_material_property.h"
#include "engine/scene/qm_renderer_specific_property.h"
#include "engine/scene/qm_stencil_property.h"
#include "engine/scene/qm_stream.h"
#include "engine/scene/qm_texturing_property.h"
#include "engine/scene/qm_vertex_color_property.h"
#include "engine/scene/qm_zbuffer_property.h"

namespace {

struct KindEntry {
    const char* pcName;
    QmStream::CreateFunction pfnCreate;
};

// In kind order: the index is the kind number.
const KindEntry PROPERTY_KINDS[QmProperty::MAX_TYPES] = {
    {"QmAlphaProperty", QmAlphaProperty::CreateObject},
    {"QmDitherProperty", QmDitherProperty::CreateObject},
    {"QmFogProperty", QmFogProperty::CreateObject},
    {"QmMaterialProperty", QmMaterialProperty::CreateObject},
    {"QmRendererSpecificProperty", QmRendererSpecificProperty::CreateObject},
    {"QmShadeProperty", QmShadeProperty::CreateObject},
    {"QmSpecularProperty", QmSpecularProperty::CreateObject},
    {"QmStencilProperty", QmStencilProperty::CreateObject},
    {"QmTexturingProperty", QmTexturingProperty::CreateObject},
    {"QmVertexColorProperty", QmVertexColorProperty::CreateObject},
    {"QmWireframeProperty", QmWireframeProperty::CreateObject},
    {"QmZBufferProperty", QmZBufferProperty::CreateObject},
};

// Installs the defaults before the entry point runs (this file is linked with the registry).
const bool g_bDefaultsInstalled = (QmInstallDefaultProperties(), true);

}  // namespace

void QmInstallDefaultProperties() {
    for (int iKind = 0; iKind < QmProperty::MAX_TYPES; ++iKind) {
        if (!QmProperty::DefaultInstance(iKind)) {
            QmProperty::SetDefaultInstance(iKind, static_cast<QmProperty*>(PROPERTY_KINDS[iKind].pfnCreate()));
        }
    }
}

void QmRegisterRenderStateClasses() {
    (void)g_bDefaultsInstalled;
    QmInstallDefaultProperties();
    for (const KindEntry& kEntry : PROPERTY_KINDS) QmStream::AddCreateFunction(kEntry.pcName, kEntry.pfnCreate);
    QmStream::AddCreateFunction("QmClusterAccumulator", QmClusterAccumulator::CreateObject);
    QmStream::AddCreateFunction("QmAlphaAccumulator", QmAlphaAccumulator::CreateObject);
}
