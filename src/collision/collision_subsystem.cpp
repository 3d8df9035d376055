/*
 * Keeps one heap-allocated instance behind a static pointer and runs the analyzers registered with
 * it. createSingleton must come before getSingletonPtr, which throws instead of returning null,
 * while destroySingleton does nothing without an instance. Registration and update share one list
 * of borrowed pointers.
 */
#include "collision/collision_subsystem.h"

#include "core/error.h"

#include <cstdio>

namespace VykCollision {

void CollisionSubsystem::createSingleton() {
    if (s_instance != nullptr)
        throw VykError::Error("Collision subsystem singleton already exists", "CollisionSubsystem", "createSingleton");
    s_instance = new CollisionSubsystem();
}

void CollisionSubsystem::destroySingleton() {
    if (s_instance == nullptr)
        return;
    if (!s_instance->_analyzers.empty()) {
        // Throwing here would abandon the rest of the shutdown; the analyzers belong to their
        // race, so the list is only dropped.
        const VykError::Error error("Not all collision analyzers have been destroyed.", "CollisionAnalyzer",
                                    "~CollisionAnalyzer()");
        std::fprintf(stderr, "%s\n", error.getDescription().c_str());
    }
    delete s_instance;
    // Cleared so that createSingleton can succeed again and getSingletonPtr throws instead of
    // returning a dangling pointer.
    s_instance = nullptr;
}

CollisionSubsystem* CollisionSubsystem::getSingletonPtr() {
    if (s_instance == nullptr)
        throw VykError::Error("Collision subsystem singleton does not exist", "CollisionSubsystem", "getSingletonPtr");
    return s_instance;
}

void CollisionSubsystem::addAnalyzer(CollisionAnalyzer* analyzer) { _analyzers.push_back(analyzer); }

void CollisionSubsystem::removeAnalyzer(CollisionAnalyzer* analyzer) { _analyzers.remove(analyzer); }

void CollisionSubsystem::update(bool repaintOnly) {
    (void)repaintOnly;
    // An analyzer must not leave the list during its own analyze(), since erasing the current node
    // invalidates this loop's iterator.
    for (CollisionAnalyzer* analyzer : _analyzers)
        analyzer->analyze();
}

} // namespace VykCollision
