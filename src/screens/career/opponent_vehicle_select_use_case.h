#pragma once
// The opponent's vehicle screen of a match race: the vehicle browsing of its base on the
// two-screen opponent layout, offering only vehicles some driver of the class races (locks are
// not checked). It shows the driver's portrait, name and career figures beside the vehicle, keeps
// the choice as the opponent vehicle of the current class and leads on to the track screen.
// A class in which no driver races a vehicle shows no driver and ignores NEXT.

#include "screens/career/career_triggers.h"
#include "screens/career/vehicle_select_use_case.h"

namespace VykVORNX {

class DriverInfo;

class OpponentVehicleSelectUseCase : public VehicleSelectUseCase {
public:
    // The trigger the track screen answers by showing itself again.
    static constexpr int kTrackScreenReshow = CareerTriggers::kTrackSelectReshow;

    static OpponentVehicleSelectUseCase* getInstance();
    static OpponentVehicleSelectUseCase* findInstance() { return s_instance; }
    ~OpponentVehicleSelectUseCase() override;

    // The first driver of the current class (1 to 3) racing a vehicle of the current vehicle's
    // NAME, or null.
    const DriverInfo* findVehicleDriver() const;
    // The lines sent under "SET_OPPONENT_INFO": vehicle model, driver's class and career figures.
    static std::string infoText(const VehicleInfo& vehicle, const DriverInfo& driver);

protected:
    void loadStoredSelection() override;
    void storeSelection() override;
    void startNextScreen() override;
    void updateVehicleInfo() override;
    bool isSelectable() override { return findVehicleDriver() != nullptr; }

private:
    OpponentVehicleSelectUseCase();

    inline static OpponentVehicleSelectUseCase* s_instance = nullptr;
};

} // namespace VykVORNX
