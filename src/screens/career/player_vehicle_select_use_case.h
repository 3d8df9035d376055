#pragma once
// The player's vehicle screen: the vehicle browsing of its base with locks checked; the choice
// is the player's vehicle of the current class, and NEXT leads by game mode to the opponent's
// vehicle (match race), the track (test run, single event) or the drag race (season); in a
// network session to the event lobby (the choice sent to the hub) or the pre-race sync.

#include "core/usecase/hook_table.h"
#include "screens/career/career_triggers.h"
#include "screens/career/vehicle_select_use_case.h"

#include <functional>
#include <string>

namespace VykVORNX {

class PlayerVehicleSelectUseCase : public VehicleSelectUseCase {
public:
    // The triggers a next screen already on the stack answers by showing itself again: the
    // opponent's vehicle screen and the track screen take their own, the drag-race screen 3.
    static constexpr int kOpponentScreenReshow = CareerTriggers::kVehicleSelectReactivate;
    static constexpr int kTrackScreenReshow = CareerTriggers::kTrackSelectReshow;
    static constexpr int kDragRaceReshow = 3;

    // How the choice reaches the hub in a network event.
    struct Network {
        std::function<void(const std::string& guid)> sendVehicleSelection;
        template <class Visit>
        void forEachHook(Visit&& visit) {
            visit("sendVehicleSelection", sendVehicleSelection);
        }
    };
    static Network& network();

    static PlayerVehicleSelectUseCase* getInstance();
    static PlayerVehicleSelectUseCase* findInstance() { return s_instance; }
    ~PlayerVehicleSelectUseCase() override;

protected:
    void loadStoredSelection() override;
    void storeSelection() override;
    void startNextScreen() override;

private:
    PlayerVehicleSelectUseCase();

    inline static PlayerVehicleSelectUseCase* s_instance = nullptr;
};

} // namespace VykVORNX
