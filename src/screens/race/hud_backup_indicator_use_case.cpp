/*
 * Shows one of four top-view images, turned and shifted to match the local car. Starting or
 * resuming picks the image by vehicle class and sets the running flag, without which tick does
 * nothing. Each tick then finds the local competitor, reads the lamps of its lane if a reader is
 * set, and hands both to showCar, which decides on the screen first and the image second.
 */
#include "screens/race/hud_backup_indicator_use_case.h"

#include "core/math/operations.h"
#include "dynamics/core/base_car_interface.h"
#include "game/car/vorn_car.h"
#include "game/race/competitor.h"
#include "screens/race/hud_manager.h"
#include "screens/race/hud_manager_use_case.h"
#include "screens/race/hud_staging_indicator_use_case.h"
#include "screens/race/local_car.h"
#include "ui/widgets/image_box.h"
#include "ui/widgets/widget.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace VykVORNX {

namespace {
// The order must match the indices imageOfClass returns, since _images is filled in this order.
const char* const kBackupImageNames[4] = {"Dragster", "FunnyCar", "PSCar", "PSTruck"};
}

HUDBackupIndicatorUseCase::HUDBackupIndicatorUseCase() : HudPage("HUDBackupIndicatorUseCase") {
    registerDomainNames({"DRAGSTER", "FUNNY_CAR", "PS_CAR", "PS_TRUCK"});
    if (!buildScreen("HUDBackupIndicator.sdf"))
        return;
    // Gathers the absent names for a single message, for example "FunnyCar, PSTruck".
    std::string missing;
    for (std::size_t i = 0; i < _images.size(); ++i) {
        _images[i] = find<VykUi::ImageBox>(kBackupImageNames[i]);
        if (_images[i] != nullptr)
            _images[i]->hide();
        else
            missing += std::string(missing.empty() ? "" : ", ") + kBackupImageNames[i];
    }
    // A class whose top view is missing shows none; the layout's fault is told once.
    if (!missing.empty())
        std::fprintf(stderr, "HUDBackupIndicatorUseCase: the layout has no image %s\n", missing.c_str());
    _selected = _images[0];
}

HUDBackupIndicatorUseCase::~HUDBackupIndicatorUseCase() {
    forgetHudPage(this);
    s_instance = nullptr;
}

// Class 3 gives 3 - 1 = 2, the PSCar image; class 1 or 5 falls outside the range and gives 0. The
// result stays within 0 to 3, so it can index _images unchecked.
int HUDBackupIndicatorUseCase::imageOfClass(int vehicleClass) {
    return vehicleClass >= 2 && vehicleClass <= 4 ? vehicleClass - 1 : 0;
}

// In lane 1 a car at x = 21 is 6 ft from the centre at 15, giving 6 * 0.00833333 = 0.05. The clamp
// at 0.2 takes hold about 24 ft from the centre.
float HUDBackupIndicatorUseCase::imageOffset(float x, int lane) {
    const float centre = lane == 1 ? kLaneCentre : -kLaneCentre;
    return std::clamp((x - centre) * kOffsetPerFoot, -kLargestOffset, kLargestOffset);
}

float HUDBackupIndicatorUseCase::imageRotation(const VykDynamics::BaseCarInterface& car) {
    // The published yaw is the body's heading in the heading's own sense (the heading below
    // walking pace), at every speed and in either direction of travel.
    return VykMath::wrapAngle(car.getYaw());
}

// The class is read only here, so a change of class shows at the next start or resume. The images
// are left hidden; the next tick turns and places the chosen one before showing it.
void HUDBackupIndicatorUseCase::selectAndShow() {
    const int vehicleClass = HUDManager::services().vehicleClass();
    _selected = _images[std::size_t(imageOfClass(vehicleClass))];
    showInsensitive();
    _running = true;
    for (VykUi::ImageBox* image : _images)
        if (image != nullptr)
            image->hide();
}

void HUDBackupIndicatorUseCase::onStart() {
    selectAndShow();
    HUDManager::getInstance();
    HUDManagerUseCase::notePageStarted(this);
}

void HUDBackupIndicatorUseCase::onResume(UseCase*) {
    selectAndShow();
}

void HUDBackupIndicatorUseCase::onStop() {
    HUDManager::getInstance();
    HUDManagerUseCase::notePageStopped(this);
    _running = false;
    hideAllScreens();
}

void HUDBackupIndicatorUseCase::tick() {
    if (!_running)
        return;
    Competitor* competitor = findLocalCompetitor();
    if (competitor == nullptr)
        return;
    const int lane = competitor->getLane();
    HudReadouts::StagingInputs tree;
    // The reader is tested before it is called. Without one, or when it returns false, showCar
    // gets a null tree and no lamp can hide the screen.
    const bool inRace = HUDStagingIndicatorUseCase::laneReader() && HUDStagingIndicatorUseCase::laneReader()(lane, tree);
    showCar(competitor->getRaceCar(), lane, inRace ? &tree : nullptr);
}

void HUDBackupIndicatorUseCase::showCar(const VykDynamics::BaseCarInterface* car, int lane,
                                        const HudReadouts::StagingInputs* tree) {
    // The start sequence of the player's lane takes the screen away.
    VykUi::Widget* screen = getScreen(0);
    const bool visible = tree == nullptr || !(tree->delay || tree->amber || tree->green || tree->red);
    // Acts only when the state differs, so an already correct screen is not shown or hidden again.
    if (screen != nullptr && screen->isVisible() != visible) {
        if (visible)
            showScreen(0);
        else
            hideScreen(0);
    }
    // Hiding every image first leaves none on view when one of the returns below is taken.
    for (VykUi::ImageBox* image : _images)
        if (image != nullptr)
            image->hide();
    if (_selected == nullptr || !visible || car == nullptr)
        return;
    _selected->setRotation(imageRotation(*car));
    _selected->setImageOffset(imageOffset(car->getPositionX(), lane), 0.0f);
    // Exactly 1320 ft already counts as past the line. This comes after the screen step above, so
    // beyond the line the tick ends with the screen hidden.
    if (car->getPositionY() < kFinishLine) {
        _selected->show();
    } else if (screen != nullptr && screen->isVisible()) {
        hideScreen(0);
    }
}

} // namespace VykVORNX
