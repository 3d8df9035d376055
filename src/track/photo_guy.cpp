/*
 * Loads the photographer's actor on construction and, once its sequences are there, clears the
 * model's controllers before starting sequence 0 at a random offset.
 */
#include "track/photo_guy.h"

#include "core/math/pseudo_random_number.h"
#include "engine/anim/qm_sequence.h"

namespace VykVORNX {

QM_IMPLEMENT_TYPE_RECORD(PhotoGuy, VykQm::QmActor)

PhotoGuy::PhotoGuy() { load(kActorFile, "PhotoGuy"); }

void PhotoGuy::onSequencesLoaded() {
    // Only the actor's sequences drive the model.
    resetControllers(getModel());
    targetId = 0;
    activateSequenceNow(0);
    if (QmSequence* current = getCurrentSequence())
        current->m_fOffset = VykMath::randomUnit() * kMaxStartOffset;
}

} // namespace VykVORNX
