#pragma once
// Stand-in for the dynamics subsystem until it is built: it keeps the pass number the
// application sets before each of its two updates. Replace with the real header.

#include "game/app/placeholders/singleton_subsystem.h"

#include <vector>

namespace VykVORNX::Placeholder {

class DynamicsSubsystem : public SingletonSubsystem<DynamicsSubsystem> {
public:
    static constexpr const char* kClassName = "DynamicsSubsystem";
    static constexpr const char* kDuplicate = "Dynamics subsystem singleton already exists";
    static constexpr const char* kMissing = "Dynamics subsystem singleton does not exist";
    static constexpr const char* kConfigurationName = "dynamics\\dynamics.ddf";

    void update(bool repaintOnly) override {
        SingletonSubsystem::update(repaintOnly);
        passes.push_back(pass);
    }

    int pass = 0;             // 1 before the first update of a tick, 2 before the second
    std::vector<int> passes;  // the pass of every update, in order
};

} // namespace VykVORNX::Placeholder
