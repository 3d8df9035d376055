// The race car's thirteen camera views: chase, cockpit, hood, bumper, overhead, look-behind,
// rear-facing, orbital and side views, hung below the camera switch node so that showing view i
// selects child i. Placement comes from the car file's camera entries, or fixed defaults.
//
// A spring view's place is its parent node's translation: the views that follow the car put it
// there every tick, and the others (cockpit, hood, bumper, glance back) get it once here. The
// movable node below belongs to the head-motion spring and is zeroed whenever the view is made
// current, so a place kept there would drop the cockpit view to the car's ground point.
#include "cardata/car_descriptor.h"
#include "files/resources/dynamics_descriptor.h"
#include "files/resources/resource_subsystem.h"
#include "game/car/vorn_car.h"
#include "graphics/camera.h"
#include "graphics/graphics_subsystem.h"
#include "graphics/orbital_camera.h"
#include "graphics/spring_camera.h"

#include <cmath>

namespace VykVORNX {

namespace {

constexpr float kCameraPi = 3.14159265358979f;

enum Follow { kNone, kOrientation, kTravel };

struct ViewSpec {
    const char* name;
    int kind;            // GraphicsSubsystem::CameraKind
    int carDataEntry;    // index into the car file's cameras, -1 none
    float defaultZTurn;  // rad about z (the overhead view turns about x instead)
    QmPoint3 defaultPosition;
    QmPoint3 stiffness, damping;
    Follow follow;
    bool limits;
    bool headMotion;  // the position spring; the cockpit view asks the dynamics data instead
};

// Car file entries: 0 cockpit, 1 near chase, 2 far chase, 3 bumper, 4 hood, 5 cockpit back,
// 6 bumper back, 7 hood back, 8 blimp, 9 look behind, 10 right side, 11 left side.
const QmPoint3 kChaseK(50, 30, 30), kChaseD(12.7f, 9.8f, 9.8f), kNearK(200, 160, 200), kNearD(16.9f, 15.17f, 16.9f);
const ViewSpec kViews[VORNCar::kCameraViews] = {
    {"Near Chase Camera", 1, 1, 0.2f, {0, -12.5f, 5}, kChaseK, kChaseD, kOrientation, false, false},
    {"Far Chase Camera", 1, 2, 0.1f, {0, -20, 5}, kChaseK, kChaseD, kOrientation, false, false},
    {"Cockpit Camera", 1, 0, 0.0f, {-1.25f, -0.7f, 3.0f}, kNearK, kNearD, kNone, true, false},
    {"Hood Camera", 1, 4, 0.2f, {0, -12.5f, 5}, kNearK, kNearD, kNone, true, true},
    {"Bumper Camera", 1, 3, 0.2f, {0, -12.5f, 5}, kNearK, kNearD, kNone, true, true},
    {"Overhead Camera", 1, 8, 0.0f, {0, 0, 40}, {5, 5, 30}, {4.4f, 4.4f, 10.9f}, kNone, false, false},
    {"Look Behind", 1, 9, 0.2f, {0, 15, 8}, kChaseK, kChaseD, kTravel, false, false},
    {"Glance Back Camera", 1, 5, 0.2f, {0, -12.5f, 5}, kNearK, kNearD, kNone, true, true},
    {"Hood Camera", 1, 7, 0.2f, {0, -12.5f, 5}, kNearK, kNearD, kNone, true, true},
    {"Bumper Camera", 1, 6, 0.2f, {0, -12.5f, 5}, kNearK, kNearD, kNone, true, true},
    {"Orbital Camera", 3, -1, 0.0f, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, kNone, false, false},
    {"Right Side Camera", 0, 10, -kCameraPi / 2, {10, 0, 1}, {0, 0, 0}, {0, 0, 0}, kNone, false, false},
    {"Left Side Camera", 0, 11, kCameraPi / 2, {-10, 0, 1}, {0, 0, 0}, {0, 0, 0}, kNone, false, false},
};

// The cockpit view's head-motion switch of Dynamics\Dynamics.ddf; off without the file.
bool cockpitHeadMotion() {
    VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr();
    VykResource::Resource* resource = registry != nullptr ? registry->acquire("Dynamics\\Dynamics.ddf") : nullptr;
    if (resource == nullptr)
        return false;
    const auto* dynamics = dynamic_cast<const VykResource::DynamicsDescriptor*>(resource);
    const bool on = dynamics != nullptr && dynamics->getDynamicsData().cockpitHeadMotionEnable != 0;
    resource->release();
    return on;
}

} // namespace

void VORNCar::_createCameraView(int index) {
    VykGraphics::GraphicsSubsystem* graphics = VykGraphics::GraphicsSubsystem::getSingletonPtr();
    if (graphics == nullptr || _cameraSwitchNodeSPtr == nullptr || index < 0 || index >= kCameraViews)
        return;  // headless: the car has no views
    const ViewSpec& spec = kViews[index];
    VykGraphics::Camera* camera = graphics->createCamera(spec.kind);
    if (camera == nullptr)
        return;
    _cameraViews[std::size_t(index)] = camera;
    camera->getQmCamera()->AssignName(spec.name);
    camera->attach(_cameraSwitchNodeSPtr.Get(), index);
    if (spec.kind == VykGraphics::GraphicsSubsystem::kOrbitalCamera)
        return;  // the orbital view keeps its own orbit

    QmPoint3 position = spec.defaultPosition;
    float fov = 54.5f;
    QmMatrix3x3 turn;
    const bool fromData = _carDescriptorPtr != nullptr && spec.carDataEntry >= 0;
    if (fromData) {
        const auto& entry = _carDescriptorPtr->getCarData().cameras[spec.carDataEntry];
        position = entry.position;
        if (index == 4)
            position.y += 0.5f;  // the forward bumper view sits half a foot ahead of its entry
        fov = entry.fov;
        const float k = kCameraPi / 180.0f;
        turn.FromEulerAnglesZXY(entry.rotation.z * k, entry.rotation.x * k, entry.rotation.y * k);
    } else if (index == 5) {
        turn.MakeXRotation(kCameraPi / 2);
    } else {
        turn.MakeZRotation(spec.defaultZTurn);
    }
    QmCamera* engine = camera->getQmCamera();
    const QmMatrix3x3 current = engine->GetRotate();
    QmMatrix3x3 orientation;
    if (fromData)
        orientation = turn * current;
    else if (index == 5 || index >= 11)
        orientation = turn * current;
    else
        orientation = current * turn;
    camera->setFieldOfView(fov);
    if (auto* spring = dynamic_cast<VykGraphics::SpringCamera*>(camera)) {
        spring->_restOrientation.FromRotation(orientation);
        engine->SetRotate(orientation);
        if (index == 5) {
            engine->SetTranslate(position);
        } else {
            spring->_offset = position;
            spring->getParentNode()->SetTranslate(position);
            if (spring->getMovableNode() != nullptr)
                spring->getMovableNode()->SetTranslate(QmPoint3(0, 0, 0));
        }
        spring->setStiffness(spec.stiffness);
        spring->_damping = spec.damping;
        spring->_orientationFollow = spec.follow == kOrientation;
        spring->_headingFollow = spec.follow == kTravel;
        if (index == 6)
            spring->_yawOffset = kCameraPi;
        spring->_positionSpring = index == 2 ? cockpitHeadMotion() : spec.headMotion;
        spring->_limitsEnabled = spec.limits;
        if (spec.limits) {
            spring->_upperLimit = QmPoint3(0, 0, 0.05f);
            spring->_lowerLimit = QmPoint3(0, 0, -0.05f);
        }
        return;
    }
    engine->SetRotate(orientation);
    engine->SetTranslate(position);
}

void VORNCar::_destroyCameraViews() {
    VykGraphics::GraphicsSubsystem* graphics = VykGraphics::GraphicsSubsystem::getSingletonPtr();
    for (auto& view : _cameraViews) {
        if (view != nullptr && graphics != nullptr) {
            view->attach(nullptr, 0);
            graphics->destroyCamera(view);
        }
        view = nullptr;
    }
}

void VORNCar::feedCameraVelocity(int view) {
    if (view < 0 || view >= kCameraViews)
        return;
    if (auto* spring = dynamic_cast<VykGraphics::SpringCamera*>(_cameraViews[std::size_t(view)]))
        spring->_driveVector = QmPoint3(getVelocityX(), getVelocityY(), getVelocityZ());
}

VykGraphics::Camera* VORNCar::getCamera(int index) {
    return index >= 0 && index < kCameraViews ? _cameraViews[std::size_t(index)] : nullptr;
}

} // namespace VykVORNX
