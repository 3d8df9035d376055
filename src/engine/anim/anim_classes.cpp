// The streamable classes of the animation folder, entered in the class registry. The time
// controller base is abstract and registers nothing.

#include "engine/anim/qm_key_data.h"
#include "engine/anim/qm_keyframe_controller.h"
#include "engine/scene/qm_engine_classes.h"
#include "engine/scene/qm_stream.h"

void QmRegisterAnimClasses() {
    QmKeyTables::RegisterAll();
    QmStream::AddCreateFunction("QmFloatData", QmFloatData::CreateObject);
    QmStream::AddCreateFunction("QmPosData", QmPosData::CreateObject);
    QmStream::AddCreateFunction("QmColorData", QmColorData::CreateObject);
    QmStream::AddCreateFunction("QmUVData", QmUVData::CreateObject);
    QmStream::AddCreateFunction("QmVisData", QmVisData::CreateObject);
    QmStream::AddCreateFunction("QmKeyframeData", QmKeyframeData::CreateObject);
    QmStream::AddCreateFunction("QmKeyframeController", QmKeyframeController::CreateObject);
}
