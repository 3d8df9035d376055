#pragma once
// The shape the placeholder subsystems share: a singleton made by the factory's create (which
// refuses a second one) and deleted by its destroy (which does nothing when there is none), with
// an update that only counts ticks.

#include "core/error.h"
#include "core/subsystem.h"

namespace VykVORNX::Placeholder {

// Derived names its texts: kClassName, kDuplicate ("... already exists"), kMissing.
template <typename Derived>
class SingletonSubsystem : public VykApplication::Subsystem {
public:
    static void createSingleton() {
        if (s_instance != nullptr)
            throw VykError::Error(Derived::kDuplicate, Derived::kClassName, "createSingleton");
        s_instance = new Derived();
    }
    static void destroySingleton() {
        delete s_instance;
        s_instance = nullptr;
    }
    static Derived* getSingletonPtr() {
        if (s_instance == nullptr)
            throw VykError::Error(Derived::kMissing, Derived::kClassName, "getSingletonPtr");
        return s_instance;
    }
    static bool exists() { return s_instance != nullptr; }

    void update(bool repaintOnly) override {
        (void)repaintOnly;
        ++updates;
    }

    int updates = 0;  // ticks seen

private:
    inline static Derived* s_instance = nullptr;
};

} // namespace VykVORNX::Placeholder
