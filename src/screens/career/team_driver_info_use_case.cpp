/*
 * Turns button events into a choice of category and a position in its driver list, then pushes
 * that driver's name, portrait and biography to the screen. The constructor ties trigger names to
 * event ids and builds the screen; onStart fills the lists the other handlers rely on. handleEvent
 * passes each choice to _chooseCategory or _step, and both end in _showCurrentDriver, the one
 * place that updates the display.
 */
#include "screens/career/team_driver_info_use_case.h"

#include "content/driver_info.h"
#include "core/error.h"
#include "screens/career/career_local.h"
#include "screens/frontend/front_end_keys.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "ui/widgets/domain_events.h"
#include "ui/widgets/scrolling_text_area.h"
#include "ui/widgets/widget.h"

namespace VykVORNX {

namespace {

constexpr const char* kDriverBiosLayout = "Data\\Screens\\DriverBios.sdf";

void restart(ScrollingTextArea* area) {
    if (area == nullptr) return;
    area->stop();
    try {
        area->start();
    } catch (const VykError::Error&) {
        // Without a master clock (a tool or test build) the biography stands still.
    }
}

} // namespace

TeamDriverInfoUseCase* TeamDriverInfoUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new TeamDriverInfoUseCase());
    return s_instance;
}

TeamDriverInfoUseCase::TeamDriverInfoUseCase() : UseCase("TeamDriverInfoUseCase") {
    registerTriggerEvent("BACK", kBack);
    registerTriggerEvent("TF_DRAGSTER", kRail);
    registerTriggerEvent("PRO_STOCK_CAR", kProStockCar);
    registerTriggerEvent("TF_FUNNY_CAR", kFunnyCar);
    registerTriggerEvent("PRO_STOCK_TRUCK", kProStockTruck);
    registerTriggerEvent("NEXT_DRIVER", kNextDriver);
    registerTriggerEvent("PREV_DRIVER", kPrevDriver);
    registerDomainEvent("SET_TF_DRAGSTER", kSetRail);
    registerDomainEvent("SET_PRO_STOCK_CAR", kSetProStockCar);
    registerDomainEvent("SET_TF_FUNNY_CAR", kSetFunnyCar);
    registerDomainEvent("SET_PRO_STOCK_TRUCK", kSetProStockTruck);
    registerDomainEvent("SET_CURRENT_DRIVER", kSetCurrentDriver);
    registerDomainEvent("SET_CURRENT_DRIVER_IMAGE", kSetCurrentDriverImage);
    try {
        using namespace FrontEndKeys;
        VykUi::Widget* screen =
            FrontEnd::requireScreen(addScreen(0, kDriverBiosLayout), kDriverBiosLayout, "TeamDriverInfoUseCase");
        screen->addBinding(kEscapeCode, kEscapeClass, kBack, kKeyDown);
        // The text box only lends its region to the scrolling area; a layout without it gets the
        // fixed box instead.
        const VykUi::Widget* box = screen->findWidget("DriverList_Scrollbar_Textbox", false);
        const VykUi::ActiveRegion region =
            box != nullptr ? box->getActiveRegion() : VykUi::ActiveRegion::box(0.5f, 1.0f, 1.0f, 0.5f);
        _scrollingTextPtr = std::make_unique<ScrollingTextArea>(screen, "yo", region, 0);
    } catch (const VykError::Error&) {
        // A screen that fails to build marks the use case done instead of letting the exception
        // leave the constructor. _scrollingTextPtr can then be null, hence the null checks on it
        // elsewhere.
        setDone(true);
    }
}

TeamDriverInfoUseCase::~TeamDriverInfoUseCase() {
    _scrollingTextPtr.reset();
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

void TeamDriverInfoUseCase::onStart() {
    // A null _currentCategory doubles as the sign that the lists are not loaded, so a later start
    // keeps the category and positions.
    if (_currentCategory == nullptr) {
        DriverList* list = DriverList::getSingletonPtr();
        _categories[0].drivers = list->getRailDrivers();
        _categories[1].drivers = list->getProStockCarDrivers();
        _categories[2].drivers = list->getFunnyCarDrivers();
        _categories[3].drivers = list->getProStockTruckDrivers();
        // Taken after the lists are assigned, since assignment invalidates earlier iterators. An
        // empty list gives begin() == end(), which _showCurrentDriver reads as no driver.
        for (Category& category : _categories) category.current = category.drivers.begin();
        _currentCategory = &_categories[0];
    }
    _showCurrentDriver();
    restart(_scrollingTextPtr.get());
    showScreen(0);
}

void TeamDriverInfoUseCase::onStop() {
    hideAllScreens();
    if (_scrollingTextPtr) _scrollingTextPtr->stop();
}

void TeamDriverInfoUseCase::onResume(UseCase*) { showScreen(0); }

void TeamDriverInfoUseCase::handleEvent(int id) {
    switch (id) {
    case kBack: stop(); break;
    case kRail: _chooseCategory(0); break;
    case kProStockCar: _chooseCategory(1); break;
    case kFunnyCar: _chooseCategory(2); break;
    case kProStockTruck: _chooseCategory(3); break;
    case kNextDriver: _step(true); break;
    case kPrevDriver: _step(false); break;
    default: break;
    }
}

// category must be 0 to 3 and onStart must have run: until then the category's iterator has no
// valid position.
void TeamDriverInfoUseCase::_chooseCategory(int category) {
    // The domain ids follow the category order from kSetRail, so choosing category 2 sends false
    // to ids 1, 2 and 4 and nothing to 3.
    for (int other = 0; other < 4; ++other)
        if (other != category) sendDomainEvent(0, VykUi::DomainBoolEvent(kSetRail + other, false));
    _currentCategory = &_categories[std::size_t(category)];
    _showCurrentDriver();
}

void TeamDriverInfoUseCase::_step(bool forward) {
    // An empty list leaves here, because stepping either way from its end() is undefined.
    if (_currentCategory == nullptr || _currentCategory->drivers.empty()) return _showCurrentDriver();
    auto& drivers = _currentCategory->drivers;
    auto& current = _currentCategory->current;
    if (forward) {
        if (++current == drivers.end()) current = drivers.begin();
    } else {
        // With drivers A, B and C, stepping back from A moves to end() first and the decrement
        // lands on C; a forward step from C reaches end() and becomes A.
        if (current == drivers.begin()) current = drivers.end();
        --current;
    }
    _showCurrentDriver();
}

void TeamDriverInfoUseCase::_showCurrentDriver() {
    const DriverInfo* driver = _currentCategory != nullptr && _currentCategory->current != _currentCategory->drivers.end()
                                   ? *_currentCategory->current
                                   : nullptr;
    FrontEnd::sendText(this, 0, kSetCurrentDriver, driver != nullptr ? driver->name : std::string());
    if (driver != nullptr) {
        const std::string portrait = Career::contentFileName(driver->portrait);
        if (!portrait.empty())
            sendDomainEvent(0, VykUi::DomainTextureEvent(kSetCurrentDriverImage, VykUi::TextureInfo(portrait)));
    }
    if (_scrollingTextPtr) {
        _scrollingTextPtr->setText(driver != nullptr ? driver->getBiographySheet() : std::string());
        restart(_scrollingTextPtr.get());
    }
}

} // namespace VykVORNX
