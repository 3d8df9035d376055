#pragma once
// The vehicle screens' common browsing: the class's vehicle list as a ring with the cursor on
// the stored vehicle, seven thumbnails around it, its name and scrolling sheet, and locked
// vehicles (when the screen checks locks) marked, skipped while browsing and refused on NEXT.
// What is stored and which screen follows come from the derived screen.
//
//   event                       action                              (one state, 0)
//   2 BACK                      stop (onStop stores the selection)
//   3 NEXT                      confirmSelection
//   4 (re-show)                 reactivate
//   5 CAR_LIST_BACK / OPPONENT_LIST_BACK   selectPreviousVehicle
//   6 CAR_LIST_NEXT / OPPONENT_LIST_NEXT   selectNextVehicle
//   7 (locked dialog's answer)  tick (nothing)

#include "core/usecase/state_machine.h"
#include "screens/career/career_triggers.h"
#include "core/usecase/use_case.h"

#include <list>
#include <map>
#include <memory>
#include <string>

namespace VykUi {
class TextureInfo;
}

namespace VykVORNX {

class ScrollingTextArea;
class UISpinningCar;
class VehicleInfo;

class VehicleSelectUseCase : public VykApplication::UseCase {
public:
    enum Events {
        kBack = 2, kNext = 3, kReactivate = CareerTriggers::kVehicleSelectReactivate, kListBack = 5, kListNext = 6,
        kDialogAnswer = 7
    };
    enum States { kShown = 0 };
    enum Domain { kSetImage1 = 1, kSetImage4 = 4, kSetImage7 = 7, kBackVis = 8, kSetCarName = 9, kSetOpponentInfo = 10 };
    static constexpr const char* kLockedThumbnail = "Data\\Screens\\Locked.tga";

    ~VehicleSelectUseCase() override;

    void onStart() override;
    void onStop() override;
    void onResume(UseCase* popped) override;
    void handleEvent(int id) override;

    void reactivate();
    void confirmSelection();
    void selectPreviousVehicle();
    void selectNextVehicle();
    void loadVehicleList();

    // The vehicle under the cursor, or null with no list or an empty one.
    const VehicleInfo* currentVehicle() const;
    bool isLocked(const VehicleInfo& vehicle) const;
    // The turntable display shown now, or null; the registry's, dead once it rebuilds its name.
    UISpinningCar* shownTurntable() const { return _turntablePtr; }

protected:
    explicit VehicleSelectUseCase(const std::string& backgroundName);

    virtual void loadStoredSelection() {}
    virtual void storeSelection() {}
    virtual void startNextScreen() {}
    virtual void updateImages();
    virtual void updateVehicleInfo();
    virtual bool isSelectable() { return true; }
    // Shows the vehicle under the cursor (the lock for a locked one) turning on its stand in
    // the layout's "ClassRotation_Scene", after stopping the display shown before.
    void updateTurntableCar();
    void stopTurntableCar();

    std::string _selectedVehicleGuid;
    std::list<VehicleInfo*>* _vehicleListPtr = nullptr;
    std::list<VehicleInfo*>::iterator _currentVehicle;
    std::unique_ptr<ScrollingTextArea> _scrollingTextPtr;
    bool _checkLocks = false;
    std::map<std::string, std::unique_ptr<VykUi::TextureInfo>> _thumbnailTextures;
    bool _isStarted = false;
    bool _isOpponentMode = false;
    bool _returningFromLockedDialog = false;
    UISpinningCar* _turntablePtr = nullptr;  // the registry's; dead once the registry rebuilds its name

private:
    void back();
    void nothing() {}
    // Moves the cursor one step at a time until an acceptable vehicle, at most one full turn.
    void step(bool forward);
    bool acceptable();
    void sendBackVisibility();
    void updateOpponentPortrait();
    void startScrolling();

    VykApplication::StateMachine<Events, 8, States, 1, VehicleSelectUseCase> _stateMachine;
};

} // namespace VykVORNX
