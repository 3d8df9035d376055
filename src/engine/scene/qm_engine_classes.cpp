// Every streamable engine class, entered once in the scene-file class registry (see the
// registration note in qm_stream_registry.cpp).

#include "engine/scene/qm_engine_classes.h"

#include "engine/scene/qm_ambient_light.h"
#include "engine/scene/qm_billboard_node.h"
#include "engine/scene/qm_bsp_node.h"
#include "engine/scene/qm_camera.h"
#include "engine/scene/qm_collision_switch.h"
#include "engine/scene/qm_directional_light.h"
#include "engine/scene/qm_extra_data.h"
#include "engine/scene/qm_flt_animation_node.h"
#include "engine/scene/qm_geometry_classes.h"
#include "engine/scene/qm_lod_node.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_point_light.h"
#include "engine/scene/qm_sort_adjust_node.h"
#include "engine/scene/qm_sound.h"
#include "engine/scene/qm_spot_light.h"
#include "engine/scene/qm_stream.h"
#include "engine/scene/qm_switch_node.h"
#include "engine/scene/qm_texture_effect.h"

// Pairs each class name with the function that creates an empty object of that class. The string
// and weight classes need entries of their own, because their LoadFromStream reads further data
// after the base part; a plain QmExtraData created in their place would leave that data unread and
// put the stream out of step.
void QmRegisterObjectModelClasses() {
    QmStream::AddCreateFunction("QmExtraData", QmExtraData::CreateObject);
    QmStream::AddCreateFunction("QmStringExtraData", QmStringExtraData::CreateObject);
    QmStream::AddCreateFunction("QmVertWeightsExtraData", QmVertWeightsExtraData::CreateObject);
}

void QmRegisterNodeClasses() {
    QmStream::AddCreateFunction("QmNode", QmNode::CreateObject);
    QmStream::AddCreateFunction("QmSwitchNode", QmSwitchNode::CreateObject);
    QmStream::AddCreateFunction("QmLODNode", QmLODNode::CreateObject);
    // Entered apart from QmSwitchNode, its base, because it reads one more value, the period,
    // after the switch node's data.
    QmStream::AddCreateFunction("QmFltAnimationNode", QmFltAnimationNode::CreateObject);
    QmStream::AddCreateFunction("QmBillboardNode", QmBillboardNode::CreateObject);
    QmStream::AddCreateFunction("QmBSPNode", QmBSPNode::CreateObject);
    QmStream::AddCreateFunction("QmSortAdjustNode", QmSortAdjustNode::CreateObject);
    QmStream::AddCreateFunction("QmCollisionSwitch", QmCollisionSwitch::CreateObject);
    QmStream::AddCreateFunction("QmCamera", QmCamera::CreateObject);
    // The lights and the texture effect are entered one by one. Their shared base QmDynamicEffect
    // has no entry: EffectKind is pure virtual there, so no object of that class can be created.
    QmStream::AddCreateFunction("QmAmbientLight", QmAmbientLight::CreateObject);
    QmStream::AddCreateFunction("QmDirectionalLight", QmDirectionalLight::CreateObject);
    QmStream::AddCreateFunction("QmPointLight", QmPointLight::CreateObject);
    QmStream::AddCreateFunction("QmSpotLight", QmSpotLight::CreateObject);
    QmStream::AddCreateFunction("QmTextureEffect", QmTextureEffect::CreateObject);
    QmStream::AddCreateFunction("QmSource", QmSource::CreateObject);
    QmStream::AddCreateFunction("QmListener", QmListener::CreateObject);
    QmStream::AddCreateFunction("QmSoundSystem", QmSoundSystem::CreateObject);
}

// Calls each topic's function in turn. A new topic has to be added here, or its classes stay out
// of the registry. The geometry and render-state functions are not declared in this file's own
// header; their declarations come in through the other includes.
void QmRegisterEngineClasses() {
    QmRegisterObjectModelClasses();
    QmRegisterNodeClasses();
    QmRegisterGeometryClasses();
    QmRegisterRenderStateClasses();
    QmRegisterAnimClasses();
    QmRegisterRenderClasses();
}
