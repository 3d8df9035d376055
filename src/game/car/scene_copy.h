#pragma once
// A deep copy of a model that keeps its objects' names exactly: the car's parts, its locators
// and the driver's arms are found by name in the copy.

#include "engine/scene/qm_object.h"
#include "engine/scene/qm_object_net.h"

namespace VykVORNX {

inline QmRef<QmObject> copyWithNames(QmObject* model) {
    const int mode = QmObjectNET::CopyMode();
    QmObjectNET::SetCopyMode(QmObjectNET::COPY_EXACT);
    QmRef<QmObject> copy = model->Duplicate();
    QmObjectNET::SetCopyMode(mode);
    return copy;
}

} // namespace VykVORNX
