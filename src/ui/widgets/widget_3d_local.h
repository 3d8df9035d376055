#pragma once
// Helpers of the scene-graph implementations, shared by their source files.

#include "engine/scene/qm_node.h"

namespace VykUi {

// Adds the child under the parent unless it hangs there already.
inline void attach(QmNode* parent, QmAVObject* child) {
    if (parent != nullptr && child != nullptr && child->GetParent() != parent)
        parent->AddChild(child, true);
}

// Takes the child from under the parent when it hangs there.
inline void detach(QmNode* parent, QmAVObject* child) {
    if (parent != nullptr && child != nullptr && child->GetParent() == parent)
        parent->RemoveChild(child);
}

} // namespace VykUi
