#pragma once
// Generic tools that visit every object of a loaded scene, in the engine-extension namespace.
//
// QmObjectWalk<Visitor> walks depth first, every object before its children, children in index
// order, with an explicit stack (at most maxStackSize pending objects, so deep or wide trees
// cannot exhaust the call stack). The visit function takes the object by reference and answers
// whether to go on; it may null the object so the walk does not descend into it. A walk that
// stopped keeps its stack: resume() goes on with the stopped object's children.
//
// The stack holds raw pointers: every object on it must stay alive while a walk is in progress or
// suspended. Throws VykError::Error("Stack exceeded the maximum size!", "QmObjectWalk", "_walk").
//
// Built on it: QmObjectFinder<K> (stops at each object of class K or derived), QmObjectSwapper
// (replaces objects of one exact class), removeProperties, computeGeometryExtents. Apart from
// the walk, SceneTreeIterator lists the same order for standard algorithms, with the texture
// filter and apply-mode setters.

#include <deque>
#include <functional>
#include <vector>

#include "engine/scene/qm_av_object.h"
#include "engine/scene/qm_dynamic_effect.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_point3.h"

namespace VykQm {

constexpr int kDefaultWalkLimit = 100000;  // pending objects

// Throws the walk's stack-overflow error.
[[noreturn]] void throwStackExceeded();

template <typename Visitor>
class QmObjectWalk {
public:
    using Visit = bool (Visitor::*)(QmAVObject*& object);

    QmObjectWalk(Visitor* visitor, int maxStackSize) : maxStackSize(maxStackSize), _visitor(visitor) {}
    virtual ~QmObjectWalk() = default;

    bool walk(QmAVObject* root, Visit visit, Visitor* visitor = nullptr) {
        _stack.clear();
        _stack.push_back(root);
        return resume(visit, visitor);
    }
    bool resume(Visit visit, Visitor* visitor = nullptr) {
        if (visitor != nullptr)
            _visitor = visitor;
        return _walk(visit);
    }
    std::size_t pending() const { return _stack.size(); }

    int maxStackSize;

private:
    bool _walk(Visit visit) {
        while (!_stack.empty()) {
            // The visit gets a copy: a visitor that replaces the object nulls the copy, and the
            // walk then leaves the old object's children alone.
            QmAVObject* object = _stack.back();
            const bool goOn = (_visitor->*visit)(object);
            _stack.pop_back();
            if (auto* node = QmDynamicCast<QmNode>(object)) {
                for (std::uint32_t i = node->GetArrayCount(); i-- > 0;) {
                    if (QmAVObject* child = node->GetAt(i))
                        _stack.push_back(child);
                }
                if (_stack.size() > static_cast<std::size_t>(maxStackSize))
                    throwStackExceeded();
            }
            if (!goOn)
                return false;
        }
        return true;
    }

    Visitor* _visitor;
    std::deque<QmAVObject*> _stack;
};

// Stops at every object of class K (or derived): clear found, walk; while found, handle it,
// clear found and resume.
template <typename K>
class QmObjectFinder : public QmObjectWalk<QmObjectFinder<K>> {
public:
    explicit QmObjectFinder(int maxStackSize = kDefaultWalkLimit)
        : QmObjectWalk<QmObjectFinder<K>>(this, maxStackSize) {}

    bool visit(QmAVObject*& object) {
        found = QmDynamicCast<K>(object);
        return found == nullptr;
    }
    bool walk(QmAVObject* root) { return QmObjectWalk<QmObjectFinder<K>>::walk(root, &QmObjectFinder::visit); }
    bool resume() { return QmObjectWalk<QmObjectFinder<K>>::resume(&QmObjectFinder::visit); }

    // Calls handle for every match, in walk order.
    template <typename F>
    void forEach(QmAVObject* root, F&& handle) {
        found = nullptr;
        walk(root);
        while (found != nullptr) {
            K* match = found;
            found = nullptr;
            handle(match);
            resume();
        }
    }

    K* found = nullptr;
};

// Replaces every object of exact class From that has a parent by create(old) (when that gives
// an object); the children of a replaced node move to the new node in order.
template <typename From, typename To>
class QmObjectSwapper : public QmObjectWalk<QmObjectSwapper<From, To>> {
public:
    using Create = std::function<To*(From*)>;
    explicit QmObjectSwapper(Create createFunction, int maxStackSize = kDefaultWalkLimit)
        : QmObjectWalk<QmObjectSwapper<From, To>>(this, maxStackSize), create(std::move(createFunction)) {}

    bool visit(QmAVObject*& object) {
        if (object == nullptr || !object->IsExactly(From::ms_kTypeRecord) || object->GetParent() == nullptr)
            return true;
        To* replacement = create ? create(static_cast<From*>(object)) : nullptr;
        if (replacement == nullptr)
            return true;
        QmNode* parent = object->GetParent();
        QmRef<QmAVObject> old = parent->RemoveChild(object);  // keeps the old object alive here
        parent->AddChild(replacement, true);
        auto* oldNode = QmDynamicCast<QmNode>(old.Get());
        auto* newNode = QmDynamicCast<QmNode>(static_cast<QmAVObject*>(replacement));
        if (oldNode != nullptr && newNode != nullptr) {
            for (std::uint32_t i = 0; i < oldNode->GetArrayCount(); ++i) {
                if (QmAVObject* child = oldNode->GetAt(i)) {
                    QmRef<QmAVObject> moved = oldNode->RemoveChildAt(i);
                    newNode->AddChild(moved, true);
                }
            }
        }
        object = nullptr;
        return true;
    }
    bool walk(QmAVObject* root) { return QmObjectWalk<QmObjectSwapper>::walk(root, &QmObjectSwapper::visit); }

    Create create;
};

// Detaches and releases every property of the kind (0 to 11) from every object of the tree.
class QmPropertyRemover : public QmObjectWalk<QmPropertyRemover> {
public:
    explicit QmPropertyRemover(int kind, int maxStackSize = kDefaultWalkLimit)
        : QmObjectWalk<QmPropertyRemover>(this, maxStackSize), kind(kind) {}
    bool visit(QmAVObject*& object);

    int kind;
};
void removeProperties(QmAVObject* root, int kind);

// The axis-aligned box of every geometry vertex under root, in each geometry's own model space
// (no transform applied); two zero vectors when there is no vertex.
void computeGeometryExtents(QmAVObject* root, QmPoint3& minimum, QmPoint3& maximum);

// Hangs the objects, grouped by parent, under new nodes (one per parent, added to that parent
// with the update flag) and makes each new node an affected node of the effect, so that the
// effect reaches those objects and none of their siblings.
void groupUnderEffect(QmDynamicEffect* effect, std::vector<QmAVObject*> objects);

} // namespace VykQm

// Lists a tree in the walk's order: the root first, then depth first, children in index order.
class SceneTreeIterator {
public:
    SceneTreeIterator() = default;  // the end
    explicit SceneTreeIterator(QmAVObject* root) : _object(root) {}

    QmAVObject* operator*() const { return _object; }
    SceneTreeIterator& operator++() {
        next();
        return *this;
    }
    bool operator==(const SceneTreeIterator& other) const { return _object == other._object; }
    bool operator!=(const SceneTreeIterator& other) const { return _object != other._object; }
    void next();

private:
    QmNode* _node = nullptr;
    QmAVObject* _object = nullptr;
    std::deque<std::uint32_t> _indices;  // one per level below the start
};

// Sets the filter mode (0 to 5) of an object's texturing property: its base map (made when
// missing) and its dark, detail, gloss, glow and bump maps; decals keep theirs.
struct TextureFilterSetter {
    std::uint32_t filterMode;
    void operator()(QmAVObject* object) const;
};

// Sets the apply mode (0 to 4) of an object's texturing property.
struct ApplyModeSetter {
    std::uint32_t applyMode;
    void operator()(QmAVObject* object) const;
};
