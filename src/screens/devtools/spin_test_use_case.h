#pragma once
// The spinning-car tuning screen: a developer screen that shows one car model on the turntable
// display of the selection screens, moves the car and turns the camera with letter keys, steps
// through the car models and saves the model's spin configuration. Nothing in the game starts
// it; a build that wants it starts it by name from the screen registry.
//
// The current model is one value for the whole program (1 to 16, 1 at start-up), kept when the
// screen is destroyed and made again. The display belongs to the turntable registry; the screen
// only keeps the pointer of the last getCar and drops it when the registry goes.
//
//   key      event   effect                         key      event   effect
//   Escape   2       stop (also the BACK trigger)   T / G    15/16   rotation rate +/-0.005
//   Q / A    3/4     camera position X +/-0.5       R / F    17/18   camera rotation X +/-0.05
//   W / S    5/6     camera position Y +/-0.5       Z / X    19/20   camera rotation Y +/-0.05
//   E / D    7/8     camera position Z +/-0.5       C / V    21/22   camera rotation Z +/-0.05
//   Y / H    9/10    car position X +/-0.5          O / L    23/24   field of view +/-5
//   U / J    11/12   car position Y +/-0.5          P        25      save the spin configuration
//   I / K    13/14   car position Z +/-0.5          M / N    26/27   next / previous model
//
// The camera-position keys go through the display's camera-position operation, which ignores
// them: they change nothing on screen or in a saved configuration.

#include "core/usecase/state_machine.h"
#include "core/usecase/use_case.h"

#include <array>
#include <string>

namespace VykVORNX {

class UISpinningCar;

class SpinTestUseCase : public VykApplication::UseCase {
public:
    enum Events {
        Unused0, Unused1, Back, CameraXUp, CameraXDown, CameraYUp, CameraYDown, CameraZUp, CameraZDown, CarXUp,
        CarXDown, CarYUp, CarYDown, CarZUp, CarZDown, RateUp, RateDown, CameraRotXUp, CameraRotXDown, CameraRotYUp,
        CameraRotYDown, CameraRotZUp, CameraRotZDown, FovUp, FovDown, Save, NextModel, PreviousModel, EventCount
    };
    enum States { Shown, StateCount };

    static constexpr int kScreen = 0;
    static constexpr const char* kLayout = "screens\\DiviVedez.sdf";
    static constexpr const char* kSceneWidget = "DiviVedez_Scene";
    static constexpr const char* kBackground = "VehicleClass.bmp";
    static constexpr const char* kSkin = "c:\\tempskin.tga";
    static constexpr int kModelCount = 16;
    // The car-model identifiers the turntable display accepts: the tow vehicles, the dragster,
    // the funny cars, the pro-stock cars and the pro-stock trucks, each group in name order.
    static const std::array<const char*, kModelCount> kModels;

    static SpinTestUseCase* getInstance();
    static SpinTestUseCase* findInstance() { return s_instance; }
    ~SpinTestUseCase() override;

    void onStart() override;
    void onStop() override;
    void handleEvent(int id) override;

    // Moves the current model by `step` round the ring 1..16 and shows it.
    void SwitchModel(int step);
    // The program-wide model number, 1..16.
    static int currentModel() { return s_currentModel; }
    static void setCurrentModel(int model) { s_currentModel = model; }
    // The display shown now; null before the first switch or when none could be made.
    UISpinningCar* getSpinningCar() const;

private:
    SpinTestUseCase();
    void back();
    void cameraXUp() { moveCamera(0, +kStep); }
    void cameraXDown() { moveCamera(0, -kStep); }
    void cameraYUp() { moveCamera(1, +kStep); }
    void cameraYDown() { moveCamera(1, -kStep); }
    void cameraZUp() { moveCamera(2, +kStep); }
    void cameraZDown() { moveCamera(2, -kStep); }
    void carXUp() { moveCar(0, +kStep); }
    void carXDown() { moveCar(0, -kStep); }
    void carYUp() { moveCar(1, +kStep); }
    void carYDown() { moveCar(1, -kStep); }
    void carZUp() { moveCar(2, +kStep); }
    void carZDown() { moveCar(2, -kStep); }
    void rateUp();
    void rateDown();
    void cameraRotXUp() { turnCamera(0, +kAngleStep); }
    void cameraRotXDown() { turnCamera(0, -kAngleStep); }
    void cameraRotYUp() { turnCamera(1, +kAngleStep); }
    void cameraRotYDown() { turnCamera(1, -kAngleStep); }
    void cameraRotZUp() { turnCamera(2, +kAngleStep); }
    void cameraRotZDown() { turnCamera(2, -kAngleStep); }
    void fovUp();
    void fovDown();
    void save();
    void nextModel() { SwitchModel(1); }
    void previousModel() { SwitchModel(-1); }
    void moveCamera(int axis, float delta);
    void moveCar(int axis, float delta);
    void turnCamera(int axis, float delta);

    static constexpr float kStep = 0.5f;         // ft
    static constexpr float kRateStep = 0.005f;   // non-dimensional
    static constexpr float kAngleStep = 0.05f;   // rad
    static constexpr float kFovStep = 5.0f;      // degrees

    inline static SpinTestUseCase* s_instance = nullptr;
    inline static int s_currentModel = 1;
    VykApplication::StateMachine<Events, EventCount, States, StateCount, SpinTestUseCase> _machine;
    UISpinningCar* _spinningCarPtr = nullptr;  // owned by the turntable registry
};

} // namespace VykVORNX
