#pragma once
// Dash-model node trees for the gauge tests, built in code with the names the model grammar
// gives: node("VYK_BAR_RPM", {node("VYK_RPM_SECTION_0_500", {...})}).

#include "engine/scene/qm_geometry.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_switch_node.h"
#include "engine/scene/qm_tri_shape.h"

#include <initializer_list>

namespace GaugeTree {

inline QmNode* named(QmNode* n, const char* name, std::initializer_list<QmAVObject*> children) {
    n->AssignName(name);
    for (QmAVObject* child : children)
        n->AddChild(child);
    return n;
}
inline QmNode* node(const char* name, std::initializer_list<QmAVObject*> children = {}) {
    return named(new QmNode(), name, children);
}
inline QmSwitchNode* switchNode(const char* name, std::initializer_list<QmAVObject*> children = {}) {
    auto* n = new QmSwitchNode();
    named(n, name, children);
    return n;
}
// A one-triangle shape: the needle's drawable.
inline QmGeometry* shape() {
    auto* v = new QmPoint3[3]{QmPoint3(0, 0, 0), QmPoint3(1, 0, 0), QmPoint3(0, 1, 0)};
    auto* i = new std::uint16_t[3]{0, 1, 2};
    return new QmTriShape(3, v, nullptr, nullptr, nullptr, 1, i);
}
// A node turned by `angle` about its y axis.
inline QmNode* turned(QmNode* n, float angle) {
    QmMatrix3x3 r;
    r.FromEulerAnglesXYZ(0.0f, angle, 0.0f);
    n->SetRotate(r);
    return n;
}

} // namespace GaugeTree
