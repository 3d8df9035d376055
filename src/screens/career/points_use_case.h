#pragma once
// The points page of an event, opened from the standings: the competitors ranked by match and
// season points (equal totals keep registry order), sixteen rows at most, then one more row that
// repeats the local player's place, under a heading with the track and the class. BACK (Escape)
// closes it. The page is rebuilt from the competitors at every start.

#include "core/usecase/state_machine.h"
#include "core/usecase/use_case.h"

#include <string>
#include <vector>

namespace VykVORNX {

class Competitor;

class PointsUseCase : public VykApplication::UseCase {
public:
    enum Events { kBack = 2 };
    enum States { kShown = 0 };
    static constexpr int kRowCount = 17;
    static constexpr int kRankedRows = 16;
    enum Domain { kEventWins = 1, kFinalRound = 18, kNumbers = 35, kPlayers = 52, kSeasonPoints = 69, kEventNameClass = 86 };

    struct Row {
        std::string place, name, points;
    };
    // The table's rows: the ranked competitors (sixteen at most), then the local player's row
    // when he is ranked.
    static std::vector<Row> buildRows(const std::vector<Competitor*>& competitors, const Competitor* local);
    // "Event Results - <track> - <class text> ".
    static std::string heading(const std::string& trackName, int vehicleClass);

    static PointsUseCase* getInstance();
    static PointsUseCase* findInstance() { return s_instance; }
    ~PointsUseCase() override;

    void onStart() override;
    void onStop() override;
    void onResume(UseCase* popped) override;
    void handleEvent(int id) override;

private:
    PointsUseCase();
    void back();

    inline static PointsUseCase* s_instance = nullptr;
    bool _built = false;
    VykApplication::StateMachine<Events, 4, States, 1, PointsUseCase> _stateMachine;
};

} // namespace VykVORNX
