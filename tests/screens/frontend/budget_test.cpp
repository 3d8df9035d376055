// The run cost screen: the repair lines, the run cost line after them, the blanks below, the
// totals truncated toward zero, and the lines and balances it must not overrun or invent.

#include "option_screens_test_support.h"

#include "content/damage_list.h"
#include "content/single_player_settings.h"
#include "screens/frontend/budget_use_case.h"
#include "ui/widgets/text_line.h"

#include <optional>
#include <vector>

using VykVORNX::BudgetUseCase;
using VykVORNX::DamageList;

namespace {

class RunCost : public VykFrontEndTest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        DamageList::createSingleton();
        DamageList::getSingletonPtr()->entries.clear();
    }
    void TearDown() override {
        BudgetUseCase::localMoney() = nullptr;
        DamageList::releaseSingleton();
        ScreenTest::TearDown();
    }
    void repairs(const std::vector<float>& costs) {
        DamageList::getSingletonPtr()->entries.clear();
        for (std::size_t i = 0; i < costs.size(); ++i)
            DamageList::getSingletonPtr()->entries.push_back({"Repair " + std::to_string(i + 1), costs[i]});
    }
    // The screen's ten lines as "description=amount", then total, previous and new balance.
    std::vector<std::string> shown() {
        BudgetUseCase* screen = BudgetUseCase::getInstance();
        screen->start();
        std::vector<std::string> lines;
        auto text = [&](const std::string& name) {
            auto* line = widget<VykUi::TextLine>(screen, name);
            return line ? line->getText() : "(none)";
        };
        for (int i = 1; i <= 10; ++i)
            lines.push_back(text("CostDesc" + std::to_string(i)) + "=" + text("CostAmount" + std::to_string(i)));
        for (const char* total : {"TotalCost", "PreviousBalance", "NewBalance", "EventWinnings"})
            lines.push_back(text(total));
        screen->stop();
        return lines;
    }
};

} // namespace

TEST_F(RunCost, RunCostWithTenOrMoreEntriesOrNoLocalCompetitor) {
    BudgetUseCase::localMoney() = [] { return std::optional<float>(-1500.75f); };
    repairs({249.9f, 0.5f, 0.5f, 0.5f});
    EXPECT_EQ(shown(), (std::vector<std::string>{"Repair 1=249", "Repair 2=0", "Repair 3=0", "Repair 4=0", "Run Cost=3500",
                                                 "=", "=", "=", "=", "=", "3751", "2251", "-1500", "EWA"}));  // 251.4 truncated

    VykVORNX::SinglePlayerSettings::getSingletonPtr()->setVehicleClass(3);
    repairs({10, 20, 30, 40, 50, 60, 70, 80, 90});
    EXPECT_EQ(shown(), (std::vector<std::string>{"Repair 1=10", "Repair 2=20", "Repair 3=30", "Repair 4=40", "Repair 5=50",
                                                 "Repair 6=60", "Repair 7=70", "Repair 8=80", "Repair 9=90", "Run Cost=2500",
                                                 "2950", "1450", "-1500", "EWA"}));

    // Twelve repairs: eight lines, the other four summed on the ninth, the run on the tenth.
    repairs({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    EXPECT_EQ(shown(), (std::vector<std::string>{"Repair 1=1", "Repair 2=2", "Repair 3=3", "Repair 4=4", "Repair 5=5",
                                                 "Repair 6=6", "Repair 7=7", "Repair 8=8", "Other Repairs=42",
                                                 "Run Cost=2500", "2578", "1078", "-1500", "EWA"}));

    BudgetUseCase::localMoney() = nullptr;  // no local competitor: no balances to tell
    repairs({});
    EXPECT_EQ(shown(), (std::vector<std::string>{"Run Cost=2500", "=", "=", "=", "=", "=", "=", "=", "=", "=", "2500", "",
                                                 "", "EWA"}));
}
