/*
 * Edits and measures loaded scene trees through the depth-first walk, and steps a separate
 * iterator over the same order. Property removal and vertex measurement run once per visited
 * object, while regrouping under an effect works from a list the caller gives. The two setters
 * change one object per call and leave descending to their caller.
 */
#include "graphics/qm_object_walk.h"

#include "core/error.h"
#include "engine/scene/qm_geometry.h"
#include "engine/scene/qm_geometry_data.h"
#include "engine/scene/qm_property.h"
#include "engine/scene/qm_texturing_property.h"

namespace VykQm {

namespace {
constexpr float kLargestFloat = 3.4028235e38f;  // start of a minimum search
}

void throwStackExceeded() { throw VykError::Error("Stack exceeded the maximum size!", "QmObjectWalk", "_walk"); }

bool QmPropertyRemover::visit(QmAVObject*& object) {
    if (object != nullptr) {
        // An object may carry several properties of the kind, so detaching repeats until none
        // comes back; each is let go at the end of its pass.
        while (QmRef<QmProperty> property = object->DetachPropertyOfKind(kind)) {
        }
    }
    return true;
}

void removeProperties(QmAVObject* root, int kind) {
    QmPropertyRemover remover(kind);
    remover.walk(root, &QmPropertyRemover::visit);
}

void groupUnderEffect(QmDynamicEffect* effect, std::vector<QmAVObject*> objects) {
    // Each pass takes the first object's parent and postpones the objects of other parents:
    // parents A, B, A give a group of two under A, then a group of one under B.
    while (!objects.empty()) {
        QmNode* parent = objects.front()->GetParent();
        QmRef<QmNode> group = new QmNode;
        std::vector<QmAVObject*> others;
        for (QmAVObject* object : objects) {
            if (object->GetParent() != parent) {
                others.push_back(object);
                continue;
            }
            // Removal may drop the last counted reference, so this one keeps the object alive
            // until the group has it.
            QmRef<QmAVObject> keep = object;
            if (parent != nullptr)
                parent->RemoveChild(object);
            group->AddChild(object);
        }
        if (parent != nullptr)
            parent->AddChild(group, true);
        effect->AddAffectedNode(group);
        objects = std::move(others);
    }
}

void computeGeometryExtents(QmAVObject* root, QmPoint3& minimum, QmPoint3& maximum) {
    const QmPoint3 start(kLargestFloat, kLargestFloat, kLargestFloat);
    minimum = start;
    maximum = QmPoint3(-kLargestFloat, -kLargestFloat, -kLargestFloat);
    QmObjectFinder<QmGeometry> finder;
    finder.forEach(root, [&](QmGeometry* geometry) {
        const QmGeometryData* data = geometry->ModelData();
        if (data == nullptr || data->GetVertices() == nullptr)
            return;
        for (std::uint16_t i = 0; i < data->GetVertexCount(); ++i) {
            const QmPoint3& p = data->GetVertices()[i];
            minimum = QmPoint3(std::min(minimum.x, p.x), std::min(minimum.y, p.y), std::min(minimum.z, p.z));
            maximum = QmPoint3(std::max(maximum.x, p.x), std::max(maximum.y, p.y), std::max(maximum.z, p.z));
        }
    });
    // A minimum still at its start value means no vertex lowered it, and the inverted start box
    // must not reach the caller.
    if (minimum == start) {
        minimum = QmPoint3(0.0f, 0.0f, 0.0f);
        maximum = QmPoint3(0.0f, 0.0f, 0.0f);
    }
}

} // namespace VykQm

// _node is the node whose children are being listed, and the last index is its next child to try.
// A null _object after the loop equals the default-built end iterator.
void SceneTreeIterator::next() {
    if (auto* node = QmDynamicCast<QmNode>(_object)) {
        _indices.push_back(0);
        _node = node;
    }
    _object = nullptr;
    while (!_indices.empty()) {
        std::uint32_t& index = _indices.back();
        while (index < _node->GetArrayCount()) {
            QmAVObject* child = _node->GetAt(index++);
            if (child != nullptr) {
                _object = child;
                return;
            }
        }
        // Climbing follows the parent links, so the tree must not be regrouped during a listing.
        // Above the start node the index list is empty, which ends the loop before any sibling of
        // the start is listed.
        _node = _node->GetParent();
        _indices.pop_back();
    }
}

void TextureFilterSetter::operator()(QmAVObject* object) const {
    if (object == nullptr)
        return;
    auto* texturing = QmDynamicCast<QmTexturingProperty>(object->FindPropertyOfKind(QmProperty::TEXTURING));
    if (texturing == nullptr)
        return;
    if (texturing->GetMap(QmTexturingProperty::BASE_INDEX) == nullptr)
        texturing->SetMap(QmTexturingProperty::BASE_INDEX,
                          new QmTexturingProperty::Map(nullptr, QmTexturingProperty::WRAP_S_WRAP_T, filterMode, 0));
    // The range stops before the first decal slot, and slots without a map are skipped.
    for (std::uint32_t i = QmTexturingProperty::BASE_INDEX; i < QmTexturingProperty::DECAL_BASE; ++i) {
        if (QmTexturingProperty::Map* map = texturing->GetMap(i))
            map->m_uiFilter = filterMode;
    }
}

void ApplyModeSetter::operator()(QmAVObject* object) const {
    if (object == nullptr)
        return;
    if (auto* texturing = QmDynamicCast<QmTexturingProperty>(object->FindPropertyOfKind(QmProperty::TEXTURING)))
        texturing->SetApplyMode(applyMode);
}
