/*
 * Fills one screen with the bill for the last run, recomputed on each start and sent as text to
 * numbered layout fields. Construction binds the field names to ids and loads the layout; starting
 * then reads the vehicle class, the damage list and the local money through a replaceable
 * function. Nothing is written back to those sources, and the single state handles only the back
 * event.
 */
#include "screens/frontend/budget_use_case.h"
#include "core/usecase/hook_table_registry.h"

#include "content/damage_list.h"
#include "content/single_player_settings.h"
#include "screens/frontend/front_end_keys.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "ui/widgets/widget.h"

#include <algorithm>

namespace VykVORNX {

namespace {

constexpr const char* kBudgetLayout = "Data\\Screens\\BudgetHUD.sdf";
constexpr int kProStockCar = 3;
constexpr long long kProStockRunCost = 2500;
constexpr long long kRunCost = 3500;
// These ids follow the line fields: descriptions use 1 to 10 and amounts 11 to 20, so raising
// kLines would make them collide.
enum BudgetDomains { kTotalCost = 21, kPreviousBalance = 22, kNewBalance = 23, kEventWinnings = 24 };

using namespace FrontEndKeys;

std::string amount(long long value) { return std::to_string(value); }

} // namespace

BudgetUseCase* BudgetUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new BudgetUseCase());
    return s_instance;
}

std::function<std::optional<float>()>& BudgetUseCase::localMoney() {
    // Built on the first call and returned by reference, so a caller can assign the function
    // before this screen exists.
    static std::function<std::optional<float>()> money;
    return money;
}

// The start-up check walks this table.
const VykVORNX::HookTableRegistration registeredBudgetUseCaselocalMoney{"BudgetUseCase.localMoney", &BudgetUseCase::localMoney};

BudgetUseCase::BudgetUseCase() : UseCase("BudgetUseCase") {
    registerTriggerEvent("BACK", kBack);
    for (int line = 1; line <= kLines; ++line) {
        registerDomainEvent("COST_DESC_" + std::to_string(line), line);
        registerDomainEvent("COST_AMOUNT_" + std::to_string(line), line + kLines);
    }
    registerDomainEvent("TOTAL_COST_AMOUNT", kTotalCost);
    registerDomainEvent("PREVIOUS_BALANCE_AMOUNT", kPreviousBalance);
    registerDomainEvent("NEW_BALANCE_AMOUNT", kNewBalance);
    registerDomainEvent("EVENT_WINNINGS_AMOUNT", kEventWinnings);
    _stateMachine.addTransition(kBack, kShown, &BudgetUseCase::back, kShown);
    try {
        FrontEnd::requireScreen(addScreen(0, kBudgetLayout), kBudgetLayout, "BudgetUseCase")
            ->addBinding(kEscapeCode, kEscapeClass, kBack, kKeyDown);
        // Reached only when both the layout and its key binding succeeded; an error on the way
        // leaves the flag false for onStart to check.
        _built = true;
    } catch (const VykError::Error&) {
        setDone(true);
    }
}

BudgetUseCase::~BudgetUseCase() {
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

void BudgetUseCase::onStart() {
    if (!_built)
        setDone(true);
    _refreshScreen();
}

void BudgetUseCase::onStop() {
    hideAllScreens();
}

// Only shows the screen again: the texts are not recomputed until the next start.
void BudgetUseCase::onResume(UseCase*) {
    showScreen(0);
}

void BudgetUseCase::handleEvent(int id) {
    _stateMachine.event(static_cast<Events>(id), this);
}

void BudgetUseCase::_sendText(int id, const std::string& text) {
    FrontEnd::sendText(this, 0, id, text);
}

void BudgetUseCase::_refreshScreen() {
    showScreen(0);
    const long long runCost =
        SinglePlayerSettings::getSingletonPtr()->getVehicleClass() == kProStockCar ? kProStockRunCost : kRunCost;
    // Without a damage list the count is 0, so no entry is read and the total is the run cost
    // alone.
    const DamageList* damage = DamageList::getSingletonPtr();
    const int count = damage != nullptr ? damage->getCount() : 0;
    const long long totalCost = (damage != nullptr ? static_cast<long long>(damage->getTotal()) : 0) + runCost;
    // The repairs take at most nine lines: beyond that the ninth sums the rest.
    const int shown = count <= kLines - 1 ? count : kLines - 2;
    for (int i = 0; i < shown; ++i) {
        _sendText(i + 1, damage->getEntry(i).name);
        _sendText(i + 1 + kLines, amount(static_cast<long long>(damage->getEntry(i).cost)));
    }
    int line = shown + 1;
    if (count > shown) {
        long long rest = 0;
        for (int i = shown; i < count; ++i)
            rest += static_cast<long long>(damage->getEntry(i).cost);
        _sendText(line + kLines, amount(rest));
        _sendText(line, "Other Repairs");
        ++line;
    }
    _sendText(line + kLines, amount(runCost));
    _sendText(line, "Run Cost");
    for (int blank = line + 1; blank <= kLines; ++blank) {
        _sendText(blank, "");
        _sendText(blank + kLines, "");
    }
    _sendText(kTotalCost, amount(totalCost));
    // An empty function would throw if called, so it is tested first; both it and an empty result
    // give blank balances.
    const std::optional<float> money = localMoney() ? localMoney()() : std::nullopt;
    _sendText(kPreviousBalance, money ? amount(static_cast<long long>(*money) + totalCost) : std::string());
    _sendText(kNewBalance, money ? amount(static_cast<long long>(*money)) : std::string());
    _sendText(kEventWinnings, "EWA");
}

} // namespace VykVORNX
