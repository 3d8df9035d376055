#pragma once
// The start tree of both lanes seen from above on the time-slip screens after a run: every lamp
// of the track's light tree mirrored each frame as a pair of images, the on image shown while
// the lamp is lit and the off image otherwise. The page follows the race that was current when
// it started while that race runs; once it has ended or the next race has begun the page keeps
// the last state it copied, so the results show the lamps the run left whatever the track's tree
// shows later (a replay's lamps, the tree put out when the race let it go). Started again as the
// results come back after a replay, it follows nothing and keeps those lamps.
//
// Lamps 0..6 are the left lane's prestage, stage, three ambers, green and red; 7..13 the right's.

#include "core/usecase/hook_table.h"
#include "core/usecase/use_case.h"

#include <array>
#include <functional>

namespace VykUi {
class ImageBox;
}

namespace VykVORNX {

class TimeSlipOverheadTreeUseCase : public VykApplication::UseCase {
public:
    static constexpr int kLamps = 14;

    // Which race is current: the event index, the round and the race's key in its schedule. A
    // race that ended and was freed can share its successor's address, never its number.
    struct RaceId {
        int event = -1;
        int round = -1;
        int key = -1;
        bool operator==(const RaceId& other) const {
            return event == other.event && round == other.round && key == other.key;
        }
    };
    // The season's current race (false without one, or when it has ended) and a lamp of the
    // track's tree (false without a track or tree): what the game gives the page to read.
    static bool seasonRace(RaceId& id);
    static bool trackLamp(int lamp, bool& lit);
    // What the page reads: the current race and a lamp of the tree.
    struct Sources {
        std::function<bool(RaceId&)> currentRace;
        std::function<bool(int lamp, bool& lit)> lamp;
        template <class Visit>
        void forEachHook(Visit&& visit) {
            visit("currentRace", currentRace);
            visit("lamp", lamp);
        }
    };
    static Sources& sources();

    static TimeSlipOverheadTreeUseCase* getInstance();
    static TimeSlipOverheadTreeUseCase* findInstance() { return s_instance; }
    ~TimeSlipOverheadTreeUseCase() override;

    void onStart() override;
    void onStop() override;
    void tick() override;
    void onResume(UseCase* popped) override;

private:
    TimeSlipOverheadTreeUseCase();

    void _showInsensitive();
    // Shows each lamp's on image where it is lit and its off image elsewhere, and keeps the lamps.
    void _showLamps(const std::array<bool, kLamps>& lit);

    inline static TimeSlipOverheadTreeUseCase* s_instance = nullptr;

    bool _following = false;
    RaceId _race;
    std::array<VykUi::ImageBox*, kLamps> _lampOnPtr{};
    std::array<VykUi::ImageBox*, kLamps> _lampOffPtr{};
    std::array<bool, kLamps> _shownLamps{};  // the lamps last shown
};

} // namespace VykVORNX
