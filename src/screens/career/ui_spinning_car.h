#pragma once
// The turntable car display of the vehicle screens: a small 3D set (the class's backdrop, the car
// in its paint or a lock model, a reflection map, a shadow and the backdrop's camera) that a
// scene widget shows. The set turns by the backdrop's own animation, played by a period-0 timer
// on the display's own running time, so stopping a display freezes its picture.
//
// UISpinningCarRegistry makes and owns the displays by name; getCar builds a fresh display on
// every call and destroys the one it replaces, so a pointer from an earlier call is dead after
// the next call with that name, and every pointer is dead after destroyInstance. A spin
// configuration (Data\Screens\SpinConfig\<name>.sccf) may name the model to show and holds
// placement and camera values that the spin-test screen adjusts and saves.
//
// Failures: a backdrop that does not load falls back to the plain backdrop, then to none; a name
// with no car file gives a display without car and camera; a display without camera or car
// ignores the spin step's camera move and setSkin. Creating the spin timer throws
// VykError::Error without a master clock, out of getCar, with nothing registered under the name.
//
//   call                      running   effect
//   getCar(name)              stopped   a new display; the old one of that name is destroyed
//   start                     running   the timer plays the set from its own elapsed time
//   stop                      stopped   the picture freezes; start goes on from there
//   destroyInstance           -         every display destroyed, the registry freed

#include "engine/render/qm_source_cube_map.h"
#include "engine/scene/qm_node.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace VykGraphics {
class Camera;
}
namespace VykResource {
class TunableCarDescriptor;
}
namespace VykTime {
template <class Owner>
class PeriodicTimer;
}

namespace VykVORNX {

class VORNCar;

class UISpinningCar {
public:
    static constexpr const char* kLockName = "lock";
    static constexpr const char* kLockModel = "data\\uiobjects\\CarLock.qmf";
    static constexpr const char* kPlainBackdrop = "data\\uiobjects\\UIvehicleSelect.qmf";
    static constexpr const char* kConfigFolder = "Data\\Screens\\SpinConfig\\";

    struct Vector {
        float x = 0.0f, y = 0.0f, z = 0.0f;
    };

    explicit UISpinningCar(const std::string& name);
    ~UISpinningCar();
    UISpinningCar(const UISpinningCar&) = delete;
    UISpinningCar& operator=(const UISpinningCar&) = delete;

    void start();
    void stop();
    bool isRunning() const;
    QmRef<QmNode> getRoot() const { return _rootNodeSPtr; }
    void prepare() {}
    // Paints the display car with the skin (a path under the data roots); nothing without a car.
    void setSkin(const std::string& skinPath);
    void setCarLocation(float x, float y, float z);
    void setCameraLocation(float, float, float) {}
    // Writes the spin values as the configuration of `name` (a plain name); false when the name
    // is not plain or the file cannot be written.
    bool saveSpinConfig(const std::string& name);
    bool loadSpinConfig(const std::string& name);

    const std::string& getName() const { return _name; }
    QmNode* getCarNode() const { return _carNodeSPtr; }
    VykGraphics::Camera* getCamera() const { return _cameraPtr; }
    VORNCar* getCar() const { return _carPtr.get(); }
    QmSourceCubeMap* getEnvironmentMap() const { return _envMapSPtr; }

    // The backdrop file of a class value of the class screen: 1 dragster, 2 funny car, 3 pro
    // stock car, any other the plain backdrop.
    static const char* backdropFor(int vehicleClass);
    // A name that may stand in a file name: not empty, no folder separator, drive or "..".
    static bool isPlainName(const std::string& name);

    // Spin values: the spin-test screen changes them directly. Only carLocation and fieldOfView
    // act on the scene; the others are kept, loaded and saved.
    Vector carLocation;                       // ft, backdrop frame
    Vector carRotation;                       // rad
    Vector cameraLocation{0.0f, -9.0f, 11.0f};  // ft
    Vector cameraRotation{0.45f, 0.0f, 0.0f};   // rad
    float rotationRate = 0.05f;               // non-dimensional
    float rotationSpeed = 0.1f;               // non-dimensional
    float fieldOfView = 90.0f;                // degrees, horizontal

private:
    void _release();
    void _releaseScene();  // the camera, car and set; the timer stays
    void _buildScene();
    void _attachBackdrop();
    void _attachCar(QmNode* root);
    void _makeCamera(QmNode* root);
    void _onSpinTimer(float time, std::uint32_t argument);
    void _placeCarNode();

    std::string _name;
    QmRef<QmNode> _rootNodeSPtr;
    QmRef<QmNode> _carNodeSPtr;
    VykGraphics::Camera* _cameraPtr = nullptr;  // owned
    std::unique_ptr<VykResource::TunableCarDescriptor> _descriptorPtr;  // the display car's own copy
    std::unique_ptr<VORNCar> _carPtr;
    QmRef<QmSourceCubeMap> _envMapSPtr;
    VykTime::PeriodicTimer<UISpinningCar>* _spinTimerPtr = nullptr;  // destroyed through the timer factory
};

class UISpinningCarRegistry {
public:
    static UISpinningCarRegistry* getInstance();
    static void destroyInstance();
    static UISpinningCarRegistry* findInstance() { return s_instance; }

    // A fresh display of the name (the old one destroyed first), or null when none was made.
    UISpinningCar* getCar(const std::string& name);
    std::size_t size() const { return _cars.size(); }
    // Whether the display is still one of the registry's: a screen holding a display that
    // another screen's getCar of the same name destroyed must not touch it.
    bool holds(const UISpinningCar* car) const;

private:
    UISpinningCarRegistry() = default;
    ~UISpinningCarRegistry();
    void _createCar(const std::string& name);

    std::map<std::string, std::unique_ptr<UISpinningCar>> _cars;
    static UISpinningCarRegistry* s_instance;
};

} // namespace VykVORNX
