#pragma once
// The driver biographies the main menu opens: the player picks one of the four driver
// categories and steps through its drivers, seeing each one's name, portrait and scrolling
// biography. Each category keeps its own position, the lists wrap both ways, and the lists are
// taken from the driver files once, at the first start. An empty category shows an empty name
// and text.
//
//   2 BACK (Escape)   3 TF_DRAGSTER   4 PRO_STOCK_CAR   5 TF_FUNNY_CAR   6 PRO_STOCK_TRUCK
//   7 NEXT_DRIVER   8 PREV_DRIVER

#include "core/usecase/use_case.h"

#include <array>
#include <list>
#include <memory>

namespace VykVORNX {

class DriverInfo;
class ScrollingTextArea;

class TeamDriverInfoUseCase : public VykApplication::UseCase {
public:
    enum Events { kBack = 2, kRail = 3, kProStockCar = 4, kFunnyCar = 5, kProStockTruck = 6, kNextDriver = 7,
                  kPrevDriver = 8 };
    enum Domain { kSetRail = 1, kSetProStockCar = 2, kSetFunnyCar = 3, kSetProStockTruck = 4, kSetCurrentDriver = 5,
                  kSetCurrentDriverImage = 6 };

    static TeamDriverInfoUseCase* getInstance();
    static TeamDriverInfoUseCase* findInstance() { return s_instance; }
    ~TeamDriverInfoUseCase() override;

    void onStart() override;
    void onStop() override;
    void onResume(UseCase* popped) override;
    void handleEvent(int id) override;

private:
    // The categories in the order of their domain ids: rail, pro stock car, funny car, truck.
    struct Category {
        std::list<DriverInfo*> drivers;
        std::list<DriverInfo*>::iterator current;
    };

    TeamDriverInfoUseCase();

    void _chooseCategory(int category);
    void _showCurrentDriver();
    void _step(bool forward);

    inline static TeamDriverInfoUseCase* s_instance = nullptr;

    std::array<Category, 4> _categories;
    Category* _currentCategory = nullptr;  // null until the lists are taken
    std::unique_ptr<ScrollingTextArea> _scrollingTextPtr;
};

} // namespace VykVORNX
