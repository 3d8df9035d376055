// The streamable classes of the animation folder, entered in the class registry. The abstract
// bases (time, float and morpher controllers) register nothing.

#include "engine/anim/qm_key_data.h"
#include "engine/anim/qm_keyframe_controller.h"
#include "engine/anim/qm_keyframe_manager.h"
#include "engine/anim/qm_morph.h"
#include "engine/anim/qm_particle_colliders.h"
#include "engine/anim/qm_particle_modifiers.h"
#include "engine/anim/qm_particle_system_controller.h"
#include "engine/anim/qm_property_controllers.h"
#include "engine/anim/qm_sequence.h"
#include "engine/anim/qm_sequence_stream_helper.h"
#include "engine/anim/qm_texture_controllers.h"
#include "engine/anim/qm_transform_controllers.h"
#include "engine/scene/qm_engine_classes.h"
#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmSequenceStreamHelper, QmObjectNET)
QM_IMPLEMENT_CREATE_FUNCTION(QmSequenceStreamHelper)

void QmRegisterAnimClasses() {
    // The key tables come first because key arrays are loaded through them. Their own source file
    // also fills them from a static initializer, so the rows are usually registered by now; each
    // row refuses a second registration, and the call then changes nothing. It matters when the
    // linker has left that initializer out, or when this function runs before it.
    QmKeyTables::RegisterAll();
    // Each entry pairs a class name with the function that makes an empty object of that class.
    // The name is a plain string which the compiler doesn't compare with the class beside it, so a
    // line copied for a new class needs both parts changed.
    QmStream::AddCreateFunction("QmFloatData", QmFloatData::CreateObject);
    QmStream::AddCreateFunction("QmPosData", QmPosData::CreateObject);
    QmStream::AddCreateFunction("QmColorData", QmColorData::CreateObject);
    QmStream::AddCreateFunction("QmUVData", QmUVData::CreateObject);
    QmStream::AddCreateFunction("QmVisData", QmVisData::CreateObject);
    QmStream::AddCreateFunction("QmKeyframeData", QmKeyframeData::CreateObject);
    QmStream::AddCreateFunction("QmKeyframeController", QmKeyframeController::CreateObject);
    QmStream::AddCreateFunction("QmAlphaController", QmAlphaController::CreateObject);
    QmStream::AddCreateFunction("QmRollController", QmRollController::CreateObject);
    QmStream::AddCreateFunction("QmLightColorController", QmLightColorController::CreateObject);
    QmStream::AddCreateFunction("QmMaterialColorController", QmMaterialColorController::CreateObject);
    QmStream::AddCreateFunction("QmVisController", QmVisController::CreateObject);
    QmStream::AddCreateFunction("QmFlipController", QmFlipController::CreateObject);
    QmStream::AddCreateFunction("QmUVController", QmUVController::CreateObject);
    QmStream::AddCreateFunction("QmLookAtController", QmLookAtController::CreateObject);
    QmStream::AddCreateFunction("QmPathController", QmPathController::CreateObject);
    QmStream::AddCreateFunction("QmMorphData", QmMorphData::CreateObject);
    QmStream::AddCreateFunction("QmGeomMorpherController", QmGeomMorpherController::CreateObject);
    // The one class here whose type record and create function are also defined in this source, by
    // the two macros above; the other classes are only entered.
    QmStream::AddCreateFunction("QmSequenceStreamHelper", QmSequenceStreamHelper::CreateObject);
    QmStream::AddCreateFunction("QmTextKeyExtraData", QmTextKeyExtraData::CreateObject);
    QmStream::AddCreateFunction("QmSequence", QmSequence::CreateObject);
    QmStream::AddCreateFunction("QmKeyframeManager", QmKeyframeManager::CreateObject);
    QmStream::AddCreateFunction("QmParticleSystemController", QmParticleSystemController::CreateObject);
    QmStream::AddCreateFunction("QmGravity", QmGravity::CreateObject);
    QmStream::AddCreateFunction("QmParticleBomb", QmParticleBomb::CreateObject);
    QmStream::AddCreateFunction("QmParticleColorModifier", QmParticleColorModifier::CreateObject);
    QmStream::AddCreateFunction("QmParticleGrowFade", QmParticleGrowFade::CreateObject);
    QmStream::AddCreateFunction("QmParticleRotation", QmParticleRotation::CreateObject);
    QmStream::AddCreateFunction("QmParticleMeshModifier", QmParticleMeshModifier::CreateObject);
    QmStream::AddCreateFunction("QmPlanarCollider", QmPlanarCollider::CreateObject);
    // The list is kept by hand. A new streamable class of this folder that gets no line here is
    // not entered by this function, even if it compiles and links.
    QmStream::AddCreateFunction("QmSphericalCollider", QmSphericalCollider::CreateObject);
}
