#pragma once
// The named container older sequence files use as their top object: the sequence name as its
// name, the text keys and the animated objects' names as extra data, and the keyframe
// controllers as its controller chain. Only created, streamed and compared; the sequence reader
// takes its parts apart.

#include "engine/scene/qm_object_net.h"

class QmSequenceStreamHelper : public QmObjectNET {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION
};
