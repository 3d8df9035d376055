#pragma once
// The vehicle class screen: the player lights Top Fuel Dragster, Top Fuel Funny Car or Pro
// Stock Car (the Pro Stock Truck is refused with a message unless developer mode is on) and
// goes on to the player's vehicle screen, or back. The class lit last becomes the single-player
// settings' class on either way out (not during a multiplayer session).
//
//   event                     action                              (one state, 0)
//   2 BACK                    stop (onStop stores the class)
//   3 NEXT                    store the class, open the player's vehicle screen
//   4 TF_DRAGSTER             light class 1        5 PRO_STOCK_CAR    light class 3
//   6 TF_FUNNY_CAR            light class 2        7 PRO_STOCK_TRUCK  class 4 or the refusal
//   8 (re-show)               sensitive again, show screen 0, truck visibility
// Any other id (the game-mode screen's 11 among them) is ignored.

#include "core/usecase/state_machine.h"
#include "screens/career/career_triggers.h"
#include "core/usecase/use_case.h"

namespace VykVORNX {

class VehicleClassUseCase : public VykApplication::UseCase {
public:
    enum Events {
        kBack = 2, kNext = 3, kDragster = 4, kProStockCar = 5, kFunnyCar = 6, kProStockTruck = 7,
        kReshow = CareerTriggers::kVehicleClassReshow
    };
    enum States { kShown = 0 };
    enum Domain {
        kSetDragster = 1, kSetProStockCar = 2, kSetFunnyCar = 3, kSetProStockTruck = 4,
        kSetClassImage = 5, kTruckVis = 6, kHiddenVis = 7, kSetText = 8
    };
    // The trigger the player's vehicle screen answers by showing itself again.
    static constexpr int kVehicleScreenReshow = CareerTriggers::kVehicleSelectReactivate;

    static VehicleClassUseCase* getInstance();
    static VehicleClassUseCase* findInstance() { return s_instance; }
    ~VehicleClassUseCase() override;

    // The class lit last; the settings' class until this screen has started in this run.
    int getVehicleClass() const;

    void onStart() override;
    void onStop() override;
    void onResume(UseCase* popped) override;
    void handleEvent(int id) override;

private:
    VehicleClassUseCase();

    void back();
    void next();
    void selectDragster();
    void selectProStockCar();
    void selectFunnyCar();
    void selectProStockTruck();
    void reshow();
    void selectClass(int buttonId, int vehicleClass, const char* image, const char* text);
    void updateTruckVisibility();
    void storeClass() const;

    inline static VehicleClassUseCase* s_instance = nullptr;

    bool _built = false;
    bool _started = false;
    int _vehicleClass = 1;
    VykApplication::StateMachine<Events, 9, States, 1, VehicleClassUseCase> _stateMachine;
};

} // namespace VykVORNX
