#pragma once
// The opponent class screen: the player lights the opponent's class (Top Fuel Dragster, Top Fuel
// Funny Car, Pro Stock Car; the Pro Stock Truck behind "GAME_SECRETS" is refused with a notice
// unless developer mode is on) and goes on to the opponent's vehicle screen, or back. The class
// lit last becomes the settings' opponent class on either way out. Found by name through the
// screen registry; no screen of the front end opens it.
//
//   event                     action                              (one state, 0)
//   2 BACK                    stop (onStop stores the class)
//   3 NEXT                    store the class, open the opponent's vehicle screen
//   4 TF_DRAGSTER             indicators 2, 3, 4 off; class 1
//   5 PRO_STOCK_CAR           indicators 1, 3, 4 off; class 3
//   6 TF_FUNNY_CAR            indicators 1, 2, 4 off; class 2
//   7 GAME_SECRETS            class 4 in developer mode, else the notice
//   8 (notice answered)       sensitive again, show screen 0

#include "core/usecase/state_machine.h"
#include "screens/career/career_triggers.h"
#include "core/usecase/use_case.h"

namespace VykVORNX {

class OpponentClassUseCase : public VykApplication::UseCase {
public:
    enum Events { kBack = 2, kNext = 3, kDragster = 4, kProStockCar = 5, kFunnyCar = 6, kGameSecrets = 7, kReshow = 8 };
    enum States { kShown = 0 };
    enum Domain { kSetDragster = 1, kSetProStockCar = 2, kSetFunnyCar = 3, kSetGameSecrets = 4 };
    // The trigger the opponent's vehicle screen answers by showing itself again.
    static constexpr int kVehicleScreenReshow = CareerTriggers::kVehicleSelectReactivate;

    static OpponentClassUseCase* getInstance();
    static OpponentClassUseCase* findInstance() { return s_instance; }
    ~OpponentClassUseCase() override;

    int getOpponentClass() const { return _opponentClass; }

    void onStart() override;
    void onStop() override;
    void onResume(UseCase* popped) override;
    void handleEvent(int id) override;

private:
    OpponentClassUseCase();

    void back() { stop(); }
    void next();
    void selectDragster() { select(1, kSetDragster); }
    void selectProStockCar() { select(3, kSetProStockCar); }
    void selectFunnyCar() { select(2, kSetFunnyCar); }
    void selectGameSecrets();
    void reshow();
    // Turns the other indicators off; the pressed button shows its own state.
    void select(int opponentClass, int indicator);
    void storeClass() const;

    inline static OpponentClassUseCase* s_instance = nullptr;

    bool _built = false;
    int _opponentClass = 1;
    VykApplication::StateMachine<Events, 9, States, 1, OpponentClassUseCase> _stateMachine;
};

} // namespace VykVORNX
