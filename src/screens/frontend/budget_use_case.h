#pragma once
// The run cost screen: what the last run cost the local player, one line per repair of the
// damage list, a line for the run itself (2500 for a Pro Stock Car, 3500 for every other class),
// the total, and the balance before and after (the money now plus the total, and the money now).
// It only shows; BACK (Escape) returns to the standings.
//
// Ten lines hold the repairs and the run cost: with ten or more repairs the first eight are
// shown and the ninth line sums the others, so no figure lands on another's place. Without a
// local competitor the balances are left blank.

#include "core/usecase/state_machine.h"
#include "core/usecase/use_case.h"

#include <functional>
#include <optional>
#include <string>

namespace VykVORNX {

class BudgetUseCase : public VykApplication::UseCase {
public:
    enum Events : int { kBack = 2 };
    enum States { kShown = 0 };
    static constexpr int kLines = 10;

    static BudgetUseCase* getInstance();
    ~BudgetUseCase() override;

    // The local competitor's money; race control sets it, and without it there is none.
    static std::function<std::optional<float>()>& localMoney();

    void onStart() override;
    void onStop() override;
    void onResume(UseCase* popped) override;
    void handleEvent(int id) override;

private:
    BudgetUseCase();

    void back() { stop(); }
    void _refreshScreen();
    void _sendText(int id, const std::string& text);

    inline static BudgetUseCase* s_instance = nullptr;

    VykApplication::StateMachine<Events, 4, States, 1, BudgetUseCase> _stateMachine;
    bool _built = false;
};

} // namespace VykVORNX
