// The streamable classes of the animation folder, entered in the class registry. The time
// controller base is abstract and registers nothing; the concrete controllers add theirs here.

#include "engine/scene/qm_engine_classes.h"

void QmRegisterAnimClasses() {}
