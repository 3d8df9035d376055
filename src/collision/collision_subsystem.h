#pragma once
// The application-wide list of collision analyzers, run once per tick between the two dynamics
// passes. The subsystem owns nothing it lists: the race adds its analyzer after creating it and
// removes it before deleting it.

#include "collision/collision_analyzer.h"
#include "core/subsystem.h"

#include <list>

namespace VykCollision {

class CollisionSubsystem : public VykApplication::Subsystem {
public:
    // Throws VykError::Error ("Collision subsystem singleton already exists") on a second call.
    static void createSingleton();
    // Deletes the subsystem when there is one. Analyzers still listed are a fault of the
    // caller's tear-down: it is logged and the subsystem is deleted anyway.
    static void destroySingleton();
    // Throws VykError::Error ("Collision subsystem singleton does not exist") when absent.
    static CollisionSubsystem* getSingletonPtr();
    static bool exists() { return s_instance != nullptr; }

    CollisionSubsystem(const CollisionSubsystem&) = delete;
    CollisionSubsystem& operator=(const CollisionSubsystem&) = delete;

    // Appends (duplicates not checked).
    void addAnalyzer(CollisionAnalyzer* analyzer);
    // Removes every entry equal to the analyzer.
    void removeAnalyzer(CollisionAnalyzer* analyzer);
    // The analyzer other subsystems query for static triangles, or null.
    CollisionAnalyzer* getFirstAnalyzer() const { return _analyzers.empty() ? nullptr : _analyzers.front(); }
    std::size_t getAnalyzerCount() const { return _analyzers.size(); }

    // Runs analyze() of every analyzer in the order they were added.
    void update(bool repaintOnly) override;

private:
    CollisionSubsystem() = default;
    ~CollisionSubsystem() override = default;

    inline static CollisionSubsystem* s_instance = nullptr;
    std::list<CollisionAnalyzer*> _analyzers;  // not owned
};

} // namespace VykCollision
