#pragma once
// The computer drivers' subsystem. Start from AiSubsystem for the personalities, from the
// driver classes (ai_drag_car_driver.h, ai_top_fuel_drag_car_driver.h, ai_tow_truck_driver.h)
// for the drivers race control builds through its factory port, and from ai_race_tuning.h for
// the computer opponents' predicted runs and the crew chiefs' tunes.
//
// AiSubsystem is a singleton made by the subsystem factory after the resource subsystem. It
// acquires "Ai\AiPers.aip" once, keeps a copy of every driver personality record in file order
// and lets a driver find its own record by nickname. It has no per-tick work. A missing file is
// no error (no records); a file that does not parse throws out of createSingleton, leaving no
// subsystem. Failures are VykError::Error.

#include "core/subsystem.h"
#include "files/scripts/ai_pers_data.h"

#include <string>
#include <vector>

namespace VykResource {
class AiPersDescriptor;
}

namespace VykAi {

class AiSubsystem : public VykApplication::Subsystem {
public:
    static constexpr const char* kPersonalityFile = "Ai\\AiPers.aip";

    // Throws "AI subsystem singleton already exists" when there is one.
    static AiSubsystem* createSingleton();
    // Throws "Ai subsystem singleton does not exist" when there is none.
    static AiSubsystem* getSingletonPtr();
    static void destroySingleton();
    static bool exists() { return s_instance != nullptr; }

    ~AiSubsystem() override;
    AiSubsystem(const AiSubsystem&) = delete;
    AiSubsystem& operator=(const AiSubsystem&) = delete;

    // The first record whose nickname (or name) equals the text exactly; null when none.
    const VykScript::APFDriver* findDriverByNickName(const std::string& text) const;
    const VykScript::APFDriver* findDriverByName(const std::string& text) const;
    // The file's global set; throws without a descriptor.
    const VykScript::APFGlobalSet& getGlobalData() const;
    const std::vector<VykScript::APFDriver>& getDrivers() const { return _drivers; }

    void update(bool repaintOnly) override { (void)repaintOnly; }

private:
    AiSubsystem();

    inline static AiSubsystem* s_instance = nullptr;
    VykResource::AiPersDescriptor* _descriptor = nullptr;  // held until destruction
    std::vector<VykScript::APFDriver> _drivers;             // deep copies, file order
};

} // namespace VykAi
